/*
 * Turns a JSON array into typed steps, checking the whole script before the caller gets any of it.
 * Load reads a file and passes its JSON to Parse, which hands each element to ReadStep; that looks
 * the op up in one table and pulls the op's members through a StepReader. Reader and ReadStep
 * share one problem string, and the reader records which members were asked for, so the check for
 * leftovers has to come last. The first problem ends the parse, and no partial list is returned.
 */
#include "app/PlayScript.h"

#include <cmath>
#include <limits>
#include <set>

#include "app/ScreenshotCommand.h"
#include "platform/input/KeyInput.h"

namespace sf {

namespace {

struct OpInfo {
    ScriptStep::Op op;
    const char* name;
};

// The single list of op names, used for parsing, for OpName and for the "expected" list in errors,
// which follows this order. A new op needs a row here and a case in ReadStep's switch; without the
// row its name is unknown to scripts and OpName gives "?".
constexpr OpInfo kOps[] = {{ScriptStep::Op::Tap, "tap"},         {ScriptStep::Op::Hold, "hold"},
                           {ScriptStep::Op::Drag, "drag"},       {ScriptStep::Op::Wait, "wait"},
                           {ScriptStep::Op::WaitFor, "waitFor"}, {ScriptStep::Op::Key, "key"},
                           {ScriptStep::Op::Shot, "shot"},       {ScriptStep::Op::Dump, "dump"}};

// The separator goes in front of a word only once there is text, so {"tap", "hold"} gives "tap,
// hold" and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& words, const char* separator = ", ") {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : separator) + w;
    return text;
}

std::string OpNames() {
    std::vector<std::string> names;
    for (const OpInfo& info : kOps) names.emplace_back(info.name);
    return Joined(names);
}

// Reads the members of one step, remembering which were used so that unknown ones (typos) are
// refused rather than silently ignored.
class StepReader {
public:
    // Keeps references to both arguments, so neither may go away before the reader. The reading
    // methods return false after setting the problem, which lets ReadStep chain them with && and
    // keep the first message.
    StepReader(const Json& step, std::string& problem) : step_(step), problem_(problem) {}

    bool Seconds(float& out, const char* key = "seconds") {
        const Json* v = Member(key);
        if (!v) return Fail(std::string("needs \"") + key + "\"");
        // The type is tested first because get<double>() throws on a non-number. The range is
        // checked as a double before narrowing, so 1e300 is refused here instead of overflowing
        // the float; 0 and 1e6 themselves pass.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < 0 ||
            v->get<double>() > 1e6)
            return Fail(std::string("\"") + key + "\" must be a number of 0 or more");
        out = v->get<float>();
        return true;
    }

    bool String(const char* key, std::string& out) {
        const Json* v = Member(key);
        if (!v) return Fail(std::string("needs \"") + key + "\"");
        if (!v->is_string() || v->get<std::string>().empty())
            return Fail(std::string("\"") + key + "\" must be a non-empty string");
        out = v->get<std::string>();
        return true;
    }

    bool Bool(const char* key, bool& out) {
        const Json* v = Member(key);
        if (!v) return Fail(std::string("needs \"") + key + "\"");
        if (!v->is_boolean()) return Fail(std::string("\"") + key + "\" must be true or false");
        out = v->get<bool>();
        return true;
    }

    // Does not mark the member as used. An optional member that is found this way must still be
    // read, or NoOtherMembers refuses it as unknown.
    bool HasMember(const char* key) const { return step_.contains(key); }

    // A file to write: its folder must exist.
    bool OutFile(std::filesystem::path& out) {
        std::string text;
        if (!String("out", text)) return false;
        out = text;
        // A bare name such as "shot.png" has no parent path, so the current folder is checked
        // instead. The error_code overload turns a failed lookup into "no folder" rather than an
        // exception.
        const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : ".";
        std::error_code ignored;
        if (!std::filesystem::is_directory(folder, ignored))
            return Fail("cannot write \"" + text + "\": no folder " + folder.string());
        return true;
    }

    // The target members of `object` itself: exactly one form.
    bool Target(const Json& object, ScriptTarget& out, const std::string& where) {
        // Goes through every known key even after a match, so that a second target is reported
        // instead of one winning by order. `out` is written only after the form's own check has
        // accepted the value.
        const TargetForm* found = nullptr;
        for (const std::string& key : ScriptTargets::Keys()) {
            if (!object.contains(key)) continue;
            if (found) return Fail(where + "names two targets (\"" + found->key + "\" and \"" + key + "\")");
            found = ScriptTargets::Find(key);
        }
        if (!found)
            return Fail(where + "needs a target: " + Joined(Quoted(ScriptTargets::Keys()), " or "));
        std::string why;
        if (!found->check(object[found->key], why)) return Fail(where + why);
        out.form = found;
        out.value = object[found->key];
        // Compares addresses, not contents: only a target at the step's top level counts as a used
        // member. For a drag, marking the "on" inside "from" would let a stray "on" beside "from"
        // pass unnoticed.
        if (&object == &step_) used_.insert(found->key);
        return true;
    }

    // {"from": {...}} / {"to": {...}}: an object holding one target form and nothing else.
    bool NestedTarget(const char* key, ScriptTarget& out) {
        const Json* v = Member(key);
        const std::string where = std::string("\"") + key + "\" ";
        if (!v) return Fail(std::string("needs \"") + key + "\"");
        if (!v->is_object()) return Fail(where + "must be a target object such as {\"on\": NAME}");
        if (!Target(*v, out, where)) return false;
        // Target has already ruled out a second known form, so whatever differs from the chosen
        // key is a field no form knows.
        for (const auto& [member, ignored] : v->items()) {
            if (member != out.form->key) return Fail(where + "has an unknown field \"" + member + "\"");
        }
        return true;
    }

