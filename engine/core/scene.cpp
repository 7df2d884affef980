/*
 * Changes the set of loaded scenes and tells listeners about it. Direct loads go through LoadNow,
 * at once or from a queue; asynchronous loads and unloads wait in operations_ until ProcessPending
 * steps them, and end in LoadNow or UnloadNow. Both raise scene_change_depth while they work, so
 * loads requested by callbacks queue up instead of altering scenes_ halfway through a change.
 * While a scene is being filled, populating directs newly created objects to it, whichever scene
 * is active.
 */
#include "engine/core/scene.hpp"

#include <algorithm>
#include <map>

#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"

namespace engine {

namespace {

// Function-local, so it is built on first use and can be filled during static initialization. The
// transparent comparator lets count and find take a string_view without building a string.
std::map<std::string, std::function<void(Scene&)>, std::less<>>& Builders()
{
    static std::map<std::string, std::function<void(Scene&)>, std::less<>> builders;
    return builders;
}

std::shared_ptr<SceneSource>& Source()
{
    static std::shared_ptr<SceneSource> source;
    return source;
}

std::vector<std::function<void()>>& StartupHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

bool startup_hooks_ran = false;
// the scene whose objects are being made; objects created without a scene go there meanwhile
Scene* populating = nullptr;
// Starts at 1 because 0 stands for "no such scene" in an unload operation and -1 belongs to the
// persistent scene. Reset does not rewind it, so handles stay unique across resets.
int next_scene_handle = 1;
// how many scene loads and unloads are under way (they nest when a callback asks for one)
int scene_change_depth = 0;

} // namespace

std::vector<std::string> SceneManager::build_list_;
// In load order; when the active scene is unloaded, the front one takes over. Growth moves only
// the unique_ptrs, so a Scene& stays valid until its scene is unloaded.
std::vector<std::unique_ptr<Scene>> SceneManager::scenes_;
std::unique_ptr<Scene> SceneManager::persistent_;
Scene* SceneManager::active_ = nullptr;
// A queue: only the front operation is stepped, and the rest wait behind it.
std::vector<std::shared_ptr<AsyncOperation>> SceneManager::operations_;
std::vector<SceneManager::PendingLoad> SceneManager::pending_loads_;
Signal<Scene&, LoadSceneMode> SceneManager::scene_loaded;
Signal<Scene&> SceneManager::scene_unloaded;
Signal<Scene*, Scene*> SceneManager::active_scene_changed;

Scene::Scene(std::string name, int build_index, int handle)
    : name_(std::move(name)), build_index_(build_index), handle_(handle)
{
}

Scene::~Scene()
{
    // objects still here (a reset) are torn down with their callbacks
    while (!roots_.empty()) {
        detail::TearDownObjectNow(*roots_.front());
    }
}

// A snapshot of borrowed pointers: the list itself does not follow later changes to the roots, and
// the scene keeps ownership.
std::vector<Object*> Scene::GetRootObjects() const
{
    std::vector<Object*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) {
        out.push_back(r.get());
    }
    return out;
}

void SceneManager::SetBuildList(std::vector<std::string> names) { build_list_ = std::move(names); }

// The first match wins when a name is listed twice; -1 means it is not in the list. With {"Menu",
// "Town"}, "Town" gives 1.
int SceneManager::BuildIndexOf(std::string_view name)
{
    for (std::size_t i = 0; i < build_list_.size(); ++i) {
        if (build_list_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SceneManager::RegisterBuilder(std::string name, std::function<void(Scene&)> builder)
{
    Builders()[std::move(name)] = std::move(builder);
}

void SceneManager::SetSource(std::shared_ptr<SceneSource> source) { Source() = std::move(source); }

bool SceneManager::Exists(std::string_view name)
{
    return Builders().count(name) > 0 || (Source() && Source()->Exists(name));
}

// True means loaded or merely queued. A queued load reports a later failure only in the log, since
// RunPendingLoads drops the result of LoadNow.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    if (!Exists(name)) {
        Log::Error("SceneManager: scene '" + std::string(name) + "' is neither in the content nor registered");
        return false;
    }
    if (Loop::InFrame() || scene_change_depth > 0) {
        pending_loads_.push_back({std::string(name), mode});
        return true;
    }
    return LoadNow(name, mode, nullptr);
}

// Only queues the request, without checking the name. An unknown scene shows up when StepOperation
// prepares it, as an operation that is done but not succeeded.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::Load;
    op->mode_ = mode;
    op->scene_name_ = std::string(name);
    operations_.push_back(op);
    return op;
}

