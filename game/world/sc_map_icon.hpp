#pragma once
// SC_Map_Icon: a fixed map icon pair (world map and minimap) for its object, made at its first frame. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Map_Icon : public engine::Component
{
    KV_COMPONENT(SC_Map_Icon, engine::Component)

public:
    static constexpr int kHideDistance = 2;

    // shown online too
    bool online = true;
    // the sprite index; 0 or less: none
    int icon = 0;
    int size = 15;
    engine::Color color = engine::Color(1, 1, 1, 1);
    bool freeze_rotation = true;

    KV_FIELDS(SC_Map_Icon, online, icon, size, color, freeze_rotation)

    void Start() override;
    // an icon is made offline, or online when the icon is marked for it
    static bool Shown(int icon, bool online_flag, bool online);
};

} // namespace TQ