    // Call it after all the op's reads, as it compares against what they recorded. "op" is exempt
    // because ReadStep reads it directly. A wait step with "seconds" and "ifShown" fails here on
    // "ifShown", which the wait case does not read.
    bool NoOtherMembers() {
        for (const auto& [member, ignored] : step_.items()) {
            if (member != "op" && !used_.count(member)) return Fail("unknown field \"" + member + "\"");
        }
        return true;
    }

    bool Fail(const std::string& problem) {
        problem_ = problem;
        return false;
    }

private:
    // Marks the member as used as soon as it is found, whatever its type. A JSON null counts as
    // present, so it gets the type message and not the "needs" one. The pointer leads into the
    // step itself.
    const Json* Member(const char* key) {
        auto it = step_.find(key);
        if (it == step_.end()) return nullptr;
        used_.insert(key);
        return &*it;
    }

    static std::vector<std::string> Quoted(const std::vector<std::string>& keys) {
        std::vector<std::string> quoted;
        for (const std::string& k : keys) quoted.push_back("\"" + k + "\"");
        return quoted;
    }

    const Json& step_;
    std::string& problem_;
    std::set<std::string> used_;
};

// Fills `step` as it goes, so after a false return it may be half filled and must be dropped, as
// Parse does. The tests in the first condition run in this order because indexing a const object
// needs the key to exist.
bool ReadStep(const Json& raw, ScriptStep& step, std::string& problem) {
    if (!raw.is_object() || !raw.contains("op") || !raw["op"].is_string())
        return (problem = "must be an object with an \"op\""), false;
    const std::string op = raw["op"].get<std::string>();
    const OpInfo* info = nullptr;
    for (const OpInfo& candidate : kOps) {
        if (op == candidate.name) info = &candidate;
    }
    if (!info) return (problem = "unknown op \"" + op + "\" (expected " + OpNames() + ")"), false;
    step.op = info->op;

    StepReader read(raw, problem);
    bool ok = true;
    switch (step.op) {
        case ScriptStep::Op::Tap:
            // Passes `raw` itself, the same object the reader was built on, so that Target
            // recognises it as the top level and records the key.
            ok = read.Target(raw, step.target, "") && (!read.HasMember("ifShown") || read.Bool("ifShown", step.ifShown));
            break;
        case ScriptStep::Op::Hold:
            ok = read.Target(raw, step.target, "") && read.Seconds(step.seconds);
            break;
        case ScriptStep::Op::Drag:
            ok = read.NestedTarget("from", step.target) && read.NestedTarget("to", step.to) &&
                 read.Seconds(step.seconds) && (!read.HasMember("hold") || read.Seconds(step.holdSeconds, "hold"));
            break;
        case ScriptStep::Op::Wait:
            ok = read.Seconds(step.seconds);
            break;
        case ScriptStep::Op::WaitFor:
            // Equal answers mean both members are there or neither is; each case is refused,
            // leaving exactly one to read below.
            if (read.HasMember("visible") == read.HasMember("scene")) {
                ok = read.Fail("needs either \"visible\" (an object's name) or \"scene\" (a scene's name)");
                break;
            }
            step.waitForScene = read.HasMember("scene");
            ok = read.String(step.waitForScene ? "scene" : "visible", step.name) && read.Seconds(step.seconds);
            break;
        case ScriptStep::Op::Key:
            ok = read.String("name", step.name);
            if (ok && !KeyInput::IsKnown(step.name))
                ok = read.Fail("no key \"" + step.name + "\" (known: " + Joined(KeyInput::KnownKeys()) + ")");
            break;
        case ScriptStep::Op::Shot: {
            ok = read.OutFile(step.out);
            // Without "size" the width and height stay 0, which stands for the screen's size.
            if (!ok || !read.HasMember("size")) break;
            std::string size;
            ok = read.String("size", size);
            if (ok && !ScreenshotCommand::ParseSize(size, step.width, step.height))
                ok = read.Fail("\"size\" \"" + size + "\" is not WxH with sides of 16 to 8192 pixels");
            break;
        }
        case ScriptStep::Op::Dump:
            ok = read.OutFile(step.out);
            break;
    }
    // Leftovers are looked for only when the reads succeeded; otherwise their message would
    // replace the real problem.
    return ok && read.NoOtherMembers();
}

}  // namespace

const char* PlayScript::OpName(ScriptStep::Op op) {
    for (const OpInfo& info : kOps) {
        if (info.op == op) return info.name;
    }
    return "?";
}

// An empty array is valid and gives an empty list, which differs from the nullopt of a malformed
// script.
std::optional<std::vector<ScriptStep>> PlayScript::Parse(const Json& script, std::string& error) {
    if (!script.is_array()) {
        error = "a play script must be a JSON array of steps";
        return std::nullopt;
    }
    std::vector<ScriptStep> steps;
    for (std::size_t i = 0; i < script.size(); ++i) {
        ScriptStep step;
        std::string problem;
        if (!ReadStep(script[i], step, problem)) {
            error = "step " + std::to_string(i) + ": " + problem;
            return std::nullopt;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::optional<std::vector<ScriptStep>> PlayScript::Load(const std::filesystem::path& file, std::string& error) {
    // Holds the reason from whichever stage failed, reading or parsing, so one line below can put
    // the file name in front of either.
    std::string why;
    std::optional<Json> json = ReadJsonFile(file, &why);
    std::optional<std::vector<ScriptStep>> steps;
    if (json) steps = Parse(*json, why);
    if (!steps) error = file.string() + ": " + why;
    return steps;
}

}  // namespace sf
