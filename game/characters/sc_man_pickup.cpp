// SC_Man: pickups and carrying. A man holds at most one carried object, in his left hand; dropping it puts it on the
// ground in front of him.
#include "characters/sc_man.hpp"

#include <memory>

#include "world/class_use.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_use_object.hpp"

#include "core/game.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "player_ui/player.hpp"

namespace TQ {

namespace {

// the drop point lies this far in front of the man, spread at random by up to this much on each ground axis
constexpr float kDropAhead = 1.0f;
constexpr float kDropSpread = 1.0f;
// the drop ray starts this high above the point and reaches this far down
constexpr float kDropRayLift = 2.0f;
constexpr float kDropRayLength = 10.0f;

} // namespace

void SC_Man::PickupObject(SC_Object_Pickup* object)
{
    if (object == nullptr) {
        return;
    }
    object->owner = this;
    if (object->pickup) {
        PickupObjectRoot(object);
        CarryObject(object);
        return;
    }
    // an item the inventory refuses stays where it lies
    if (inventory.Add(std::make_shared<ClassInventory::ClassItem>(object->inventory_item), true, true) ==
        ClassInventory::EnumCheck::Successfull) {
        engine::Destroy(&object->GetObject());
    } else {
        object->owner = nullptr;
    }
}

void SC_Man::PickupObjectRoot(SC_Object_Pickup* object)
{
    if (object == nullptr) {
        return;
    }
    if (IsPickUp() && GetPickUp() != object) {
        DropObject();
    }
    pickup_object.object = object;
    use.attach = false;
    engine::Animator* body_animator = animator.Get();
    engine::Transform* hand =
        body_animator != nullptr ? body_animator->GetBoneTransform(engine::HumanBodyBones::LeftHand) : nullptr;
    PickupObjectAttach(object, hand != nullptr ? hand : &GetTransform());
}

void SC_Man::PickupObjectAttach(SC_Object_Pickup* object, engine::Transform* attach)
{
    if (object == nullptr) {
        return;
    }
    engine::Transform& moved = object->MovedTransform();
    object->PickUp(attach != nullptr);
    if (attach == nullptr) {
        moved.SetParent(nullptr, true);
        return;
    }
    moved.SetParent(attach, false);
    const engine::Object* pivot = object->pivot.Get();
    moved.SetLocalPosition(pivot != nullptr ? pivot->transform.LocalPosition() : engine::Vector3::zero);
    moved.SetLocalRotation(pivot != nullptr ? pivot->transform.LocalRotation() : engine::Quaternion::identity);
}

void SC_Man::CarryObject(SC_Object_Pickup* object)
{
    if (object == nullptr) {
        return;
    }
    ActionLocal(EnumActionLocal::carry_object);
    PlayAnimLocal(object->anim_carry);
    if (player) {
        if (Player* controller = Player::Instance.Get()) {
            controller->use_pickup.use_script = object->use.Get();
            controller->use_pickup.index = -1;
        }
    }
}

void SC_Man::DropObject()
{
    SC_Object_Pickup* object = GetPickUp();
    if (object == nullptr) {
        return;
    }
    if (player) {
        if (Player* controller = Player::Instance.Get()) {
            controller->use_pickup.Reset();
        }
    }
    // the ground is found while the object's own collider is still off
    engine::Transform& moved = object->MovedTransform();
    const bool placed = object->drop_type != SC_Object_Pickup::EnumDropType::Dynamic;
    engine::Vector3 target = moved.Position();
    if (placed) {
        if (object->drop_type == SC_Object_Pickup::EnumDropType::Raycast_Position_Random) {
            target = GetTransform().TransformPoint(engine::Vector3(0, 0, kDropAhead)) +
                     engine::Vector3(engine::Random::Range(-kDropSpread, kDropSpread), 0.0f,
                                     engine::Random::Range(-kDropSpread, kDropSpread));
        }
        const Game* hub = Game::Instance.Get();
        const int mask = hub != nullptr ? hub->physics.layer_mask.drop_objects : engine::Physics::kDefaultRaycastLayers;
        engine::RaycastHit hit;
        const engine::Vector3 from = target + engine::Vector3(0, kDropRayLift, 0);
        target = engine::Physics::Raycast(from, engine::Vector3::down, hit, kDropRayLength, mask) ? hit.point : from;
    }
    PickupObjectAttach(object, nullptr);
    if (placed) {
        moved.SetPosition(target);
        moved.SetEulerAngles(engine::Vector3(0, engine::Random::Range(0.0f, 360.0f), 0));
    }
    ResetPickupObject();
    SC_Use_Object* usable = object->use.Get();
    if (usable != nullptr) {
        UseFinished(&usable->use);
        object->HideButtons(&usable->use, this);
    }
    EndActionLocal();
}

void SC_Man::ResetPickupObject()
{
    if (SC_Object_Pickup* object = GetPickUp()) {
        object->owner = nullptr;
    }
    pickup_object.object = nullptr;
}

void SC_Man::ResetPickupObject(SC_Object_Pickup* object)
{
    if (object != nullptr && GetPickUp() == object) {
        ResetPickupObject();
    }
}

} // namespace TQ
