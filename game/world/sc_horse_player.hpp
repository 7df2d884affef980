#pragma once
// Declared ahead: the follower added to the player's own horse (it walks to the player when called); it comes with
// the animals' own code. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "world/sc_animal.hpp"

namespace TQ {

class SC_Horse_Player : public engine::Component
{
    KV_COMPONENT(SC_Horse_Player, engine::Component)

public:
    // the horse's animal, whose life the HUD tests
    engine::Ref<SC_Animal> script_animal;

    // the horse walks to the player's man
    void GoToPlayer() {}
};

} // namespace TQ
