#include "engine/assets/addressables.hpp"

#include <map>

#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"

namespace engine {

struct AssetHandle::State
{
    std::string key;
    std::type_index type = std::type_index(typeid(void));
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::shared_ptr<void> result;
    std::string error;
    bool released = false;
};

namespace {

struct Loaded
{
    std::shared_ptr<void> asset;
    int handles = 0;
};

std::map<std::type_index, Addressables::Loader>& Loaders()
{
    static std::map<std::type_index, Addressables::Loader> loaders = [] {
        std::map<std::type_index, Addressables::Loader> built;
        built[std::type_index(typeid(Template))] = [](std::string_view key, std::string& error) {
            auto original = Resources::LoadTemplate(key);
            if (!original) {
                error = "no template at '" + std::string(key) + "'";
            }
            return std::const_pointer_cast<void>(std::static_pointer_cast<const void>(original));
        };
        built[std::type_index(typeid(std::string))] = [](std::string_view key,
                                                          std::string& error) -> std::shared_ptr<void> {
            auto text = Resources::LoadText(key);
            if (!text) {
                error = "no text at '" + std::string(key) + "'";
                return nullptr;
            }
            return std::make_shared<std::string>(std::move(*text));
        };
        return built;
    }();
    return loaders;
}

std::map<std::pair<std::type_index, std::string>, Loaded>& LoadedAssets()
{
    static std::map<std::pair<std::type_index, std::string>, Loaded> loaded;
    return loaded;
}

const std::string& Empty()
{
    static const std::string empty;
    return empty;
}

} // namespace

bool AssetHandle::IsValid() const { return state_ && !state_->released; }
AsyncOperationStatus AssetHandle::Status() const { return state_ ? state_->status : AsyncOperationStatus::None; }
const std::string& AssetHandle::Key() const { return state_ ? state_->key : Empty(); }
const std::string& AssetHandle::Error() const { return state_ ? state_->error : Empty(); }
std::shared_ptr<void> AssetHandle::RawResult() const { return state_ ? state_->result : nullptr; }
std::type_index AssetHandle::ResultType() const { return state_ ? state_->type : std::type_index(typeid(void)); }

void Addressables::RegisterLoader(std::type_index type, Loader loader) { Loaders()[type] = std::move(loader); }

AssetHandle Addressables::Load(std::type_index type, std::string_view key)
{
    AssetHandle handle;
    handle.state_ = std::make_shared<AssetHandle::State>();
    auto& state = *handle.state_;
    state.key = std::string(key);
    state.type = type;

    auto& loaded = LoadedAssets()[{type, state.key}];
    if (!loaded.asset) {
        const auto loader = Loaders().find(type);
        if (loader == Loaders().end()) {
            state.error = "no loader for the asset type of '" + state.key + "'";
        } else if (key.empty()) {
            state.error = "empty asset key";
        } else {
            loaded.asset = loader->second(key, state.error);
        }
    }
    if (!loaded.asset) {
        if (loaded.handles == 0) {
            LoadedAssets().erase({type, state.key});
        }
        state.status = AsyncOperationStatus::Failed;
        return handle;
    }
    ++loaded.handles;
    state.result = loaded.asset;
    state.status = AsyncOperationStatus::Succeeded;
    return handle;
}

void Addressables::Release(AssetHandle& handle)
{
    if (!handle.IsValid()) {
        return;
    }
    auto& state = *handle.state_;
    state.released = true;
    if (state.status == AsyncOperationStatus::Succeeded) {
        const auto it = LoadedAssets().find({state.type, state.key});
        if (it != LoadedAssets().end() && --it->second.handles <= 0) {
            LoadedAssets().erase(it);
        }
    }
    state.result.reset();
}

int Addressables::LoadedCount() { return static_cast<int>(LoadedAssets().size()); }

void Addressables::Reset() { LoadedAssets().clear(); }

} // namespace engine
