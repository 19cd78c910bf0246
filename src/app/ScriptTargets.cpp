/*
 * Turns the targets a script names into pixel positions on the screen. Each form pairs a check of
 * the JSON value with a resolve that runs when the step plays and reads the value without testing
 * its type again. All forms sit in one table behind Forms(), which Register, Find and Keys share
 * and into which a ScriptTarget points. Resolving looks at the game as it is at that moment, so
 * the same target can give another point, or none, a frame later.
 */
#include "app/ScriptTargets.h"

#include <cmath>
#include <limits>

#include "app/VisibleObjects.h"
#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/Manager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "ui/Barrack.h"
#include "ui/CardSoldierUI.h"
#include "ui/RollCardUI.h"
#include "ui/ScrollCenterOnChild.h"

namespace sf {

namespace {

// Points are stored as float, so the size is limited as well: 1e39 is finite as a double but does
// not fit. The type test comes first because get<double>() throws on a string.
bool FiniteNumber(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>()) &&
           std::abs(value.get<double>()) <= std::numeric_limits<float>::max();
}

TargetForm OnForm() {
    return {"on",
            [](const Json& value, std::string& problem) {
                // The type is tested first, since reading a number as a string throws.
                if (value.is_string() && !value.get<std::string>().empty()) return true;
                problem = "\"on\" must be an object's name";
                return false;
            },
            [](const Json& value, Vector2& point, std::string& why) {
                const std::string name = value.get<std::string>();
                GameObject* object = VisibleObjects::Find(name);
                if (!object) {
                    why = "\"" + name + "\" is not visible; visible: " + VisibleObjects::NamedList();
                    return false;
                }
                point = *VisibleObjects::TouchPoint(*object);
                return true;
            }};
}

TargetForm CellForm() {
    return {"cell",
            [](const Json& value, std::string& problem) {
                // Compared as long long before anything narrows it: 4294967299 cut down to an int
                // would pass as cell 3. A value written 3.0 is not an integer to Json and is
                // refused.
                if (value.is_number_integer() && value.get<long long>() >= 0 &&
                    value.get<long long>() < GroundController::kCells)
                    return true;
                problem = "\"cell\" must be a whole number 0 ... " + std::to_string(GroundController::kCells - 1);
                return false;
            },
            [](const Json& value, Vector2& point, std::string& why) {
                return ScriptTargets::CellPoint(value.get<int>(), point, why);
            }};
}

TargetForm AtForm() {
    return {"at",
            [](const Json& value, std::string& problem) {
                // The size is tested before the elements, because a const Json array must not be
                // indexed past its end.
                if (value.is_array() && value.size() == 2 && FiniteNumber(value[0]) && FiniteNumber(value[1]))
                    return true;
                problem = "\"at\" must be two numbers [x, y]";
                return false;
            },
            [](const Json& value, Vector2& point, std::string&) {
                // Taken as given, with no look at the screen's size, so this form does not fail
                // when the step plays.
                point = {value[0].get<float>(), value[1].get<float>()};
                return true;
            }};
}

bool IndexValue(const Json& value, const char* key, std::string& problem) {
    // The upper limit keeps the value within an int for the later get<int>(). Whether such a card
    // or offer exists is known only when the step plays.
    if (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() < 1000000) return true;
    problem = std::string("\"") + key + "\" must be a whole number from 0";
    return false;
}

// Where an interface object is touched, or why it cannot be.
bool TouchOf(const GameObject& object, const std::string& what, Vector2& point, std::string& why) {
    // Headless nothing draws, so the list's layout may still be the one before its last change.
    UiSystem::UpdateLayout();
    std::optional<Vector2> at = VisibleObjects::TouchPoint(object);
    if (!at) {
        // The caller's text carries a hint, as in "card 7 (scroll the list) is not on the screen":
        // the card exists but has to be brought into view.
        why = what + " is not on the screen";
        return false;
    }
    point = *at;
    return true;
}

// A card of the open barrack, by its place in the list.
TargetForm CardForm() {
    return {"card", [](const Json& value, std::string& problem) { return IndexValue(value, "card", problem); },
            [](const Json& value, Vector2& point, std::string& why) {
                const int index = value.get<int>();
                const Barrack* barrack = Barrack::Instance();
                if (!barrack || !barrack->IsOpen()) {
                    why = "card " + std::to_string(index) + ": the barrack is not open";
                    return false;
                }
                const auto& cards = barrack->cardSoldierUIs;
                // The index is tested before the card is read, and a card without a quality image
                // is refused because that image is what gets touched. With 8 cards the last valid
                // index is 7.
                if (static_cast<size_t>(index) >= cards.size() || !cards[static_cast<size_t>(index)]->qualityImg) {
                    why = "card " + std::to_string(index) + ": the barrack shows " + std::to_string(cards.size()) +
                          " cards";
                    return false;
                }
                return TouchOf(cards[static_cast<size_t>(index)]->qualityImg->gameObject(),
                               "card " + std::to_string(index) + " (scroll the list)", point, why);
            }};
}

// An offer of the open carousel, by its index.
TargetForm OfferForm() {
    return {"offer", [](const Json& value, std::string& problem) { return IndexValue(value, "offer", problem); },
            [](const Json& value, Vector2& point, std::string& why) {
                const int index = value.get<int>();
                const RollCardUI* roll = RollCardUI::Instance();
                // Tested from the instance down to its content, as the lines below go through each
                // of these pointers.
                if (!roll || !roll->CarouselShown() || !roll->carousel || !roll->carousel->content) {
                    why = "offer " + std::to_string(index) + ": the carousel of roll offers is not open";
                    return false;
                }
                const ScrollCenterOnChild& carousel = *roll->carousel;
                // Offers are the children of the carousel's content, so this count has to hold
                // before GetChild is called with the index.
                if (index >= carousel.ChildCount()) {
                    why = "offer " + std::to_string(index) + ": the carousel has " +
                          std::to_string(carousel.ChildCount()) + " offers";
                    return false;
                }
                return TouchOf(carousel.content->transform().GetChild(index)->gameObject(),
                               "offer " + std::to_string(index) + " (tap a nearer one first)", point, why);
            }};
}

std::vector<TargetForm>& Forms() {
    // Built on the first call, so a Register made while another source file's statics are being
    // set up still finds the built-in forms in place.
    static std::vector<TargetForm> forms = {OnForm(), CellForm(), AtForm(), CardForm(), OfferForm()};
    return forms;
}

}  // namespace

