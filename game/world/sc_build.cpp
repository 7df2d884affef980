/*
 * Shows a building's inside by loading it asynchronously and swapping it with the exterior object.
 * CreateInterior leads to LoadInterior, whose completion reaches OnInteriorLoaded, and
 * SpawnInterior then places the instance at the building's own position and rotation. Update
 * measures the distance to the camera rig and undoes this through DestroyInterior. The asset
 * handle is held as long as the instance is shown; ReleaseInterior gives it back once the instance
 * is destroyed or the load is abandoned.
 */
#include "world/sc_build.hpp"

#include <string>

#include "core/game.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/sc_camera.hpp"
#include "world/game_manager.hpp"
#include "world/lighting.hpp"
#include "world/sc_object_sync.hpp"

namespace TQ {

void SC_Build::Start()
{
    // Slot 0 is never filled from here: with a builds_info of size 4, indexes 1 to 3 register and
    // 4 is ignored.
    if (Game* game = Game::Instance.Get(); game != nullptr && index > 0) {
        if (index < static_cast<int>(game->builds_info.size())) {
            game->builds_info[static_cast<std::size_t>(index)].build = this;
        }
    }
}

void SC_Build::Update()
{
    CheckDestroyInterior();
}

void SC_Build::OnDestroy()
{
    if (SC_Interior* shown = interior.Get()) {
        engine::Destroy(&shown->GetObject());
    }
    interior = nullptr;
    ReleaseInterior();
}

bool SC_Build::IsClosed() const
{
    return closed || (Network::Activate && closed_in_online);
}

bool SC_Build::WaitsForInterior() const
{
    return !IsClosed() && interior_reference.RuntimeKeyIsValid() && interior.Get() == nullptr && !load_failed_ &&
           !dropped_far_;
}

void SC_Build::CreateInterior()
{
    if (IsClosed()) {
        return;
    }
    if (interior.Get() == nullptr) {
        if (interior_reference.RuntimeKeyIsValid()) {
            LoadInterior();
        } else if (engine::Object* outside = exterior.Get()) {
            outside->SetActive(false);
        }
    }
    // Reached also when the interior is already shown or still loading, so opening the building
    // again still makes it the current one.
    Game::SetBuild(this);
}

void SC_Build::SwitchInteriorlight(bool activate)
{
    if (Lighting* lighting = Lighting::Instance.Get()) {
        lighting->SwitchLight(activate ? Lighting::EnumLightType::Interior : Lighting::EnumLightType::Environment);
    }
}

void SC_Build::LoadInterior()
{
    // A valid handle means a load is pending or done, so a second opening does not start another.
    // Starting one clears both flags, which lets WaitsForInterior hold again.
    if (!interior_handle.IsValid()) {
        load_failed_ = false;
        dropped_far_ = false;
        interior_handle = engine::Addressables::LoadAssetAsync<engine::Template>(interior_reference);
        // The callback may run after the building is gone, so it captures a Ref and checks it
        // instead of using this.
        engine::Ref<SC_Build> self(this);
        completed_listener_ = interior_handle.AddCompleted([self](const engine::AssetHandle& handle) {
            if (SC_Build* build = self.Get()) {
                build->completed_listener_ = 0;
                build->OnInteriorLoaded(handle);
            }
        });
        return;
    }
    // The asset is loaded but not shown, so it is spawned at once. While the load is pending, the
    // registered listener finishes the opening.
    if (interior_handle.IsDone()) {
        OnInteriorLoaded(interior_handle);
    }
}

void SC_Build::OnInteriorLoaded(const engine::AssetHandle& handle)
{
    if (IsDestroying() || interior.Get() != nullptr || closed) {
        return;
    }
    // a completion of a load that was released since
    if (!interior_handle.IsValid() || !(handle == interior_handle)) {
        return;
    }
    const std::shared_ptr<engine::Template> original =
        handle.Status() == engine::AsyncOperationStatus::Succeeded ? handle.Result<engine::Template>() : nullptr;
    if (original != nullptr) {
        SpawnInterior(*original);
    }
    // Reached both after a failed load and after SpawnInterior rejected the asset. Releasing makes
    // the handle invalid, so the next CreateInterior can start a new load.
    if (interior.Get() == nullptr) {
        engine::Log::Error(std::string(kLogNotLoaded) + GetObject().Name());
        ReleaseInterior();
        load_failed_ = true;
    }
}

void SC_Build::SpawnInterior(const engine::Template& original)
{
    const engine::Transform& self = GetTransform();
    engine::Object* root = engine::Instantiate(original, self.Position(), self.Rotation());
    SC_Interior* inside = root != nullptr ? root->GetComponent<SC_Interior>() : nullptr;
    if (inside == nullptr) {
        // an asset without an interior on its root is no interior: nothing of it stays
        if (root != nullptr) {
            engine::Destroy(root);
        }
        return;
    }
    interior = inside;
    // Gives the interior its way back to this building; SC_Interior::ActivateWork does nothing
    // without it.
    inside->Load(this);
    if (index > 0) {
        if (Game* game = Game::Instance.Get()) {
            game->LoadInterior(index, inside);
        }
    }
    const SC_Object_Sync_Indexes* indexes = GetComponent<SC_Object_Sync_Indexes>();
    SC_Object_Sync_Group* group = root->GetComponent<SC_Object_Sync_Group>();
    if (indexes != nullptr && group != nullptr) {
        group->SetIndexes(indexes->indexes);
    }
    if (engine::Object* outside = exterior.Get()) {
        outside->SetActive(false);
    }
}

void SC_Build::CheckDestroyInterior()
{
    // With neither an instance nor a load there is nothing to drop, so the distance is not
    // measured.
    if (interior.Get() == nullptr && !interior_handle.IsValid()) {
        return;
    }
    const SC_Camera* rig = SC_Camera::Instance.Get();
    if (rig == nullptr) {
        return;
    }
    if (engine::Vector3::Distance(GetTransform().Position(), rig->GetTransform().Position()) > kDestroyDistance) {
        DestroyInterior();
        // Stays set until LoadInterior starts a new load, and keeps WaitsForInterior false until
        // then.
        dropped_far_ = true;
    }
}

void SC_Build::DestroyInterior()
{
    if (SC_Interior* shown = interior.Get()) {
        engine::Destroy(&shown->GetObject());
        interior = nullptr;
        if (engine::Object* outside = exterior.Get()) {
            outside->SetActive(true);
        }
        if (index > 0) {
            if (Game* game = Game::Instance.Get()) {
                game->UnloadInterior(index);
            }
        }
    }
    ReleaseInterior();
}

void SC_Build::ReleaseInterior()
{
    if (interior_handle.IsValid()) {
        // The listener is removed before the release, so an abandoned load no longer reports to
        // this building.
        if (completed_listener_ != 0) {
            interior_handle.RemoveCompleted(completed_listener_);
        }
        engine::Addressables::Release(interior_handle);
    }
    completed_listener_ = 0;
    interior_handle = engine::AssetHandle();
}

SC_Build_Controller* SC_Build::GetController() const
{
    const GameManager* registry = GameManager::Instance.Get();
    // Slot 0 counts as none: with 3 entries, only controllers 1 and 2 are accepted.
    if (controller < 1 || registry == nullptr || controller >= static_cast<int>(registry->build_controllers.size())) {
        return nullptr;
    }
    return registry->build_controllers[static_cast<std::size_t>(controller)].Get();
}

SC_Work* SC_Build::GetWork() const
{
    const SC_Build_Controller* site = GetController();
    return site != nullptr ? site->work.Get() : nullptr;
}

void SC_Build::ActivateWork(bool activate)
{
    if (SC_Work* work = GetWork()) {
        work->Activate(activate);
    }
}

// the interior

void SC_Interior::Load(SC_Build* owner)
{
    build = owner;
}

void SC_Interior::ActivateWork(bool value)
{
    if (SC_Build* owner = build.Get()) {
        owner->ActivateWork(value);
    }
}

} // namespace TQ
