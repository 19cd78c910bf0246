/*
 * Checks that the shipped soldier figures load whole, that damaged figure data is refused with a
 * message naming the fault, and that loaded looks work on live objects. Loading tests read the
 * shipped JSON, change a copy in a scratch folder and load from there, so the real assets are only
 * read. Fixture tests build a troop template, attach a look, instantiate it, then drive animation
 * or side and read the result from the animator or renderer. The last test builds portraits and
 * rarity frames and samples single pixels.
 */
#include "scenes/SoldierLooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/animation/Animator.h"
#include "platform/core/Json.h"
#include "platform/engine/Engine.h"
#include "platform/render/ModelRenderer.h"
#include "presentation/Pictures.h"
#include "support/ScratchDir.h"
#include "units/CharacterAnimation.h"
#include "units/TroopInfo.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

// Turns each load error into a failure of the running test, yet still returns an object, so
// callers need no null check. ADD_FAILURE is used because ASSERT macros return without a value and
// so do not compile in a function that returns one.
SoldierLooks LoadShipped() {
    std::vector<DataError> errors;
    std::optional<SoldierLooks> looks = SoldierLooks::Load(kAssets, errors);
    for (const DataError& e : errors) ADD_FAILURE() << e.ToString();
    return looks ? *looks : SoldierLooks{};
}

TEST(SoldierLooksTest, EveryKindHasATintedFigureSharingMeshes) {
    const SoldierLooks looks = LoadShipped();
    const Json soldiers = *ReadJsonFile(kAssets / "data/Soldiers.json");
    // Fatal on a mismatch, because the loop below uses a kind's index to look into both the looks
    // and the soldiers array: figure k must carry the name of soldier entry k.
    ASSERT_EQ(looks.kinds(), soldiers["soldiers"].size());
    std::set<const Mesh*> meshes;
    size_t parts = 0;
    for (size_t kind = 0; kind < looks.kinds(); ++kind) {
        const Model& model = *looks.model(kind);
        EXPECT_EQ(model.name, soldiers["soldiers"][kind]["name"].get<std::string>());
        EXPECT_GE(model.parts.size(), 6u) << model.name;
        bool tinted = false;
        for (size_t i = 0; i < model.parts.size(); ++i) {
            const ModelPart& part = model.parts[i];
            tinted = tinted || part.tinted;
            // A part's parent must come earlier in the list, so parents can be handled before
            // children in one forward pass. For part 0 only a negative index passes, which makes
            // the first part a root; part 3 may hang from 0, 1 or 2.
            EXPECT_LT(part.parent, static_cast<int>(i)) << model.name << " " << part.name;
            // The set holds mesh addresses, so a mesh used by several parts or kinds counts once.
            // Parts without a mesh are left out here but still counted in the total.
            if (part.mesh) meshes.insert(part.mesh.get());
            ++parts;
        }
        EXPECT_TRUE(tinted) << model.name;
    }
    // Shared torsos, heads and limbs keep the instanced draw calls few.
    EXPECT_LT(meshes.size(), parts / 2);
    EXPECT_NE(looks.SideColor(0), looks.SideColor(1));
    ASSERT_TRUE(looks.defenderModel());
}

