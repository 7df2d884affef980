#include "world/sc_vehicle_cargo.hpp"

#include "core/functions.hpp"
#include "core/game.hpp"

namespace TQ {

namespace {

// a load that fell off goes when the camera is this far away
constexpr int kFallenLoadGarbageDistance = 150;

} // namespace

void SC_Vehicle_Cargo::PhysicsOn()
{
    if (engine::Object* load = dynamic.Get()) {
        for (engine::Transform* child : Functions::GetChilds(load->transform)) {
            // let go first: the sweep forgets an object whose parent changed since it was registered
            child->SetParent(nullptr, true);
            Game::AddGarbage(&child->GetObject(), kFallenLoadGarbageDistance);
        }
    }
    engine::Destroy(&GetObject());
}

} // namespace TQ
