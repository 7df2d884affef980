#pragma once
// M_Addressables::AddressablesLoader: synchronous loading of asset references through the engine's addressable
// assets, cached by key with the frame of the latest request. A single-mode scene load releases every asset that
// was not requested in that very frame, so memory holds what the current scene uses; additive loads (world tiles,
// building interiors) release nothing. A failed load is logged once and stays cached as failed, answering none
// without a new load until it is released. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/addressables.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace M_Addressables {

class AddressablesLoader
{
public:
    // the reference exists and its runtime key is valid
    static bool IsValid(const engine::AssetReference* reference);
    static bool IsValid(const engine::AssetReference& reference) { return IsValid(&reference); }

    // the asset as a T, or null (invalid reference, failed load, asset of another type)
    template <class T> static std::shared_ptr<T> LoadSync(const engine::AssetReference* reference);
    template <class T> static std::shared_ptr<T> LoadSync(const engine::AssetReference& reference)
    {
        return LoadSync<T>(&reference);
    }

    // single-mode loads release what was not requested in the current frame
    static void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    // releases and forgets every key whose latest request is older than the frame
    static void ReleaseUnused(int frame);
    static void ReleaseAll();
    // empties the cache without releasing and subscribes OnSceneLoaded exactly once; a start-up hook
    static void ResetCache();

    // cache state (tests and tools)
    static bool IsCached(const std::string& key);
    static int CachedCount();

private:
    // the cached handle of the key, loading it as the type when none is cached or the cached one is invalid
    using KeyLoader = engine::AssetHandle (*)(const std::string& key);
    static const engine::AssetHandle& Request(const std::string& key, KeyLoader load);
    template <class T> static engine::AssetHandle LoadKey(const std::string& key)
    {
        engine::AssetHandle handle = engine::Addressables::LoadAssetAsync<T>(key);
        handle.WaitForCompletion();
        return handle;
    }

    static std::map<std::string, engine::AssetHandle> handles;
    static std::map<std::string, int> request_frames;
    static std::vector<std::string> release_keys;
    static int scene_loaded_subscription;
};

template <class T> std::shared_ptr<T> AddressablesLoader::LoadSync(const engine::AssetReference* reference)
{
    if (!IsValid(reference)) {
        return nullptr;
    }
    const engine::AssetHandle& handle = Request(reference->key, &LoadKey<T>);
    if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
        return nullptr;
    }
    return handle.Result<T>();
}

} // namespace M_Addressables
