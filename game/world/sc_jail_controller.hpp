#pragma once
// SC_Jail_Controller: a jail of the world scene: where an arrested player is placed, how far he may go before he
// counts as escaped, and where a released prisoner is set free. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/sc_spawn.hpp"

namespace TQ {

class SC_Jail_Controller : public engine::Component
{
    KV_COMPONENT(SC_Jail_Controller, engine::Component)

public:
    // units from the jail's spawn beyond which an arrested player has escaped
    int escape_distance = 30;
    // inside the jail
    engine::Ref<SC_Spawn> spawn;
    // outside: where a released prisoner is put
    engine::Ref<SC_Spawn> leave_area;

    KV_FIELDS(SC_Jail_Controller, escape_distance, spawn, leave_area)
};

} // namespace TQ
