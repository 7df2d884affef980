#pragma once
// Scenes: named sets of root objects, loaded singly (replacing the others) or additively, at once or
// asynchronously. Where a named scene's objects come from is a SceneSource (content files, set up by
// engine/assets) or a builder registered in code.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"

namespace engine {

class Object;

enum class LoadSceneMode
{
    Single,
    Additive
};

class Scene
{
public:
    Scene(std::string name, int build_index, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return build_index_; }
    // unique for the run; a scene loaded twice gets two handles
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }

    const std::vector<std::unique_ptr<Object>>& Roots() const { return roots_; }
    std::vector<Object*> GetRootObjects() const;
    int RootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class Object;
    friend class Transform;
    friend class SceneManager;
    friend struct SceneAccess;

    std::string name_;
    int build_index_ = -1;
    int handle_ = 0;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Object>> roots_;
};

// An asynchronous load or unload. The loop advances it at the end of each frame.
class AsyncOperation
{
public:
    // 0..1; a load stops at 0.9 while its activation is held back
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    // false holds a prepared scene back from activating
    bool allow_scene_activation = true;
    // whether the operation succeeded (a scene that does not exist fails)
    bool Succeeded() const { return succeeded_; }
    const std::string& SceneName() const { return scene_name_; }
    Signal<AsyncOperation&> completed;

private:
    friend class SceneManager;
    friend struct SceneAccess;
    enum class Kind
    {
        Load,
        Unload
    };
    Kind kind_ = Kind::Load;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    std::string scene_name_;
    int scene_handle_ = 0;
    float progress_ = 0.0f;
    bool done_ = false;
    bool succeeded_ = false;
    bool prepared_ = false;
    // its scene is being made (a cancel from a callback of the scenes it replaces comes too late)
    bool activating_ = false;
    std::shared_ptr<void> prepared_data_;
};

// Where the objects of a named scene come from. Prepare does the reading (it may fail with an error text);
// Populate creates the objects into the new scene from what Prepare returned.
class SceneSource
{
public:
    virtual ~SceneSource() = default;
    virtual bool Exists(std::string_view name) const = 0;
    virtual std::shared_ptr<void> Prepare(std::string_view name, std::string& error) = 0;
    virtual bool Populate(Scene& scene, const std::shared_ptr<void>& prepared, std::string& error) = 0;
};

class SceneManager
{
public:
    // build settings: the scene list, its order giving the build indices
    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& BuildList() { return build_list_; }
    static int BuildIndexOf(std::string_view name);
    static int SceneCountInBuildSettings() { return static_cast<int>(build_list_.size()); }

    // A scene made by code (tests, generated scenes); it takes precedence over the source.
    static void RegisterBuilder(std::string name, std::function<void(Scene&)> builder);
    static void SetSource(std::shared_ptr<SceneSource> source);
    static bool Exists(std::string_view name);

    // Loads at the end of the current frame (at once outside the frame loop). Returns false when the
    // scene is unknown, with an error in the log.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);
    // Drops an asynchronous load that has not made its scene yet (held back, preparing, or waiting behind
    // another): it ends as done and not succeeded, without its completed notification, and no longer holds the
    // operations behind it. The owner of a load calls it when it goes away (a loading scene replaced by another, a
    // world tile whose world is left). A load that is done, or whose scene is being made right now, is left as it
    // is.
    static void CancelLoad(const std::shared_ptr<AsyncOperation>& operation);

    static Scene* GetActiveScene() { return active_; }
    static bool SetActiveScene(Scene* scene);
    // loaded scenes (the kept-across-loads scene is not one of them)
    static int SceneCount() { return static_cast<int>(scenes_.size()); }
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetSceneByHandle(int handle);
    // loaded scenes followed by the kept-across-loads scene, when it has objects
    static std::vector<Scene*> AllScenes();

    // Moves a root object (or the root of the object's tree) into the scene that outlives loads.
    static void DontDestroyOnLoad(Object* object);
    static Scene& PersistentScene();

    // A scene the game has not loaded yet is made on demand for objects created before any load.
    static Scene& EnsureActiveScene();

    // start-up hooks run once, before the first scene
    static void AddStartupHook(std::function<void()> hook);
    static void RunStartupHooks();

    // (scene, mode)
    static Signal<Scene&, LoadSceneMode> scene_loaded;
    static Signal<Scene&> scene_unloaded;
    // (previous, new); previous may be null
    static Signal<Scene*, Scene*> active_scene_changed;

    // Called by the loop at the end of every frame: pending loads, unloads and asynchronous steps.
    static void ProcessPending();
    // Unloads everything (the persistent scene too) and forgets builders, source and hooks; for tests.
    static void Reset();

private:
    static bool LoadNow(std::string_view name, LoadSceneMode mode, const std::shared_ptr<void>& prepared);
    static void UnloadNow(Scene& scene);
    static void StepOperation(AsyncOperation& op);
    // Loads asked while scenes change (by the callbacks of the objects being made or torn down) wait for the
    // change to end, then run in the order they were asked.
    static void BeginSceneChange();
    static void EndSceneChange();
    static void RunPendingLoads();

    static std::vector<std::string> build_list_;
    static std::vector<std::unique_ptr<Scene>> scenes_;
    static std::unique_ptr<Scene> persistent_;
    static Scene* active_;
    static std::vector<std::shared_ptr<AsyncOperation>> operations_;
    struct PendingLoad
    {
        std::string name;
        LoadSceneMode mode;
    };
    static std::vector<PendingLoad> pending_loads_;
};

} // namespace engine
