#pragma once
// The clean-up between scenes: armed by a start-up hook before the first scene, it uses the opening of the loading
// scene to drop every reference the previous scene left behind (the statics of per-scene singletons whose objects
// are gone, the cached catalogue and sound tables, the template caches by name) and to unload the assets nothing
// uses any more; after an additive scene (a world tile, a building interior) is unloaded it defers the same
// unloading. Static; its state lives for the whole run.

#include "engine/core/ref.hpp"

namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

namespace TQ {

class SceneCleanup
{
public:
    // an unload runs no sooner than this many seconds after it was requested
    static constexpr float REQUEST_DELAY = 5.0f;
    // and no sooner than this many seconds after the previous one (the per-frame check only)
    static constexpr float MIN_INTERVAL = 60.0f;

    static inline bool unload_requested = false;
    // seconds of real time since the application started
    static inline float unload_request_time = 0.0f;
    static inline float last_unload_time = 0.0f;

    // the start-up hook: (re)subscribes to the scene notifications once and clears the state
    static void Init();
    // the deferred unload check; the hub calls it every frame
    static void UpdateRequest();
    // runs a requested unload at once (a window that opens calls it)
    static void UnloadUnusedAssetsIfRequested();
    static void RequestUnloadUnusedAssets();
    // empties the template caches and unloads the assets nothing references
    static void UnloadUnusedAssets();

    // the reference set to null when the object it names no longer exists
    template <class T> static void ClearIfDestroyed(engine::Ref<T>& reference)
    {
        if (!reference.IsUnset() && reference.Get() == nullptr) {
            reference = nullptr;
        }
    }

private:
    static void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    static void OnSceneUnloaded(engine::Scene& scene);
    // the opening of the loading scene
    static void Clean();
    static void ClearDestroyedSingletons();
    static float Now();

    static inline int loaded_subscription = 0;
    static inline int unloaded_subscription = 0;
};

} // namespace TQ
