#pragma once
// SC_Projectile: a thrown body (a stick of dynamite, a fire bottle) made by the hub. When its fuse runs out it
// explodes through the hub, on the thrower's client only: a fake copy made for the other clients is destroyed
// silently, the explosion reaching them by its own message. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Rigidbody;
}

namespace TQ {

class SC_Man;

class SC_Projectile : public engine::Component
{
    KV_COMPONENT(SC_Projectile, engine::Component)
    KV_METHODS(KV_METHOD(Destroy))

public:
    // the thrower, credited with the explosion's damage
    engine::Ref<SC_Man> owner;
    // the body that receives the throw force and torque
    engine::Ref<engine::Rigidbody> rigid_body;
    // explosion kind in the hub's explosions; 0 or less: the projectile does not explode
    int explosion = 0;
    int radius = 10;
    int force = 1000;
    // damage at full strength
    int damage = 100;
    // fuse in seconds; 0 or less: no fuse
    float destroy_timer = 0.0f;
    // a remote copy: it never explodes
    bool fake = false;

    KV_FIELDS(SC_Projectile, rigid_body, explosion, radius, force, damage, destroy_timer)

    void Start() override;
    // explodes (unless fake or without a kind) and destroys the projectile's object
    void Destroy();

private:
    engine::Routine Fuse();
    bool destroyed_ = false;
};

} // namespace TQ
