/*
 * Walks the running game through its main screens and fails for each visible label that does not
 * fit its box. The graphics context and renderer are shared by the whole suite, while each test
 * builds its own runtime, view and save folder. A test brings up one screen at a time, and Check
 * then resizes the window, steps a frame, collects overflowing labels and may save a picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "battle/Manager.h"
#include "platform/camera/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/LanguageManager.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameView.h"
#include "services/BridgeController.h"
#include "state/GameController.h"
#include "support/ScratchDir.h"
#include "ui/LoseGameUI.h"
#include "ui/NoticeUI.h"
#include "ui/PauseGameUI.h"
#include "ui/UIManager.h"
#include "ui/WingameUI.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

struct Size {
    int width, height;
};
// The first three share one 9:16 portrait shape at different scales; the last is landscape, where
// the layout has a different shape to fill.
constexpr Size kSizes[] = {{540, 960}, {1080, 1920}, {270, 480}, {1280, 720}};

// Labels whose text, laid out as drawn (after best fit), is wider or taller than their box.
std::vector<std::string> OverflowingLabels(GameObject& root) {
    std::vector<std::string> found;
    for (Text* text : root.GetComponentsInChildren<Text>()) {
        // Labels on hidden panels are skipped, so a screen has to be active to be checked.
        if (text->isActiveAndEnabled() && text->Overflows())
            found.push_back(text->gameObject().name + " \"" + text->text + "\"");
    }
    return found;
}

// Each screen in each language at the four window sizes: no label runs out of its box. With
// SQUADFORGE_SCREEN_SHOTS set to a folder, every picture is written there too.
class ScreenLayoutTest : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        if (context_) return;
        // Must be set before the context is created, as SDL reads it when its video part starts.
        // The final 1 overwrites a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The raw pointer takes ownership from the unique_ptr, so the context outlives single
        // tests and is deleted only by the exit handler below. On failure it stays null and the
        // reason is kept for the skip message.
        context_ = GraphicsContext::Create(GraphicsContext::Options::Hidden(540, 960), error_).release();
        if (context_) renderer_ = new Renderer(*context_);
        std::atexit([] {
            // The context is made current and the renderer deleted first, because its graphics
            // resources belong to the context.
            if (context_) context_->MakeCurrent();
            delete renderer_;
            delete context_;
            renderer_ = nullptr;
            context_ = nullptr;
        });
    }

    void SetUp() override {
        // Skipping leaves SetUp at once and the test body does not run, but TearDown still does;
        // it then resets an empty view and a null runtime, which does nothing.
        if (!context_) GTEST_SKIP() << "no OpenGL context: " << error_;
        context_->MakeCurrent();
        GameRuntime::Options options;
        options.assetRoot = kAssets;
        options.saveDir = save_.path();
        options.seed = 5;
        options.systemLanguage = GetParam();
        options.renderer = renderer_;
        std::vector<std::string> errors;
        runtime_ = GameRuntime::Create(options, errors);
        ASSERT_NE(runtime_, nullptr) << (errors.empty() ? "" : errors.front());
        std::string why;
        ASSERT_TRUE(BattleSim::LoadGame(*runtime_, 30, std::nullopt, why)) << why;
        runtime_->StepFrames(30);  // the texts' three batches
        view_.emplace(*renderer_);
        // Borrowed from the runtime's UI and never deleted here; it is of use only until TearDown
        // drops the runtime.
        ui_ = UIManager::instance;
        ASSERT_NE(ui_, nullptr);
    }

    void TearDown() override {
        // The view goes before the runtime, the reverse of the order in SetUp. The screen size is
        // global and Check leaves it at 1280x720, so it is put back for the next test.
        view_.reset();
        runtime_.reset();
        Screen::SetSize(540, 960);
    }

    // Checks the screen as it stands at every size, writing the pictures when asked to.
    void Check(const std::string& screen) {
        GameObject* root = ui_->gameObject().scene().Find("Interface");
        // A fatal failure here returns from Check only; the test that called it carries on.
        ASSERT_NE(root, nullptr);
        const char* folder = std::getenv("SQUADFORGE_SCREEN_SHOTS");
        for (const Size size : kSizes) {
            Screen::SetSize(size.width, size.height);
            // The new size needs one frame to pass before the labels are measured.
            runtime_->StepFrames(1);
            const std::string where = screen + " " + GetParam() + " " + std::to_string(size.width) + "x" +
                                      std::to_string(size.height);
            for (const std::string& label : OverflowingLabels(*root)) ADD_FAILURE() << where << ": " << label;
            if (folder) {
                Bitmap picture = view_->Capture(size.width, size.height);
                std::string error;
                // Screen, language and size all go into the name, as in "win_ru_270x480.png", so
                // no picture overwrites another.
                const std::string name = screen + "_" + GetParam() + "_" + std::to_string(size.width) + "x" +
                                         std::to_string(size.height) + ".png";
                EXPECT_TRUE(picture.SavePng(std::filesystem::path(folder) / name, error)) << error;
            }
        }
    }

    static inline GraphicsContext* context_ = nullptr;
    static inline Renderer* renderer_ = nullptr;
    static inline std::string error_;
    testing::ScratchDir save_;
    std::unique_ptr<GameRuntime> runtime_;
    std::optional<GameView> view_;
    UIManager* ui_ = nullptr;
};

TEST_P(ScreenLayoutTest, EveryScreenFitsEveryWindow) {
    GameObject* root = ui_->gameObject().scene().Find("Interface");
    ASSERT_NE(root, nullptr);
    // The check itself: a caption far too long for its box is caught.
    const std::string caption = ui_->levelTxt->text;
    ui_->levelTxt->text = std::string(120, 'W');
    EXPECT_FALSE(OverflowingLabels(*root).empty());
    // Put back before the first Check, which would otherwise report the planted text.
    ui_->levelTxt->text = caption;

    ui_->ShowGoldAdsAdd(18900);
    Check("arrange");

    ui_->PressedFightBtn();
    runtime_->StepFrames(20);
    ui_->ActiveNoticeBtn(LanguageManager::instance->noticeAutoPlay);
    Check("battle");

    ui_->OnPausePressed();
    Check("pause");
    // The pause is lifted before the battle is brought to its end.
    PauseGameUI::Instance()->OnResumePressed();

    Manager& manager = *runtime_->manager();
    manager.RecycleCharacter();
    // The end of the battle is set by hand, without fighting one: the characters are recycled, the
    // flag is raised and the win screen is started directly.
    manager.isEndGame = true;
    WingameUI::Instance()->OnStart();
    runtime_->StepFrames(30);
    Check("win");
    // Hidden before the next screen, or its labels would still be active and be reported under
    // "lose" as well.
    ui_->winPanel->SetActive(false);

    manager.maxAmountEnemySoldier = 40;
    manager.amountEnemySolider = 13;
    LoseGameUI::Instance()->OnStart();
    runtime_->StepFrames(30);
    Check("lose");
    ui_->losePanel->SetActive(false);

    NoticeUI::Instance()->OnStartNotice(BridgeController::instance->noAdvertNotice);
    runtime_->StepFrames(30);
    Check("notice");
}

// Each language is a test of its own with a fresh runtime. Six screens at four sizes in three
// languages make 72 checks.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenLayoutTest, ::testing::Values("en", "ru", "de"));

}  // namespace
}  // namespace sf
