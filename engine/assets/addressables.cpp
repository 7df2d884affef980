/*
 * Loads assets by type and key, delivers them in a later frame and shares one copy among the
 * handles that asked for it. Load only queues a state; a hook in the input phase calls
 * CompletePending, which passes states from earlier frames to Complete, and WaitForCompletion
 * takes the same path at once. Complete fills the state from the cache or a registered loader and
 * then calls the listeners. Each successful handle counts once in the cache, and Release gives
 * that count back. The queue, cache and loader table are unguarded statics, so calls must come
 * from one thread.
 */
#include "engine/assets/addressables.hpp"

#include <map>
#include <vector>

#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/time.hpp"

namespace engine {

// Shared by copies of a handle, so completing or releasing through one copy shows in the others.
struct AssetHandle::State
{
    std::string key;
    std::type_index type = std::type_index(typeid(void));
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::shared_ptr<void> result;
    std::string error;
    bool released = false;
    // the frame in which the load was asked for; it completes in a later one
    int request_frame = 0;
    std::vector<std::pair<int, AssetHandle::CompletedListener>> listeners;
    // Ids start at 1 because AddCompleted returns 0 when it stored no listener.
    int next_listener = 1;
};

namespace {

// A cached asset with the number of successful, unreleased loads that hold it.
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
            // Constness is dropped only to fit the common result type; the asset is still the
            // shared original, not a copy. A null template stays null through both casts.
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

// loads waiting for their frame, in the order they were asked for
std::vector<std::shared_ptr<AssetHandle::State>>& Pending()
{
    static std::vector<std::shared_ptr<AssetHandle::State>> pending;
    return pending;
}

void ForgetPending(const AssetHandle::State* state)
{
    std::erase_if(Pending(), [state](const auto& p) { return p.get() == state; });
}

const std::string& Empty()
{
    static const std::string empty;
    return empty;
}

} // namespace

// Says nothing about success: a pending or failed handle is valid too, until it is released.
bool AssetHandle::IsValid() const { return state_ && !state_->released; }
AsyncOperationStatus AssetHandle::Status() const { return state_ ? state_->status : AsyncOperationStatus::None; }
const std::string& AssetHandle::Key() const { return state_ ? state_->key : Empty(); }
const std::string& AssetHandle::Error() const { return state_ ? state_->error : Empty(); }
std::shared_ptr<void> AssetHandle::RawResult() const { return state_ ? state_->result : nullptr; }
std::type_index AssetHandle::ResultType() const { return state_ ? state_->type : std::type_index(typeid(void)); }

// Loads on the spot, with listeners called before it returns. The state leaves the queue first, so
// the hook does not meet it again.
void AssetHandle::WaitForCompletion() const
{
    if (!IsValid() || state_->status != AsyncOperationStatus::None) {
        return;
    }
    ForgetPending(state_.get());
    Addressables::Complete(state_);
}

int AssetHandle::AddCompleted(CompletedListener listener) const
{
    if (!IsValid() || !listener) {
        return 0;
    }
    // A listener added after completion, failure included, runs immediately and has nothing to
    // remove later.
    if (state_->status != AsyncOperationStatus::None) {
        listener(*this);
        return 0;
    }
    const int id = state_->next_listener++;
    state_->listeners.emplace_back(id, std::move(listener));
    return id;
}

void AssetHandle::RemoveCompleted(int id) const
{
    if (state_) {
        std::erase_if(state_->listeners, [id](const auto& l) { return l.first == id; });
    }
}

void Addressables::RegisterLoader(std::type_index type, Loader loader) { Loaders()[type] = std::move(loader); }

// Never fails itself: an empty key or a type without a loader shows up as an error on completion.
// The static makes the first call, and no later one, install the hook.
AssetHandle Addressables::Load(std::type_index type, std::string_view key)
{
    static const bool hooked = [] {
        Loop::AddHook(FramePhase::Input, [] { Addressables::CompletePending(); });
        return true;
    }();
    (void)hooked;
    AssetHandle handle;
    handle.state_ = std::make_shared<AssetHandle::State>();
    handle.state_->key = std::string(key);
    handle.state_->type = type;
    handle.state_->request_frame = Time::frame_count;
    Pending().push_back(handle.state_);
    return handle;
}

void Addressables::Complete(const std::shared_ptr<AssetHandle::State>& shared)
{
    AssetHandle::State& state = *shared;
    if (state.released || state.status != AsyncOperationStatus::None) {
        return;
    }
    // Indexing creates an empty entry for a new key, which the failure branch erases again.
    // Failures are therefore not cached, and a later load of the key calls the loader anew.
    auto& loaded = LoadedAssets()[{state.type, state.key}];
    if (!loaded.asset) {
        const auto loader = Loaders().find(state.type);
        if (loader == Loaders().end()) {
            state.error = "no loader for the asset type of '" + state.key + "'";
        } else if (state.key.empty()) {
            state.error = "empty asset key";
        } else {
            loaded.asset = loader->second(state.key, state.error);
        }
    }
    if (!loaded.asset) {
        if (loaded.handles == 0) {
            LoadedAssets().erase({state.type, state.key});
        }
        state.status = AsyncOperationStatus::Failed;
    } else {
        // Only successes are counted, which is why Release lowers the count only for them.
        ++loaded.handles;
        state.result = loaded.asset;
        state.status = AsyncOperationStatus::Succeeded;
    }
    // the listeners run once; one of them may release the handle, which silences the rest
    auto listeners = std::move(state.listeners);
    // Listeners run from the moved list, so one that changes the state's own list cannot disturb
    // the loop.
    state.listeners.clear();
    AssetHandle handle;
    // This copy also keeps the state alive if a listener drops the caller's last handle.
    handle.state_ = shared;
    for (auto& [id, listener] : listeners) {
        if (state.released) {
            break;
        }
        listener(handle);
    }
}

void Addressables::CompletePending()
{
    // loads asked for in this very frame (by a listener, say) wait for the next one
    std::vector<std::shared_ptr<AssetHandle::State>> due;
    std::vector<std::shared_ptr<AssetHandle::State>> waiting;
    for (auto& state : Pending()) {
        (state->request_frame != Time::frame_count ? due : waiting).push_back(std::move(state));
    }
    // The queue is put back before any load completes, so a listener may call Load safely. A load
    // asked for in frame 7 waits through that frame and completes once the count differs.
    Pending() = std::move(waiting);
    for (const auto& state : due) {
        Complete(state);
    }
}

int Addressables::PendingCount() { return static_cast<int>(Pending().size()); }

void Addressables::Release(AssetHandle& handle)
{
    if (!handle.IsValid()) {
        return;
    }
    auto& state = *handle.state_;
    // Marked first, so a second release through a copy does nothing and the count drops only once.
    // With two loads of one key, the first release leaves the asset cached and the second erases
    // it.
    state.released = true;
    state.listeners.clear();
    ForgetPending(&state);
    if (state.status == AsyncOperationStatus::Succeeded) {
        const auto it = LoadedAssets().find({state.type, state.key});
        // The entry can be gone already, because Reset empties the cache while finished handles
        // live on.
        if (it != LoadedAssets().end() && --it->second.handles <= 0) {
            LoadedAssets().erase(it);
        }
    }
    state.result.reset();
}

int Addressables::LoadedCount() { return static_cast<int>(LoadedAssets().size()); }

// Pending handles become invalid and their listeners never run. Finished handles keep their
// results, and registered loaders stay.
void Addressables::Reset()
{
    for (const auto& state : Pending()) {
        state->released = true;
        state->listeners.clear();
    }
    Pending().clear();
    LoadedAssets().clear();
}

} // namespace engine
