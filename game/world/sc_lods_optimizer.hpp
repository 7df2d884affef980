#pragma once
// SC_Lods_Optimizer: switches groups of objects and editor events by the camera's distance, checked every few
// seconds: the farthest level whose distance the camera is beyond is the active one. Per scene.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Lods_Optimizer : public engine::Component
{
    KV_COMPONENT(SC_Lods_Optimizer, engine::Component)
    KV_METHODS(KV_METHOD(UpdateLods), KV_METHOD(Set_LOD))

public:
    class LOD
    {
    public:
        // the level applies beyond this distance
        float distance = 0.0f;
        // hidden while the level is active
        std::vector<engine::Ref<engine::Object>> deactivate_objects;
        // fired whenever the level is switched on or off
        engine::Event<> events;
        bool activate = false;

        KV_FIELDS(LOD, distance, deactivate_objects, events, activate)
    };

    int current_lod = -1;
    // seconds between checks
    float update_time = 5.0f;
    // nearest first
    std::vector<LOD> lods;
    float update_timer = 0.0f;

    KV_FIELDS(SC_Lods_Optimizer, current_lod, update_time, lods, update_timer)

    void Start() override;
    void Update() override;
    void UpdateLods();
    void Set_LOD(int index);
    void Activate_LOD(LOD& level, bool on);
};

} // namespace TQ
