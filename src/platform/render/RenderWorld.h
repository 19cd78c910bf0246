#pragma once

#include <algorithm>
#include <vector>

namespace sf {

class MeshRenderer;
class ModelRenderer;
class SpriteRenderer;
class ParticleSystem;
class TrailRenderer;

// The drawable components that are active and enabled right now. Components join in OnEnable and
// leave in OnDisable, so drawing never walks the scene and templates (never enabled) never show.
class RenderWorld {
public:
    static std::vector<MeshRenderer*>& meshes() { return meshes_; }
    static std::vector<ModelRenderer*>& models() { return models_; }
    static std::vector<SpriteRenderer*>& sprites() { return sprites_; }
    static std::vector<ParticleSystem*>& particles() { return particles_; }
    static std::vector<TrailRenderer*>& trails() { return trails_; }

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    // Order does not matter to drawing, so removal swaps with the last.
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    }

private:
    static std::vector<MeshRenderer*> meshes_;
    static std::vector<ModelRenderer*> models_;
    static std::vector<SpriteRenderer*> sprites_;
    static std::vector<ParticleSystem*> particles_;
    static std::vector<TrailRenderer*> trails_;
};

}  // namespace sf
