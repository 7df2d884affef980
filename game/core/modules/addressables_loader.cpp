/*
 * Keeps loaded assets in two maps under the same keys: handles has the load itself, request_frames
 * the frame it was last asked for. Request fills both, and a single-mode scene load passes the
 * current frame to ReleaseUnused, which prunes both. ResetCache makes the scene subscription, so
 * it has to run before that pruning can happen.
 */
#include "core/modules/addressables_loader.hpp"

#include "core/core_texts.hpp"
#include "engine/core/log.hpp"

namespace M_Addressables {

std::map<std::string, engine::AssetHandle> AddressablesLoader::handles;
std::map<std::string, int> AddressablesLoader::request_frames;
std::vector<std::string> AddressablesLoader::release_keys;
int AddressablesLoader::scene_loaded_subscription = 0;

bool AddressablesLoader::IsValid(const engine::AssetReference* reference)
{
    return reference != nullptr && reference->RuntimeKeyIsValid();
}

const engine::AssetHandle& AddressablesLoader::Request(const std::string& key, KeyLoader load)
{
    auto found = handles.find(key);
    // A failed handle that is still valid counts as a hit, so its error is not logged again. The
    // asset type is not part of the key: on a hit load is ignored and the first handle is
    // returned.
    if (found == handles.end() || !found->second.IsValid()) {
        engine::AssetHandle handle = load(key);
        if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
            engine::Log::Error(std::string(TQ::CoreTexts::kAssetNotLoaded) + key);
        }
        found = handles.insert_or_assign(key, std::move(handle)).first;
    }
    request_frames[key] = engine::Time::frame_count;
    return found->second;
}

void AddressablesLoader::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode mode)
{
    if (mode == engine::LoadSceneMode::Single) {
        ReleaseUnused(engine::Time::frame_count);
    }
}

void AddressablesLoader::ReleaseUnused(int frame)
{
    release_keys.clear();
    for (const auto& [key, requested] : request_frames) {
        // At frame 120 a key last requested in 119 is released, while one requested in 120 stays.
        if (requested < frame) {
            release_keys.push_back(key);
        }
    }
    // Keys are collected first because erasing from request_frames inside the loop over it would
    // invalidate its iterator.
    for (const std::string& key : release_keys) {
        const auto found = handles.find(key);
        if (found != handles.end()) {
            if (found->second.IsValid()) {
                engine::Addressables::Release(found->second);
            }
            handles.erase(found);
        }
        request_frames.erase(key);
    }
    release_keys.clear();
}

void AddressablesLoader::ReleaseAll()
{
    for (auto& [key, handle] : handles) {
        if (handle.IsValid()) {
            engine::Addressables::Release(handle);
        }
    }
    handles.clear();
    request_frames.clear();
}

void AddressablesLoader::ResetCache()
{
    handles.clear();
    request_frames.clear();
    release_keys.clear();
    engine::SceneManager::scene_loaded.Unsubscribe(scene_loaded_subscription);
    scene_loaded_subscription = engine::SceneManager::scene_loaded.Subscribe(&AddressablesLoader::OnSceneLoaded);
}

bool AddressablesLoader::IsCached(const std::string& key)
{
    return handles.contains(key);
}

int AddressablesLoader::CachedCount()
{
    return static_cast<int>(handles.size());
}

} // namespace M_Addressables