std::string ScriptTarget::Describe() const {
    // The form has to be set by now; a default ScriptTarget has none.
    return form->key + " " + value.dump();
}

void ScriptTargets::Register(TargetForm form) {
    for (TargetForm& existing : Forms()) {
        if (existing.key == form.key) {
            // Replaced in place, so the key keeps its position in Keys() and pointers from Find
            // stay valid and see the new form.
            existing = std::move(form);
            return;
        }
    }
    // Growing the table can move its elements, while a ScriptTarget keeps a pointer into it. New
    // keys therefore belong before the first script is read.
    Forms().push_back(std::move(form));
}

// Register keeps keys unique, so the first match is the only one.
const TargetForm* ScriptTargets::Find(std::string_view key) {
    for (const TargetForm& form : Forms()) {
        if (form.key == key) return &form;
    }
    return nullptr;
}

std::vector<std::string> ScriptTargets::Keys() {
    std::vector<std::string> keys;
    for (const TargetForm& form : Forms()) keys.push_back(form.key);
    return keys;
}

bool ScriptTargets::CellPoint(int cell, Vector2& point, std::string& why) {
    const Manager* manager = Manager::instance;
    const GroundController* grid = manager ? manager->groundController1 : nullptr;
    // The range is tested again because CellPoint can be called without the form's check. No
    // manager, no grid, a cell out of range and an empty entry all end as a null unit and share
    // one message.
    const GroundUnit* unit = grid && cell >= 0 && cell < GroundController::kCells ? grid->groundUnits[cell] : nullptr;
    if (!unit) {
        why = "cell " + std::to_string(cell) + ": the player's grid is not there (is the game scene loaded?)";
        return false;
    }
    const Camera* camera = Camera::main();
    if (!camera) {
        why = "cell " + std::to_string(cell) + ": no camera shows the field";
        return false;
    }
    const Vector3 p = camera->WorldToScreenPoint(unit->gameObject().transform().position());
    // The depth is tested along with the edges because a point behind the camera can still project
    // to x and y within the screen. The edges themselves count as on the screen: x equal to the
    // width passes.
    if (p.z < camera->nearClipPlane || p.x < 0 || p.y < 0 || p.x > static_cast<float>(Screen::width()) ||
        p.y > static_cast<float>(Screen::height())) {
        why = "cell " + std::to_string(cell) + " is not on the screen";
        return false;
    }
    point = {p.x, p.y};
    return true;
}

}  // namespace sf
