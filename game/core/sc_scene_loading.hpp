#pragma once
// One world tile: the detail of a world scene is cut into tiles, each a scene of its own that is loaded additively
// when the main camera comes near and unloaded when it goes away, while a low-detail copy in the world scene shows
// the tile from afar. Only the camera's x and z count. Per scene (the world scene carries one per tile).

#include <memory>
#include <string>

#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class AsyncOperation;
class Camera;
} // namespace engine

namespace TQ {

class SC_Scene_Loading : public engine::Component
{
    KV_COMPONENT(SC_Scene_Loading, engine::Component)

public:
    // show and hide the high-detail root HP of the world scene instead of loading a scene
    bool test_mode = false;
    // the tile's scene, loaded additively ("SC_" + the name of the tile's high-detail root)
    std::string scene_name;
    // the tile's size along world x (first) and z (second)
    engine::Vector2 width = engine::Vector2(100.0f, 100.0f);
    // the tile centre's offset along x and z from the component's position
    engine::Vector2 offset = engine::Vector2(0.0f, 0.0f);
    // first: the margin around the tile inside which it loads; second: the margin outside which it unloads
    engine::Vector2 load_distance = engine::Vector2(100.0f, 200.0f);
    // the high-detail root used in test mode; optional
    engine::Ref<engine::Object> HP;
    // the low-detail copy; optional
    engine::Ref<engine::Object> LOD;
    // the height above the component at which an editor draws the tile's outline
    int gizmos_offset = 0;
    // the tile is loaded or loading
    bool loaded = false;
    // the additive load in progress or done
    std::shared_ptr<engine::AsyncOperation> async_operation;
    // the main camera of the last frame
    engine::Ref<engine::Camera> current_camera;

    // "SC_" followed by the name of the high-detail root
    void SetSceneName();
    // whether the camera position (x and z) lies strictly inside the load box or the unload box
    bool InLoadBox(const engine::Vector3& camera) const;
    bool InUnloadBox(const engine::Vector3& camera) const;

    void Start() override;
    void Update() override;
    // a tile whose world is left drops its load still under way: it never opens beside the next scene
    void OnDestroy() override;

    KV_FIELDS(SC_Scene_Loading, test_mode, scene_name, width, offset, load_distance, HP, LOD, gizmos_offset)

private:
    void Load();
    void Unload();
    void UnloadScene();
    bool InBox(const engine::Vector3& camera, float margin) const;
    static void SetShown(const engine::Ref<engine::Object>& root, bool shown);

    // the camera left while the tile's scene was still loading: it is unloaded once the load completes
    bool unload_after_load_ = false;
};

} // namespace TQ
