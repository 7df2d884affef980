#pragma once
// ClassDamage: how an explosion finds what takes its damage on a collider it reaches.

namespace engine {
class Transform;
}

namespace TQ {

class IDamage;

class ClassDamage
{
public:
    // the IDamage on the transform's own object, else on the hierarchy's root, else on the parent; null without one
    static IDamage* GetDamageComponent(engine::Transform* transform);
};

} // namespace TQ