// The target is fixed now, by handle rather than pointer, because the scene may be gone when the
// step runs. If two scenes share the name, the one loaded first is meant. With none found the
// handle is 0, which matches nothing, so the step warns and fails.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name)
{
    Scene* scene = GetSceneByName(name);
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = AsyncOperation::Kind::Unload;
    op->scene_name_ = std::string(name);
    op->scene_handle_ = scene ? scene->Handle() : 0;
    operations_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene)
{
    auto op = UnloadSceneAsync(scene.Name());
    // The name lookup may have found another scene of the same name; the handle picks exactly this
    // one.
    op->scene_handle_ = scene.Handle();
    return op;
}

void SceneManager::CancelLoad(const std::shared_ptr<AsyncOperation>& operation)
{
    if (!operation || operation->kind_ != AsyncOperation::Kind::Load || operation->done_ || operation->activating_) {
        return;
    }
    std::erase(operations_, operation);
    operation->prepared_data_.reset();
    operation->done_ = true;
    operation->succeeded_ = false;
}

bool SceneManager::SetActiveScene(Scene* scene)
{
    // UnloadNow clears loaded_ before tearing anything down, so a callback cannot make a scene
    // active again while it is going away.
    if (scene == nullptr || !scene->IsLoaded() || scene == persistent_.get()) {
        return false;
    }
    if (scene == active_) {
        return true;
    }
    Scene* previous = active_;
    // Assigned before the signal, so listeners that ask for the active scene already get the new
    // one.
    active_ = scene;
    active_scene_changed(previous, scene);
    return true;
}

Scene* SceneManager::GetSceneAt(int index)
{
    if (index < 0 || index >= SceneCount()) {
        return nullptr;
    }
    return scenes_[static_cast<std::size_t>(index)].get();
}

