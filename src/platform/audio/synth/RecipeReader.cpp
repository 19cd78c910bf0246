/*
 * Turns one clip's JSON into a ClipRecipe, checking form and range on the way and stopping at the
 * first fault. Read takes the clip for music if it has "tracks" and for an effect otherwise; both
 * kinds end up in Layers, which reads layers written in place or those of a named instrument, and
 * in Space. Music reads its tracks before its sections, because a note text is measured with its
 * track's step, and its sections before the order that names them. A failing helper stores a key
 * path and a message through Fail and returns false, which its callers pass up.
 */
#include "platform/audio/synth/RecipeReader.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/audio/synth/NoteName.h"

namespace sf::synth {

namespace {

const std::map<std::string, Waveform> kWaves = {{"sine", Waveform::Sine},
                                                {"square", Waveform::Square},
                                                {"saw", Waveform::Saw},
                                                {"triangle", Waveform::Triangle},
                                                {"noise", Waveform::Noise}};

// Loudness of grid tokens: "x" a hit, "X" an accented hit, "o" a ghost hit; notes, "C5!" accented.
constexpr double kHit = 0.7, kAccent = 1.0, kGhost = 0.4, kNote = 0.8;

// An empty path stands for the clip itself, so its keys get no leading dot: "" and "length" give
// "length", "tracks.lead" and "gain" give "tracks.lead.gain".
std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Any run of spaces, tabs or line breaks separates words, so no word is ever empty; Part relies on
// that when it looks at a word's last character.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Six significant digits without trailing zeros, so limits read naturally in messages: 600 gives
// "600" and 0.5 gives "0.5".
std::string Format(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::optional<ClipRecipe> RecipeReader::Read(const Json& clip) {
    // Fail keeps the first problem it is given, so one left from an earlier call would hide the
    // new one.
    field_.clear();
    problem_.clear();
    ClipRecipe recipe;
    if (!clip.is_object()) {
        Fail("", "must be an object with a length and a recipe");
        return std::nullopt;
    }
    if (!Number(clip, "length", "", recipe.length, 0.001, 600) ||
        !Number(clip, "peak", "", recipe.peak, 0.01, 1)) {
        return std::nullopt;
    }
    if (clip.contains("tracks")) {
        MusicRecipe music;
        // The keys are checked before the contents, so a misspelt name is reported ahead of a bad
        // value. The list has no "layers" or "instrument": in music these belong to the tracks.
        if (!Keys(clip, "",
                  {"length", "peak", "tempo", "beatsPerBar", "loop", "tracks", "sections", "order", "reverb",
                   "room", "echo", "comment"}) ||
            !Music(clip, recipe.length, music)) {
            return std::nullopt;
        }
        recipe.sound = std::move(music);
    } else {
        EffectRecipe effect;
        if (!Keys(clip, "",
                  {"length", "peak", "layers", "instrument", "reverb", "room", "echo", "comment"}) ||
            !Effect(clip, effect)) {
            return std::nullopt;
        }
        recipe.sound = std::move(effect);
    }
    return recipe;
}

// Wraps the name in a small object, so that the instrument goes through the same lookup and checks
// as one named by a track. It is read as a track's layers, so timing fields such as "at" or
// "notes" are refused.
bool RecipeReader::CheckInstrument(const std::string& name) {
    field_.clear();
    problem_.clear();
    std::vector<LayerRecipe> layers;
    Json named = Json::object();
    named["instrument"] = name;
    if (Layers(named, "", false, layers)) return true;
    // Layers reports "instruments.bell.0.wave"; without the prefix the path starts with the name,
    // "bell.0.wave".
    if (field_.rfind("instruments.", 0) == 0) field_.erase(0, std::string("instruments.").size());
    return false;
}

// The result is false in every case, so a caller can report and leave in one return statement. The
// first report wins: it comes from the innermost check, and a more general one made on the way out
// does not replace it.
bool RecipeReader::Fail(const std::string& field, const std::string& problem) {
    if (problem_.empty()) {
        field_ = field;
        problem_ = problem;
    }
    return false;
}

// Callers make sure that the value is an object first. The path of the offending key itself is
// reported, not that of the object around it.
bool RecipeReader::Keys(const Json& object, const std::string& path,
                        std::initializer_list<const char*> allowed) {
    for (auto item = object.begin(); item != object.end(); ++item) {
        bool known = false;
        for (const char* key : allowed) known = known || item.key() == key;
        if (!known) return Fail(Join(path, item.key()), "is not a recipe field");
    }
    return true;
}

bool RecipeReader::Number(const Json& object, const char* key, const std::string& path, double& out,
                          double min, double max) {
    if (!object.contains(key)) return true;
    const Json& value = object[key];
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < min ||
        value.get<double>() > max) {
        return Fail(Join(path, key), "must be a number from " + Format(min) + " to " + Format(max));
    }
    out = value.get<double>();
    return true;
}

// A number must lie above 0 and at most at 20000 Hz. One outside that range fails with the same
// message as a value of the wrong type, since it falls through to the end.
bool RecipeReader::Pitch(const Json& value, const std::string& path, std::optional<double>& out) {
    if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() > 0 &&
        value.get<double>() <= 20000) {
        out = value.get<double>();
        return true;
    }
    if (value.is_string()) {
        if (std::optional<double> hz = NoteFrequency(value.get<std::string>())) {
            out = hz;
            return true;
        }
    }
    return Fail(path, "must be a note name like \"C4\" or a frequency in Hz");
}

bool RecipeReader::Layer(const Json& value, const std::string& path, bool effect, LayerRecipe& out) {
    if (!value.is_object()) return Fail(path, "must be an object");
    if (!Keys(value, path,
              {"wave",     "pitch",   "transpose", "to",        "bend",     "sweep",     "pulse",
               "vibrato",  "tremolo", "fm",        "detune",    "attack",   "decay",     "sustain",
               "release",  "gain",    "lowpass",   "lowpassTo", "highpass", "resonance", "at",
               "duration", "notes",   "step",      "gainTo",    "comment"})) {
        return false;
    }
    if (value.contains("wave")) {
        // A value that is not a string is treated like an unknown name, so both end in the same
        // message.
        auto wave = value["wave"].is_string() ? kWaves.find(value["wave"].get<std::string>()) : kWaves.end();
        if (wave == kWaves.end())
            return Fail(Join(path, "wave"), "must be sine, square, saw, triangle or noise");
        out.wave = wave->second;
    }
    if (value.contains("pitch") && !Pitch(value["pitch"], Join(path, "pitch"), out.pitch)) return false;
    if (value.contains("to") && !Pitch(value["to"], Join(path, "to"), out.pitchTo)) return false;
    Adsr& env = out.envelope;
    // The chain stops at the first value out of range. Fields that are not written keep their
    // defaults, so a layer without "sustain" holds its full level of 1.
    if (!Number(value, "transpose", path, out.transpose, -48, 48) ||
        !Number(value, "bend", path, out.bend, -48, 48) || !Number(value, "sweep", path, out.sweep, 0, 60) ||
        !Number(value, "pulse", path, out.pulse, 0.05, 0.95) ||
        !Number(value, "detune", path, out.detune, 0, 100) ||
        !Number(value, "attack", path, env.attack, 0, 30) ||
        !Number(value, "decay", path, env.decay, 0, 30) ||
        !Number(value, "sustain", path, env.sustain, 0, 1) ||
        !Number(value, "release", path, env.release, 0, 30) || !Number(value, "gain", path, out.gain, 0, 4) ||
        !Number(value, "lowpass", path, out.lowpass, 0, 20000) ||
        !Number(value, "lowpassTo", path, out.lowpassTo, 0, 20000) ||
        !Number(value, "highpass", path, out.highpass, 0, 20000) ||
        !Number(value, "resonance", path, out.resonance, 0.3, 10)) {
        return false;
    }
    // Pairs written as [rate, depth] or, for FM, [ratio, index, decay].
    auto pair = [&](const char* key, double& a, double& b, double maxA, double maxB) {
        if (!value.contains(key)) return true;
        const Json& v = value[key];
        // The size is tested before the elements are read, and nothing is stored until both
        // numbers fit, so rate and depth change together or not at all.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
            v[0].get<double>() < 0 || v[0].get<double>() > maxA || v[1].get<double>() < 0 ||
            v[1].get<double>() > maxB) {
            return Fail(Join(path, key), "must be [rate in Hz, depth]");
        }
        a = v[0].get<double>();
        b = v[1].get<double>();
        return true;
    };
    // Both rates go up to 50 Hz, but the depths have different units: up to 12 semitones for
    // vibrato, up to 1, the full level, for tremolo.
    if (!pair("vibrato", out.vibratoRate, out.vibratoDepth, 50, 12) ||
        !pair("tremolo", out.tremoloRate, out.tremoloDepth, 50, 1)) {
        return false;
    }
    if (value.contains("fm")) {
        const Json& fm = value["fm"];
        // The size tests come first, so the third element is touched only when there is one. The
        // ratio must be above 0 because 0 means no FM in the recipe; the index may be negative,
        // down to -50.
        const bool ok = fm.is_array() && (fm.size() == 2 || fm.size() == 3) && fm[0].is_number() &&
                        fm[1].is_number() && (fm.size() == 2 || fm[2].is_number()) &&
                        fm[0].get<double>() > 0 && fm[0].get<double>() <= 32 &&
                        std::abs(fm[1].get<double>()) <= 50 && (fm.size() == 2 || fm[2].get<double>() >= 0);
        if (!ok) return Fail(Join(path, "fm"), "must be [ratio, index] or [ratio, index, decay seconds]");
        out.fmRatio = fm[0].get<double>();
        out.fmIndex = fm[1].get<double>();
        out.fmDecay = fm.size() == 3 ? fm[2].get<double>() : 0;
    }
    // Only the presence of a key counts, so "at": 0 is timing as well, although it equals the
    // default.
    const bool timed = value.contains("at") || value.contains("duration") || value.contains("notes") ||
                       value.contains("step") || value.contains("gainTo");
    if (!effect) {
        // A track's layer is complete at this point; its timing fields keep their defaults, as the
        // note events say when it sounds and for how long.
        if (timed)
            return Fail(
                path,
                "a track's layer takes its timing from the notes (no at, duration, notes, step, gainTo)");
        return true;
    }
    if (!Number(value, "at", path, out.at, 0, 600) ||
        !Number(value, "duration", path, out.duration, 0, 600) ||
        !Number(value, "step", path, out.step, 0, 60)) {
        return false;
    }
    if (value.contains("gainTo")) {
        // Read into a local first because Number fills a plain double, while the recipe must keep
        // "not written" apart from a written 0, which is a fade to silence.
        double gainTo = 0;
        if (!Number(value, "gainTo", path, gainTo, 0, 4)) return false;
        out.gainTo = gainTo;
    }
    if (value.contains("notes")) {
        if (!value["notes"].is_string())
            return Fail(Join(path, "notes"), "must be a text of notes like \"C5 E5 G5\"");
        for (const std::string& word : Words(value["notes"].get<std::string>())) {
            // An empty entry stands for the layer's own pitch and still takes its turn: "C5 x G5"
            // gives three entries, the middle one without a pitch.
            if (word == "x") {
                out.notes.emplace_back();
                continue;
            }
            std::optional<double> hz = NoteFrequency(word);
            if (!hz) return Fail(Join(path, "notes"), "\"" + word + "\" is neither a note like \"C4\" nor x");
            out.notes.push_back(hz);
        }
    }
    return true;
}

