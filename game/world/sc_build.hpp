#pragma once
// SC_Build: a building of the world scene that shows only its outside until it is opened; its inside is an asset
// loaded asynchronously, placed over the building, registered in the hub's building slots and dropped again once
// the camera rig is more than 50 m away. SC_Build_Controller: the work site of a building (its vehicle points and
// its work). Per scene (editor data of the scene).

#include <string>
#include <vector>

#include "engine/assets/addressables.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "missions_economy/sc_work.hpp"
#include "world/sc_interior.hpp"

namespace engine {
class Template;
}

namespace TQ {

class SC_Build_Controller : public engine::Component
{
    KV_COMPONENT(SC_Build_Controller, engine::Component)

public:
    // not read
    std::vector<engine::Ref<engine::Object>> man_points;
    // where a vehicle bought or taken over at this building is placed
    std::vector<engine::Ref<engine::Object>> vehicle_points;
    engine::Ref<SC_Work> work;

    KV_FIELDS(SC_Build_Controller, man_points, vehicle_points, work)
};

class SC_Build : public engine::Component
{
    KV_COMPONENT(SC_Build, engine::Component)
    KV_METHODS(KV_METHOD(CreateInterior), KV_METHOD(SwitchInteriorlight), KV_METHOD(DestroyInterior),
               KV_METHOD(ActivateWork))

public:
    static constexpr const char* kLogNotLoaded = "SC_Build: interior is not loaded: ";
    // beyond this distance from the camera rig the interior is dropped
    static constexpr float kDestroyDistance = 50.0f;

    // the slot in the hub's building slots, from 1; 0 or less: none
    int index = 0;
    // the work site in the scene registry's build_controllers, from 1; 0 or less: none
    int controller = 0;
    // the building never opens
    bool closed = false;
    // the building does not open while online
    bool closed_in_online = false;
    engine::AssetReference interior_reference;
    // the part of the outside hidden while the interior is shown
    engine::Ref<engine::Object> exterior;
    // the instantiated interior while it exists
    engine::Ref<SC_Interior> interior;
    // the pending or completed load; invalid when there is none
    engine::AssetHandle interior_handle;

    KV_FIELDS(SC_Build, index, controller, closed, closed_in_online, interior_reference, exterior)

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // opens the building: loads its interior (or hides the exterior when it has none) and makes it the current one
    void CreateInterior();
    // the interior light preset for true, the outdoor one for false
    void SwitchInteriorlight(bool activate);
    void LoadInterior();
    void OnInteriorLoaded(const engine::AssetHandle& handle);
    void SpawnInterior(const engine::Template& original);
    void DestroyInterior();
    void ReleaseInterior();
    // drops the interior (or abandons its load) once the camera rig is more than 50 m away
    void CheckDestroyInterior();
    // the work of this building's work site; null without one
    SC_Work* GetWork() const;
    // this building's work site in the scene registry; null below 1 or beyond the registry's list
    SC_Build_Controller* GetController() const;
    void ActivateWork(bool activate);

    // closed, or closed while online
    bool IsClosed() const;
    // an opening is worth waiting for: the building opens, names an interior, shows none yet, and its last load has
    // neither failed nor been dropped beyond 50 m (a spawn far from its building would wait for ever)
    bool WaitsForInterior() const;

private:
    // the last load ended without an interior
    bool load_failed_ = false;
    // the last opening was dropped because the camera rig is too far away
    bool dropped_far_ = false;
    // the id of OnInteriorLoaded on interior_handle; 0 when none is registered
    int completed_listener_ = 0;
};

} // namespace TQ