// Each case makes one change to the shipped models and expects the load to fail with exactly one
// error that points at the changed place.
TEST(SoldierLooksTest, EachBrokenFigureIsNamed) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each edits the
        // parsed JSON in place.
        void (*breakIt)(Json&);
        // Only the start of the message is compared, so an entry ending in a colon and a space
        // pins the location and leaves the rest of the wording free.
        const char* expected;
    };
    const Case cases[] = {
        {"missing kind", [](Json& j) { j["kinds"].erase(13); },
         "data/Models.json: kind 13 \"Archmage\": has no figure"},
        {"kinds out of order", [](Json& j) { j["kinds"][0]["name"] = "Archer"; },
         "data/Models.json: kind 0 \"Swordsman\": name: "},
        {"bad part size",
         [](Json& j) {
             j["kinds"][1]["parts"][1]["shape"] =
                 Json::parse(R"({"type": "box", "size": [1, 2], "color": "#ffffff"})");
         },
         "data/Models.json: kind 1 \"Archer\": parts.bow.shape: size must be 3 numbers"},
        {"unknown shape", [](Json& j) { j["kinds"][2]["parts"][1]["shape"] = "pike"; },
         "data/Models.json: kind 2 \"Spearman\": parts.weapon.shape: names no shape"},
        {"bad colour", [](Json& j) { j["shapes"]["book"]["color"] = "brown"; },
         "data/Models.json: kind 8 \"Priest\": parts.book.shape: needs a colour"},
        {"unknown parent", [](Json& j) { j["kinds"][0]["parts"][1]["parent"] = "hand"; },
         "data/Models.json: kind 0 \"Swordsman\": parts.weapon.parent: names no part \"hand\""},
        {"nothing tinted",
         [](Json& j) {
             // The added part has no "tint" key, and with it in place the figure is expected to
             // count as having no tinted part.
             j["kinds"][6]["parts"].push_back(
                 Json::parse(R"({"name": "frame", "parent": "root", "shape": "machineBase"})"));
         },
         "data/Models.json: kind 6 \"Catapult\": parts: needs a part with \"tint\""},
        {"missing limb", [](Json& j) { j["kinds"][11]["parts"][1]["name"] = "bow"; },
         "data/Models.json: kind 11 \"Ballista\": parts: a machine figure needs a part \"arm\""},
        {"unknown strike", [](Json& j) { j["kinds"][4]["strike"] = "bite"; },
         "data/Models.json: kind 4 \"Crossbowman\": strike: "},
        {"bad clip", [](Json& j) { j["kinds"][5]["clips"]["Run"] = 0; },
         "data/Models.json: kind 5 \"Lancer\": clips.Run: "},
        {"tint not a flag", [](Json& j) { j["kinds"][0]["parts"][2]["tint"] = "yes"; },
         "data/Models.json: kind 0 \"Swordsman\": parts.shield.tint: "},
        {"missing side", [](Json& j) { j["sides"].erase("Player2"); }, "data/Models.json: sides: Player2: "},
    };
    for (const Case& c : cases) {
        testing::ScratchDir assets;
        std::filesystem::create_directories(assets.path() / "data");
        // Soldiers.json is copied unchanged, so the edit to the models is the only difference from
        // the shipped data.
        std::filesystem::copy_file(kAssets / "data/Soldiers.json", assets.path() / "data/Soldiers.json");
        Json models = *ReadJsonFile(kAssets / SoldierLooks::kFile);
        c.breakIt(models);
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before Load reads it; a named stream would still be open there.
        std::ofstream(assets.path() / SoldierLooks::kFile) << models.dump();
        std::vector<DataError> errors;
        EXPECT_FALSE(SoldierLooks::Load(assets.path(), errors).has_value()) << c.name;
        std::string all;
        for (const DataError& e : errors) all += e.ToString() + "\n";
        // One broken value must not set off follow-up errors. The check is fatal because the next
        // line reads the first element, and the joined text shows what else was reported.
        ASSERT_EQ(errors.size(), 1u) << c.name << ":\n" << all;
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the message begins with the expected text, and anything else gives npos.
        EXPECT_EQ(errors[0].ToString().rfind(c.expected, 0), 0u) << c.name << ": " << errors[0].ToString();
    }
}

// With the soldiers present and the models file absent, the load must fail with a single error
// that carries the path of the absent file.
TEST(SoldierLooksTest, AMissingFileIsNamed) {
    testing::ScratchDir assets;
    std::filesystem::create_directories(assets.path() / "data");
    std::filesystem::copy_file(kAssets / "data/Soldiers.json", assets.path() / "data/Soldiers.json");
    std::vector<DataError> errors;
    EXPECT_FALSE(SoldierLooks::Load(assets.path(), errors).has_value());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, SoldierLooks::kFile);
}

class SoldierLooksUnitTest : public ::testing::Test {
protected:
    // A soldier template of `kind` brought to life, as the pool spawns it.
    GameObject* Spawn(size_t kind) {
        GameObject* troop = scene.CreateTemplate("Troop");
        troop->AddComponent<TroopInfo>();
        troop->AddComponent<CharacterAnimation>();
        looks.Attach(*troop, kind);
        return engine.Instantiate(*troop);
    }

    // The engine is declared first because members are built in order and destroyed in reverse:
    // the scene reference below is taken from it and must not outlive it.
    Engine engine;
    Scene& scene = engine.activeScene();
    SoldierLooks looks = LoadShipped();
};