Scene* SceneManager::GetSceneByName(std::string_view name)
{
    for (const auto& s : scenes_) {
        if (s->Name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByHandle(int handle)
{
    for (const auto& s : scenes_) {
        if (s->Handle() == handle) {
            return s.get();
        }
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::AllScenes()
{
    std::vector<Scene*> out;
    out.reserve(scenes_.size() + 1);
    for (const auto& s : scenes_) {
        out.push_back(s.get());
    }
    if (persistent_ && !persistent_->roots_.empty()) {
        out.push_back(persistent_.get());
    }
    return out;
}

// Made on first use and kept outside scenes_, which is why a Single load, SceneCount and the
// lookups by name or handle pass it by.
Scene& SceneManager::PersistentScene()
{
    if (!persistent_) {
        persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, -1);
        persistent_->loaded_ = true;
    }
    return *persistent_;
}

void SceneManager::DontDestroyOnLoad(Object* object)
{
    if (object == nullptr) {
        return;
    }
    Object* root = &object->transform.Root().GetObject();
    Scene& persistent = PersistentScene();
    Scene* from = root->GetScene();
    if (from == &persistent || from == nullptr) {
        return;
    }
    auto& roots = from->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [root](const auto& p) { return p.get() == root; });
    if (it == roots.end()) {
        return;
    }
    // Only ownership moves: the object keeps its address and is not torn down. The emptied entry
    // is then erased, and the whole tree is told its new scene.
    persistent.roots_.push_back(std::move(*it));
    roots.erase(it);
    root->SetSceneRecursive(&persistent);
}

Scene& SceneManager::EnsureActiveScene()
{
    // Comes before the active scene so that an additive load puts its objects into the scene being
    // made, not into the one that stays active.
    if (populating != nullptr) {
        return *populating;
    }
    if (active_ == nullptr) {
        scenes_.push_back(std::make_unique<Scene>("Untitled", -1, next_scene_handle++));
        scenes_.back()->loaded_ = true;
        active_ = scenes_.back().get();
    }
    return *active_;
}

void SceneManager::AddStartupHook(std::function<void()> hook) { StartupHooks().push_back(std::move(hook)); }

void SceneManager::RunStartupHooks()
{
    if (startup_hooks_ran) {
        return;
    }
    // Set before the hooks run, so a hook that leads back here does not start them all again.
    startup_hooks_ran = true;
    for (const auto& hook : StartupHooks()) {
        hook();
    }
}

// Everything that can refuse the load comes before BeginSceneChange, so a missing scene or failed
// Prepare leaves the current scenes untouched. Data prepared earlier by an asynchronous load is
// used as it is; a null pointer makes a source scene prepare here.
bool SceneManager::LoadNow(std::string_view name, LoadSceneMode mode, const std::shared_ptr<void>& prepared_in)
{
    const auto builder = Builders().find(name);
    const bool built = builder != Builders().end();
    std::shared_ptr<void> prepared = prepared_in;
    std::string error;
    if (!built) {
        if (!Source() || !Source()->Exists(name)) {
            Log::Error("SceneManager: scene '" + std::string(name) + "' is neither in the content nor registered");
            return false;
        }
        if (!prepared) {
            prepared = Source()->Prepare(name, error);
            if (!prepared) {
                Log::Error("SceneManager: scene '" + std::string(name) + "' cannot be loaded: " + error);
                return false;
            }
        }
    }

    BeginSceneChange();
    Scene* previous_active = active_;
    if (mode == LoadSceneMode::Single) {
        active_ = nullptr; // no hand-over between the scenes being replaced
        while (!scenes_.empty()) {
            UnloadNow(*scenes_.front());
        }
        previous_active = nullptr; // it is gone
        active_ = nullptr;
    }

    // Listed and marked loaded before it has objects, so code running while it is filled can
    // already find it by name or handle.
    scenes_.push_back(std::make_unique<Scene>(std::string(name), BuildIndexOf(name), next_scene_handle++));
    Scene& scene = *scenes_.back();
    scene.loaded_ = true;
    if (mode == LoadSceneMode::Single || active_ == nullptr) {
        active_ = &scene;
    }
    {
        CreationBatch batch;
        populating = &scene;
        if (built) {
            builder->second(scene);
        } else if (!Source()->Populate(scene, prepared, error)) {
            // A failed Populate does not undo the load: the scene stays with whatever was created,
            // the signals still go out and the result is true.
            Log::Error("SceneManager: scene '" + std::string(name) + "' is incomplete: " + error);
        }
        populating = nullptr;
    }
    // An additive load beside an active scene normally skips this. After a Single load the
    // previous scene is reported as null, since it no longer exists.
    if (active_ == &scene) {
        active_scene_changed(previous_active, &scene);
    }
    scene_loaded(scene, mode);
    EndSceneChange();
    return true;
}

void SceneManager::BeginSceneChange() { ++scene_change_depth; }

// Only the outermost change releases the queue. A Single load raises the depth to 1, each unload
// inside it goes to 2 and back to 1, and the load's own end reaches 0. Within a frame the queue is
// left for ProcessPending.
void SceneManager::EndSceneChange()
{
    if (--scene_change_depth == 0 && !Loop::InFrame()) {
        RunPendingLoads();
    }
}

void SceneManager::RunPendingLoads()
{
    // one at a time: a load may ask for more, which queue behind the ones already asked
    while (!pending_loads_.empty()) {
        // Copied and removed before loading, because LoadNow may append to the vector and, on
        // ending, enter this function again; the same entry must not be found twice.
        const PendingLoad load = pending_loads_.front();
        pending_loads_.erase(pending_loads_.begin());
        LoadNow(load.name, load.mode, nullptr);
    }
}

void SceneManager::UnloadNow(Scene& scene)
{
    BeginSceneChange();
    scene.loaded_ = false;
    while (!scene.roots_.empty()) {
        detail::TearDownObjectNow(*scene.roots_.front());
    }
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&scene](const auto& p) { return p.get() == &scene; });
    // Keeps the scene alive after it leaves scenes_, so scene_unloaded listeners get a valid
    // reference while lookups no longer find it. It is destroyed on return.
    std::unique_ptr<Scene> doomed;
    if (it != scenes_.end()) {
        doomed = std::move(*it);
        scenes_.erase(it);
    }
    const bool was_active = active_ == &scene;
    if (was_active) {
        active_ = nullptr;
    }
    scene_unloaded(scene);
    if (was_active && !scenes_.empty()) {
        // the next loaded scene takes over, as when the active one is unloaded on its own
        active_ = scenes_.front().get();
        active_scene_changed(nullptr, active_);
    }
    EndSceneChange();
}

// Does one step. An unload finishes in a single call; a load needs one call to prepare (progress
// 0.9) and a later one to activate (1.0), and stays at 0.9 while activation is held back.
void SceneManager::StepOperation(AsyncOperation& op)
{
    if (op.kind_ == AsyncOperation::Kind::Unload) {
        Scene* scene = GetSceneByHandle(op.scene_handle_);
        if (scene == nullptr) {
            Log::Warning("SceneManager: cannot unload scene '" + op.scene_name_ + "': it is not loaded");
        } else {
            UnloadNow(*scene);
        }
        op.succeeded_ = scene != nullptr;
        op.progress_ = 1.0f;
        op.done_ = true;
        op.completed(op);
        return;
    }
    if (!op.prepared_) {
        std::string error;
        // A scene with a builder has nothing to read, so it counts as prepared with null data.
        if (Builders().count(op.scene_name_) == 0) {
            if (!Source() || !Source()->Exists(op.scene_name_)) {
                error = "it is neither in the content nor registered";
            } else {
                op.prepared_data_ = Source()->Prepare(op.scene_name_, error);
            }
            if (!op.prepared_data_) {
                Log::Error("SceneManager: scene '" + op.scene_name_ + "' cannot be loaded: " + error);
                op.progress_ = 1.0f;
                op.done_ = true;
                op.succeeded_ = false;
                op.completed(op);
                return;
            }
        }
        op.prepared_ = true;
        op.progress_ = 0.9f;
        return; // activation comes in a later frame at the earliest
    }
    if (!op.allow_scene_activation) {
        return;
    }
    // Makes CancelLoad refuse this operation while callbacks of the replaced or new scene run.
    op.activating_ = true;
    op.succeeded_ = LoadNow(op.scene_name_, op.mode_, op.prepared_data_);
    op.activating_ = false;
    op.prepared_data_.reset();
    op.progress_ = 1.0f;
    op.done_ = true;
    op.completed(op);
}

void SceneManager::ProcessPending()
{
    RunPendingLoads();
    // operations run in the order they were asked for; one held back holds the ones behind it
    while (!operations_.empty()) {
        // A shared copy, so the operation outlives its removal from the queue by a callback.
        auto op = operations_.front();
        // Tells a finished activation from a failed preparation. After an activation or an unload
        // the loop goes on, so the next load may already prepare in this same frame.
        const bool was_prepared = op->prepared_;
        StepOperation(*op);
        if (!op->done_) {
            break;
        }
        // by identity: the callbacks of a scene change may have cancelled other operations meanwhile
        std::erase(operations_, op);
        if (!was_prepared && op->kind_ == AsyncOperation::Kind::Load) {
            break; // a failed preparation: the next one waits for the next frame
        }
    }
}

void SceneManager::Reset()
{
    operations_.clear();
    pending_loads_.clear();
    // held open so that no load asked by a destroyed callback runs; a destroyed callback may also make objects
    // (in a new scene once none is active), so this goes on until nothing is left
    BeginSceneChange();
    while (!scenes_.empty() || (persistent_ && !persistent_->roots_.empty())) {
        while (!scenes_.empty()) {
            UnloadNow(*scenes_.front());
        }
        while (persistent_ && !persistent_->roots_.empty()) {
            detail::TearDownObjectNow(*persistent_->roots_.front());
        }
    }
    persistent_.reset();
    // Drops the loads that callbacks asked for during the teardown above.
    pending_loads_.clear();
    --scene_change_depth;
    active_ = nullptr;
    build_list_.clear();
    Builders().clear();
    Source().reset();
    StartupHooks().clear();
    startup_hooks_ran = false;
    // Listeners are removed last, so they still hear of the scenes unloaded above.
    scene_loaded.Clear();
    scene_unloaded.Clear();
    active_scene_changed.Clear();
}

} // namespace engine
