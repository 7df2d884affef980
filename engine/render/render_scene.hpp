#pragma once
// What the draw pass walks: the enabled cameras, renderers, lights, LOD groups and skies in the order they were
// enabled.
// Internal to engine/render (and the modules that add renderer kinds); game code does not include it.

#include <vector>

namespace engine {

class Camera;
class Light;
class LODGroup;
class Renderer;
class Sky;

namespace detail {

struct RenderScene
{
    std::vector<Camera*> cameras;
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
    std::vector<LODGroup*> lod_groups;
    std::vector<Sky*> skies;
};

RenderScene& Scene();

template <class T> void AddUnique(std::vector<T*>& list, T* item)
{
    for (T* existing : list) {
        if (existing == item) {
            return;
        }
    }
    list.push_back(item);
}

template <class T> void RemoveItem(std::vector<T*>& list, T* item)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == item) {
            list.erase(it);
            return;
        }
    }
}

} // namespace detail
} // namespace engine