TEST_F(SoldierLooksUnitTest, CharacterAnimationDrivesTheFiveStates) {
    const Json models = *ReadJsonFile(kAssets / SoldierLooks::kFile);
    const size_t kind = 6;  // the catapult has clip lengths of its own
    GameObject* troop = Spawn(kind);
    auto* animation = troop->GetComponent<CharacterAnimation>();
    Animator* animator = animation->Animator();
    ASSERT_NE(animator, nullptr);
    for (const char* state : {"Idle", "Run", "Attack", "Win", "Lose"}) {
        animator->Play(state);
        const Json& clips = models["kinds"][kind]["clips"];
        // A kind's own clip length wins over the shared one at the top of the file. The contains
        // test has to come first, since indexing a const Json with an absent key is not allowed.
        const float length = (clips.contains(state) ? clips : models["clips"])[state].get<float>();
        EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, length) << state;
    }
    auto state = [&] { return animator->GetCurrentAnimatorStateInfo(0).name; };

    // The loop above ended by playing Lose, so the animation is reset before the transitions are
    // tested. Each request is followed by a small Advance, and only then is the state read.
    animation->ResetAnimation();
    animator->Advance(0.01f);
    EXPECT_EQ(state(), "Idle");
    animation->SetAnimState(StateCharacter::Move);
    animator->Advance(0.01f);
    EXPECT_EQ(state(), "Run");
    // A strike plays to its end, then hands back to the state the soldier is in.
    animation->SetAnimState(StateCharacter::Attack);
    animator->Advance(0.01f);
    EXPECT_EQ(state(), "Attack");
    // Move is asked for in mid-strike. By the next two checks the strike has run 0.01 + 0.6 =
    // 0.61, still Attack, and then 0.61 + 0.72 = 1.33, when Run takes over.
    animation->SetAnimState(StateCharacter::Move);
    animator->Advance(1.2f * 0.5f);
    EXPECT_EQ(state(), "Attack");
    animator->Advance(1.2f * 0.6f);
    EXPECT_EQ(state(), "Run");
    // The soldier was running, but this request replaces Move, so Run must not come back by itself
    // once the strike is over.
    animation->SetAnimState(StateCharacter::Attack);
    animator->Advance(0.01f);
    animator->Advance(1.3f);
    EXPECT_EQ(state(), "Idle") << "a ranged strike without Move returns to Idle";
    animation->SetAnimState(StateCharacter::Win);
    animator->Advance(0.01f);
    EXPECT_EQ(state(), "Win");
    animation->SetAnimState(StateCharacter::Lose);
    animator->Advance(0.01f);
    EXPECT_EQ(state(), "Lose");
    animator->Advance(5);
    EXPECT_EQ(state(), "Lose") << "the fallen stay down";
    animation->ResetAnimation();
    animator->Advance(0.01f);
    EXPECT_EQ(state(), "Idle");
}

TEST_F(SoldierLooksUnitTest, TheSideSetsTheTint) {
    GameObject* troop = Spawn(0);
    auto* info = troop->GetComponent<TroopInfo>();
    auto* renderer = troop->GetComponent<ModelRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->model, looks.model(0));
    // Player2 is set before Player1 so that both changes are seen to take effect. No frame is
    // stepped in between: the colour has to change within the call itself.
    info->SetTypeCharacter(TypePlayer::Player2);
    EXPECT_EQ(renderer->material.color, looks.SideColor(1));
    info->SetTypeCharacter(TypePlayer::Player1);
    EXPECT_EQ(renderer->material.color, looks.SideColor(0));

    GameObject* defender = scene.CreateTemplate("Defender");
    // A defender gets its side as an index directly, and is checked on the template without being
    // instantiated.
    looks.AttachDefender(*defender, 1);
    EXPECT_EQ(defender->GetComponent<ModelRenderer>()->material.color, looks.SideColor(1));
    EXPECT_EQ(defender->GetComponent<ModelRenderer>()->model, looks.defenderModel());
    EXPECT_NE(defender->GetComponent<Animator>(), nullptr);
}

TEST(PicturesTest, HeadlessPicturesHaveOneEntryPerKindAndRarity) {
    const SoldierLooks looks = LoadShipped();
    // With a null second argument the portraits must still come out at the asked size, with the
    // kind's main colour in the middle: pixel 16,16 of 32.
    const auto portraits = RenderPortraits(looks, nullptr, 32);
    ASSERT_EQ(portraits.size(), looks.kinds());
    for (size_t kind = 0; kind < portraits.size(); ++kind) {
        ASSERT_EQ(portraits[kind]->width, 32);
        EXPECT_EQ(portraits[kind]->GetPixel(16, 16), looks.MainColor(kind));
    }

    const auto frames = MakeRarityFrames(64);
    ASSERT_EQ(frames.size(), 4u);
    for (const auto& frame : frames) {
        EXPECT_EQ(frame->width, 64);
        EXPECT_GT(frame->GetPixel(32, 2).a, 0.9f) << "the border is solid";
        EXPECT_LT(frame->GetPixel(32, 32).a, 0.05f) << "the middle stays clear for the portrait";
        EXPECT_LT(frame->GetPixel(0, 0).a, 0.05f) << "the corners are rounded off";
    }
    // Each rarity its own colour.
    std::set<std::tuple<float, float, float>> colours;
    for (const auto& frame : frames) {
        const Color c = frame->GetPixel(32, 3);
        // The tuple gives the set an ordering and leaves alpha out, so two frames differing only
        // in opacity would count as one colour and bring the size below 4.
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(colours.size(), 4u);
}

}  // namespace
}  // namespace sf
