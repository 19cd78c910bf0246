#pragma once

#include <optional>
#include <string>

#include "platform/audio/synth/Recipe.h"
#include "platform/core/Json.h"

namespace sf::synth {

// Reads clip recipes from the sound data. A clip is an effect {"length", "layers": [...], ...} or
// music {"length", "tempo", "tracks": {...}, "sections": {...}, "order": "A A B A", ...}. Unknown
// keys are refused, so a misspelt field is reported instead of silently ignored.
class RecipeReader {
public:
    // `instruments` maps names to layer lists that tracks and effects may name ("instrument": "bell").
    explicit RecipeReader(const Json& instruments) : instruments_(instruments) {}

    // Nothing when the recipe is broken; then field() names the key path within the clip
    // ("tracks.lead.layers.0.wave") and problem() says what is wrong.
    std::optional<ClipRecipe> Read(const Json& clip);

    // Checks one of the instruments, a list of layers; on failure field() starts with its name.
    bool CheckInstrument(const std::string& name);

    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

private:
    bool Fail(const std::string& field, const std::string& problem);
    bool Keys(const Json& object, const std::string& path, std::initializer_list<const char*> allowed);
    bool Number(const Json& object, const char* key, const std::string& path, double& out, double min,
                double max);
    bool Pitch(const Json& value, const std::string& path, std::optional<double>& out);
    bool Layer(const Json& value, const std::string& path, bool effect, LayerRecipe& out);
    bool Layers(const Json& object, const std::string& path, bool effect, std::vector<LayerRecipe>& out);
    bool Space(const Json& object, const std::string& path, SpaceRecipe& out);
    bool Effect(const Json& clip, EffectRecipe& out);
    bool Music(const Json& clip, double length, MusicRecipe& out);
    bool Track(const std::string& name, const Json& value, TrackRecipe& out);
    bool Part(const std::string& text, const std::string& path, const TrackRecipe& track, double beats,
              std::vector<NoteEvent>& out);

    Json instruments_;  // a copy: a reader may outlive the document it was given
    std::string field_;
    std::string problem_;
};

}  // namespace sf::synth