bool RecipeReader::Layers(const Json& object, const std::string& path, bool effect,
                          std::vector<LayerRecipe>& out) {
    const bool named = object.contains("instrument");
    // Equal flags mean that both keys are there or neither is; exactly one is required, so there
    // is no question of which would win.
    if (named == object.contains("layers")) {
        return Fail(Join(path, "layers"), "needs either a list of layers or the name of an instrument");
    }
    const Json* layers = nullptr;
    std::string where = Join(path, "layers");
    if (named) {
        const Json& name = object["instrument"];
        // The order of the tests matters: the name must be a string before it is taken as one, and
        // the instruments an object before the name is looked up in them.
        if (!name.is_string() || !instruments_.is_object() ||
            !instruments_.contains(name.get<std::string>())) {
            return Fail(Join(path, "instrument"), "names no instrument of the file");
        }
        layers = &instruments_[name.get<std::string>()];
        where = "instruments." + name.get<std::string>();
    } else {
        layers = &object["layers"];
    }
    if (!layers->is_array() || layers->empty()) return Fail(where, "must be a list of layers");
    for (size_t i = 0; i < layers->size(); ++i) {
        LayerRecipe layer;
        if (!Layer((*layers)[i], Join(where, std::to_string(i)), effect, layer)) return false;
        out.push_back(std::move(layer));
    }
    return true;
}

