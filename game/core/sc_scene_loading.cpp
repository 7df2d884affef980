/*
 * Compares the main camera's x and z with two boxes around the tile each frame. Entering the load
 * box starts an additive load and leaving the unload box ends it; the gap between the two margins
 * keeps a camera near an edge from toggling the tile. `loaded` records what is wanted, while
 * async_operation tells how far the engine has come. An unload wanted during a load therefore
 * waits in unload_after_load_ until Update sees the load finish.
 */
#include "core/sc_scene_loading.hpp"

#include <cmath>

#include "core/core_flow_texts.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"

namespace TQ {

void SC_Scene_Loading::SetSceneName()
{
    if (const engine::Object* root = HP.Get()) {
        scene_name = std::string(CoreFlowTexts::kTileScenePrefix) + root->Name();
    }
}

void SC_Scene_Loading::SetShown(const engine::Ref<engine::Object>& root, bool shown)
{
    if (engine::Object* object = root.Get()) {
        object->SetActive(shown);
    }
}

// With the default width 100 and margins 100 and 200, the tile loads when the camera is less than
// 150 from its centre on both axes, and unloads once either distance reaches 250.
bool SC_Scene_Loading::InBox(const engine::Vector3& camera, float margin) const
{
    const engine::Vector3 position = GetTransform().Position();
    const float centre_x = position.x + offset.x;
    const float centre_z = position.z + offset.y;
    const float half_x = width.x / 2.0f + margin;
    const float half_z = width.y / 2.0f + margin;
    return std::abs(camera.x - centre_x) < half_x && std::abs(camera.z - centre_z) < half_z;
}

bool SC_Scene_Loading::InLoadBox(const engine::Vector3& camera) const
{
    return InBox(camera, load_distance.x);
}

bool SC_Scene_Loading::InUnloadBox(const engine::Vector3& camera) const
{
    return InBox(camera, load_distance.y);
}

void SC_Scene_Loading::Start()
{
    if (!test_mode && !engine::SceneManager::Exists(scene_name)) {
        const engine::Scene* scene = GetObject().GetScene();
        engine::Log::Error(std::string(CoreFlowTexts::kCheckSceneLoading) +
                           (scene != nullptr ? scene->Name() : std::string()) + ": " + GetObject().Name() +
                           ".scene_name: " + std::string(CoreFlowTexts::kCheckNoScene) + "'" + scene_name + "'");
    }
    // Puts both roots into the unloaded look, whatever state the world scene gave them.
    SetShown(HP, false);
    SetShown(LOD, true);
}

void SC_Scene_Loading::Update()
{
    // Comes before the camera test, so a postponed unload is carried out even while there is no
    // main camera.
    if (unload_after_load_ && async_operation && async_operation->IsDone()) {
        unload_after_load_ = false;
        UnloadScene();
    }

    engine::Camera* camera = engine::Camera::Main();
    current_camera = camera;
    if (camera == nullptr) {
        return;
    }
    const engine::Vector3 position = camera->GetTransform().Position();
    if (!loaded) {
        if (InLoadBox(position)) {
            Load();
        }
        if (!loaded) {
            return;
        }
    }
    if (!InUnloadBox(position)) {
        Unload();
        return;
    }
    engine::Object* lod = LOD.Get();
    // The low-detail copy stays visible until the load has succeeded, so a pending or failed load
    // leaves no hole in the world.
    const bool scene_ready = async_operation && async_operation->IsDone() && async_operation->Succeeded();
    if (lod != nullptr && lod->ActiveSelf() && (test_mode || scene_ready)) {
        lod->SetActive(false);
    }
}

void SC_Scene_Loading::OnDestroy()
{
    engine::SceneManager::CancelLoad(async_operation);
}

void SC_Scene_Loading::Load()
{
    // Set at once, even if the load fails later: Update does not try again until the camera has
    // left the unload box and come back.
    loaded = true;
    if (test_mode) {
        SetShown(LOD, false);
        SetShown(HP, true);
        return;
    }
    if (unload_after_load_) {
        // the camera came back before the first load finished: that load stays and is kept
        unload_after_load_ = false;
        return;
    }
    async_operation = engine::SceneManager::LoadSceneAsync(scene_name, engine::LoadSceneMode::Additive);
}

void SC_Scene_Loading::Unload()
{
    loaded = false;
    SetShown(LOD, true);
    if (test_mode) {
        SetShown(HP, false);
        return;
    }
    if (async_operation && !async_operation->IsDone()) {
        // the engine cannot unload a scene that is not loaded yet
        unload_after_load_ = true;
        return;
    }
    UnloadScene();
}

void SC_Scene_Loading::UnloadScene()
{
    // a load that failed (no such scene) left nothing to unload
    const bool was_loaded = async_operation && async_operation->Succeeded();
    // Reset only after the result was read above; the next Load assigns a new operation.
    async_operation.reset();
    if (was_loaded) {
        engine::SceneManager::UnloadSceneAsync(scene_name);
    }
}

} // namespace TQ