// Without "echo" the delay stays 0, which means no echo. A written delay must be at least 0.001 s,
// so leaving the key out is the way to switch the echo off. Feedback ends at 0.9, below the 1 at
// which repeats would no longer fade.
bool RecipeReader::Space(const Json& object, const std::string& path, SpaceRecipe& out) {
    if (!Number(object, "reverb", path, out.reverb, 0, 1) || !Number(object, "room", path, out.room, 0, 1)) {
        return false;
    }
    if (!object.contains("echo")) return true;
    const Json& echo = object["echo"];
    const std::string where = Join(path, "echo");
    if (!echo.is_object()) return Fail(where, "must be an object with delay, feedback and mix");
    return Keys(echo, where, {"delay", "feedback", "mix"}) &&
           Number(echo, "delay", where, out.echo.delay, 0.001, 2) &&
           Number(echo, "feedback", where, out.echo.feedback, 0, 0.9) &&
           Number(echo, "mix", where, out.echo.mix, 0, 1);
}

bool RecipeReader::Effect(const Json& clip, EffectRecipe& out) {
    return Layers(clip, "", true, out.layers) && Space(clip, "", out.space);
}

bool RecipeReader::Music(const Json& clip, double length, MusicRecipe& out) {
    // Number fills a double, so whole numbers are read as one and then compared with their
    // truncated value: 3.5 becomes 3, differs and is refused.
    double beatsPerBar = 4;
    if (!Number(clip, "tempo", "", out.tempo, 20, 400) ||
        !Number(clip, "beatsPerBar", "", beatsPerBar, 1, 16) || !Space(clip, "", out.space)) {
        return false;
    }
    out.beatsPerBar = static_cast<int>(beatsPerBar);
    if (beatsPerBar != out.beatsPerBar) return Fail("beatsPerBar", "must be a whole number");
    if (clip.contains("loop")) {
        if (!clip["loop"].is_boolean()) return Fail("loop", "must be true or false");
        out.loop = clip["loop"].get<bool>();
    }
    const Json& tracks = clip["tracks"];
    if (!tracks.is_object() || tracks.empty()) return Fail("tracks", "must map track names to instruments");
    // Maps each name to its place in out.tracks; the parts of every section use the same places,
    // so the two lists stay parallel.
    std::map<std::string, size_t> trackIndex;
    for (auto item = tracks.begin(); item != tracks.end(); ++item) {
        TrackRecipe track;
        if (!Track(item.key(), item.value(), track)) return false;
        trackIndex[item.key()] = out.tracks.size();
        out.tracks.push_back(std::move(track));
    }
    // A missing key gives a null value here, which fails the object test just like a value of the
    // wrong type, and one message serves both.
    const Json& sections = clip.contains("sections") ? clip["sections"] : Json();
    if (!sections.is_object() || sections.empty()) return Fail("sections", "must map section names to parts");
    std::map<std::string, int> sectionIndex;
    for (auto item = sections.begin(); item != sections.end(); ++item) {
        const std::string path = "sections." + item.key();
        const Json& value = item.value();
        if (!value.is_object()) return Fail(path, "must be an object with bars and a part per track");
        SectionRecipe section;
        section.name = item.key();
        double bars = 0;
        if (!value.contains("bars") || !Number(value, "bars", path, bars, 1, 256)) {
            // This message shows only when "bars" is missing. For a value out of range Number has
            // already reported, and Fail keeps that first report.
            return Fail(Join(path, "bars"), "must be a number of bars from 1 to 256");
        }
        section.bars = static_cast<int>(bars);
        if (bars != section.bars) return Fail(Join(path, "bars"), "must be a whole number");
        // One slot per track from the start, so a track that the section does not mention has an
        // empty part and stays silent.
        section.parts.resize(out.tracks.size());
        for (auto part = value.begin(); part != value.end(); ++part) {
            if (part.key() == "bars" || part.key() == "comment") continue;
            auto track = trackIndex.find(part.key());
            if (track == trackIndex.end()) return Fail(Join(path, part.key()), "names no track");
            if (!part.value().is_string()) return Fail(Join(path, part.key()), "must be a text of notes");
            // The part must fill the section exactly: 4 bars of 4 beats are 16 beats, which a
            // track with a step of 0.5 fills with 32 steps.
            if (!Part(part.value().get<std::string>(), Join(path, part.key()), out.tracks[track->second],
                      section.bars * out.beatsPerBar, section.parts[track->second])) {
                return false;
            }
        }
        sectionIndex[section.name] = static_cast<int>(out.sections.size());
        out.sections.push_back(std::move(section));
    }
    const Json& order = clip.contains("order") ? clip["order"] : Json();
    if (!order.is_string() || Words(order.get<std::string>()).empty()) {
        return Fail("order", "must list section names in playing order, like \"A A B A\"");
    }
    // A name may come up repeatedly; "A A B A" stores the index of A three times. As each index
    // comes from the map, Bars() can use it below without a range check.
    for (const std::string& name : Words(order.get<std::string>())) {
        auto section = sectionIndex.find(name);
        if (section == sectionIndex.end()) return Fail("order", "\"" + name + "\" names no section");
        out.order.push_back(section->second);
    }
    // For example, 16 bars of 4 beats at 120 beats a minute last 16 * 4 * 60 / 120 = 32 s.
    const double seconds = out.Bars() * out.BarSeconds();
    const std::string bars = std::to_string(out.Bars()) + " bars at " + Format(out.tempo) +
                             " beats a minute last " + Format(seconds) + " s";
    // A loop has to match its length within a millisecond in both directions. A piece that plays
    // once may be shorter, which leaves room for its last notes to ring out, but not longer.
    if (out.loop && std::abs(seconds - length) > 0.001)
        return Fail("order", bars + ", a loop must last its length " + Format(length) + " s");
    if (!out.loop && seconds > length + 0.001)
        return Fail("order", bars + ", longer than the length " + Format(length) + " s");
    return true;
}

bool RecipeReader::Track(const std::string& name, const Json& value, TrackRecipe& out) {
    const std::string path = "tracks." + name;
    if (!value.is_object()) return Fail(path, "must be an object with an instrument or layers");
    out.name = name;
    // Steps run from 1/64 beat to 16 beats. A gate above 1 is allowed, up to 4, and keeps a note
    // open beyond the steps it is held, into those that follow.
    return Keys(value, path, {"instrument", "layers", "step", "gate", "pan", "gain", "comment"}) &&
           Number(value, "step", path, out.step, 1.0 / 64, 16) &&
           Number(value, "gate", path, out.gate, 0.01, 4) && Number(value, "pan", path, out.pan, -1, 1) &&
           Number(value, "gain", path, out.gain, 0, 4) && Layers(value, path, false, out.layers);
}

// Each word takes one grid step except "|", which is only there for the eye. "C4 - . x" gives a
// note at step 0 held for 2 steps and a hit at step 3, with the rest between them, four steps in
// all.
bool RecipeReader::Part(const std::string& text, const std::string& path, const TrackRecipe& track,
                        double beats, std::vector<NoteEvent>& out) {
    int step = 0;
    bool holding = false;  // the last token sounds, so "-" can extend it
    for (const std::string& word : Words(text)) {
        // Leaves `holding` as it is, so a note can be held across a bar line: "C4 | -" lasts 2
        // steps.
        if (word == "|") continue;
        if (word == "-") {
            if (!holding) return Fail(path, "\"-\" at step " + std::to_string(step) + " holds no note");
            // `holding` is true only after a word that added a note, so there is a last one to
            // lengthen.
            ++out.back().steps;
            ++step;
            continue;
        }
        // Hits count as sounding too, so "x -" is a hit of 2 steps; only a rest ends the hold.
        holding = word != ".";
        if (word == ".") {
            ++step;
            continue;
        }
        NoteEvent note;
        note.startStep = step++;
        if (word == "x" || word == "X" || word == "o") {
            note.velocity = word == "x" ? kHit : word == "X" ? kAccent : kGhost;
            out.push_back(note);
            continue;
        }
        std::string chord = word;
        note.velocity = kNote;
        // The accent covers the whole chord and is cut off before the names are split: "C4+E4!"
        // becomes C4 and E4 at velocity 1.
        if (chord.back() == '!') {
            note.velocity = kAccent;
            chord.pop_back();
        }
        std::istringstream names(chord);
        for (std::string name; std::getline(names, name, '+');) {
            std::optional<double> hz = NoteFrequency(name);
            if (!hz) return Fail(path, "\"" + word + "\" is not a note, chord (C4+E4+G4), x, X, o, . or -");
            note.pitches.push_back(*hz);
        }
        // Reached by a lone "!", which has nothing left once the accent is removed. An empty list
        // must not pass, since it would mean a hit.
        if (note.pitches.empty()) return Fail(path, "\"" + word + "\" is not a note");
        out.push_back(std::move(note));
    }
    const double written = step * track.step;
    // Compared with a tolerance, because a step such as 1/3 beat has no exact binary value and its
    // multiples may miss the whole number slightly.
    if (std::abs(written - beats) > 1e-6) {
        return Fail(path, std::to_string(step) + " steps of " + Format(track.step) + " beats make " +
                              Format(written) + " beats; the section has " + Format(beats));
    }
    return true;
}

}  // namespace sf::synth
