// SC_Man: pickups, carrying and equipment. A man holds at most one carried object, in his left hand, and wears any
// number of objects on the bones of his skeleton (a work basket whose cargo fills up); dropping the carried object
// puts it on the ground in front of him. Also the work tools he swings.
#include "characters/sc_man.hpp"

#include <algorithm>
#include <memory>

#include "world/class_use.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_tool.hpp"
#include "world/sc_use_object.hpp"

#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/so_clothes_info.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"

namespace TQ {

namespace {

// the drop point lies this far in front of the man, spread at random by up to this much on each ground axis
constexpr float kDropAhead = 1.0f;
constexpr float kDropSpread = 1.0f;
// Upper end, in degrees, of the random turn about the vertical axis that a placed object gets.
constexpr float kDropTurn = 360.0f;
// without a hub the ground is found as the hub finds it: a ray this high above the point reaching this far down
constexpr float kDropRayLift = 2.0f;
constexpr float kDropRayLength = 10.0f;
// an inventory item taken in hand appears this high above the man's feet before it reaches his hand
constexpr float kHandHeight = 1.0f;

// Gives the player controller only when this man is the one being played, otherwise null. Every
// change to the controller's use slots below goes through this test, so other men never disturb
// what the player has in use.
Player* ControllerOf(const SC_Man& man)
{
    return man.player ? Player::Instance.Get() : nullptr;
}

// Works on the transform that is moved with the object, which may be a root other than the object
// itself. A root without a collider is left as it is.
void SetMovedCollider(SC_Object_Pickup& object, bool enabled)
{
    if (auto* collider = object.MovedTransform().GetObject().GetComponent<engine::Collider>()) {
        collider->SetEnabled(enabled);
    }
}

} // namespace

// Two outcomes, chosen by the object's pickup flag: a carriable object goes into the hand and
// starts the carry pose, while others become an inventory item and the world object is destroyed.
void SC_Man::PickupObject(SC_Object_Pickup* object)
{
    if (object == nullptr) {
        return;
    }
    // Ownership is claimed before the inventory is asked, and cleared again below if the item is
    // refused, so an object left lying has no owner.
    object->owner = this;
    if (object->pickup) {
        PickupObjectRoot(object);
        CarryObject(object);
        return;
    }
    // an item the inventory refuses stays where it lies (its object is not destroyed with the item lost)
    if (inventory.Add(std::make_shared<ClassInventory::ClassItem>(object->inventory_item), true, true) ==
        ClassInventory::EnumCheck::Successfull) {
        object->Destroy();
    } else {
        object->owner = nullptr;
    }
}

// Makes the object the one in hand. The order matters: first the hand is emptied, then the object
// is taken off the worn list, and only then is it recorded and attached.
void SC_Man::PickupObjectRoot(SC_Object_Pickup* object)
{
    if (object == nullptr) {
        return;
    }
    // Picking up the object already in hand must not drop it first. Another object leaves the hand
    // either way, since DropObject wears it when it may not be dropped.
    if (IsPickUp() && GetPickUp() != object) {
        DropObject();
    }
    // An object is either worn or carried, not both. This switches its colliders back on, so it
    // has to come before the attach below, which sets up the held state.
    if (IsEquipment(object, false)) {
        ResetEquipObject(object);
    }
    object->owner = this;
    pickup_object.object = object;
    use.attach = false;
    engine::Animator* body_animator = animator.Get();
    engine::Transform* hand =
        body_animator != nullptr ? body_animator->GetBoneTransform(engine::HumanBodyBones::LeftHand) : nullptr;
    // Without an animator or a left hand bone the object hangs on the man's own transform, so it
    // still follows him.
    PickupObjectAttach(object, hand != nullptr ? hand : &GetTransform());
    if (Network::Connected()) {
        object->ResetNetworkIndex();
    }
}

// Serves both directions: with a transform it ties the object to it, with null it releases the
// object into the world. It does not touch pickup_object, which is the caller's job.
void SC_Man::PickupObjectAttach(SC_Object_Pickup* object, engine::Transform* attach)
{
    if (object == nullptr) {
        return;
    }
    engine::Transform& moved = object->MovedTransform();
    // The collider of the moved root is on exactly when the object is being released.
    SetMovedCollider(*object, attach == nullptr);
    object->PickUp(attach != nullptr);
    if (attach == nullptr) {
        moved.SetParent(nullptr, true);
        return;
    }
    // The optional pivot supplies the local offset and rotation in the hand; without one the
    // object sits at the bone's origin, unrotated.
    const engine::Object* grip = object->pivot.Get();
    Functions::SetParent(moved, attach, grip != nullptr ? grip->transform.LocalPosition() : engine::Vector3::zero,
                         grip != nullptr ? grip->transform.LocalEulerAngles() : engine::Vector3::zero);
}

// Only sets the local action, the animation and the player's use slot. The object must already be
// in hand, because nothing is attached here.
void SC_Man::CarryObject(SC_Object_Pickup* object)
{
    if (object == nullptr) {
        return;
    }
    ActionLocal(EnumActionLocal::carry_object);
    PlayAnimLocal(object->anim_carry);
    if (Player* controller = ControllerOf(*this)) {
        controller->use_pickup.use_script = object->use.Get();
        controller->use_pickup.index = -1;
    }
}

// Unlike TakePickupObject, this does not look at the object's use options, and it puts the weapon
// away first.
void SC_Man::TakeObject(SC_Object_Pickup* object)
{
    if (object == nullptr) {
        return;
    }
    HideWeapon();
    PickupObject(object);
    CarryObject(object);
}

// Does nothing for an object without a use script or without the pick-up option. There is no
// return value, so a caller such as PickupInventoryItem must check GetPickUp afterwards.
void SC_Man::TakePickupObject(SC_Object_Pickup* object)
{
    SC_Use_Object* usable = object != nullptr ? object->use.Get() : nullptr;
    if (usable == nullptr || usable->use.GetOption(SC_Object_Pickup::kPickUp) == nullptr) {
        return;
    }
    PickupObject(object);
    CarryObject(object);
    object->HideButtons(&usable->use, this);
    // Once the object is in hand its pick-up option has served, so the use option, if it has one,
    // becomes the selected one.
    if (usable->use.GetOption(SC_Object_Pickup::kUse) != nullptr) {
        usable->use.SetIndex(usable->use.GetOptionIndex(SC_Object_Pickup::kUse));
    }
}

void SC_Man::DropObject()
{
    SC_Object_Pickup* object = GetPickUp();
    if (object == nullptr) {
        return;
    }
    // Such an object moves from the hand to its equip bone instead of the ground; EquipObject
    // empties the hand itself.
    if (object->dont_drop) {
        EquipObject(object);
        return;
    }
    if (Player* controller = ControllerOf(*this)) {
        controller->use_pickup.Reset();
    }
    engine::Transform& moved = object->MovedTransform();
    // Detached while still recorded as carried, then forgotten. The local pointer stays in use
    // below, since GetPickUp no longer returns the object.
    PickupObjectAttach(object, nullptr);
    ResetPickupObject();
    using Drop = SC_Object_Pickup::EnumDropType;
    // Dynamic objects skip the placement and stay where the hand released them; the other types
    // are set on the ground with a random turn.
    if (object->drop_type != Drop::Dynamic) {
        const bool spread = object->drop_type == Drop::Raycast_Position_Random;
        // The random type starts one unit ahead in the man's own space, the others straight from
        // where the object is. For an unscaled man at (10, 0, 5) facing +z the point is (10, 0,
        // 6), and the spread then gives x from 9 to 11 and z from 5 to 7.
        const engine::Vector3 at =
            spread ? GetTransform().TransformPoint(engine::Vector3(0, 0, kDropAhead)) : moved.Position();
        // The hub is handed the pickup object itself, so it is used only if that object's own
        // transform is the one being moved.
        if (Game* hub = Game::Instance.Get(); hub != nullptr && &moved == &object->GetTransform()) {
            hub->DropObject(object, at, spread ? kDropSpread : 0.0f, kDropTurn);
        } else {
            // a root moved with the object is placed here, as the hub places a plain pickup
            const float range = spread ? kDropSpread : 0.0f;
            const engine::Vector3 from = at + engine::Vector3(engine::Random::Range(-range, range), kDropRayLift,
                                                              engine::Random::Range(-range, range));
            const int mask =
                hub != nullptr ? hub->physics.layer_mask.drop_objects : engine::Physics::kDefaultRaycastLayers;
            // The ray starts 2 above the point and is 10 long, so it finds ground down to 8 below
            // it. If it hits nothing, the object is put at the start of the ray.
            engine::RaycastHit hit;
            moved.SetPosition(
                engine::Physics::Raycast(from, engine::Vector3::down, hit, kDropRayLength, mask) ? hit.point : from);
            moved.SetEulerAngles(engine::Vector3(0, engine::Random::Range(0.0f, kDropTurn), 0));
        }
    }
    if (SC_Use_Object* usable = object->use.Get()) {
        UseFinished(&usable->use);
        object->HideButtons(&usable->use, this);
    }
    EndActionLocal();
}

// Puts the object on the bone it names, whether it comes from the hand, the world or a fresh
// prefab. The man's action is ended only if it came from the hand.
void SC_Man::EquipObject(SC_Object_Pickup* object)
{
    if (object == nullptr) {
        return;
    }
    SC_Use_Object* usable = object->use.Get();
    if (Player* controller = ControllerOf(*this)) {
        // The pickup slot is cleared only if it refers to this object, so equipping something else
        // leaves the carried object usable.
        if (usable != nullptr && controller->use_pickup.use_script.Get() == usable) {
            controller->use_pickup.Reset();
        }
        if (usable != nullptr && usable->use.use_equip) {
            controller->use_equip.use_script = usable;
            controller->use_equip.index = -1;
        }
    }
    // Remembered now because pickup_object is cleared just below, while the answer is needed again
    // at the end.
    const bool carried = GetPickUp() == object;
    if (carried) {
        // forgotten as the carried object without being given back to physics: it stays held, now on its bone
        pickup_object.object = nullptr;
        object->Default();
    }
    // Equipping an object twice must not list it twice, as ResetEquipObject erases a single entry.
    if (!IsEquipment(object, false)) {
        use.equipments.emplace_back(object);
    }
    object->PickUp(true, nullptr);
    object->ActivateColliders(false);
    SetMovedCollider(*object, false);
    object->PlayEquipSound();
    engine::Animator* body_animator = animator.Get();
    // A missing animator or bone falls back to the man's own transform, as with the hand.
    engine::Transform* bone = body_animator != nullptr ? body_animator->GetBoneTransform(object->equip_bone) : nullptr;
    const engine::Object* pose = object->equip_pivot.Get();
    Functions::SetParent(object->MovedTransform(), bone != nullptr ? bone : &GetTransform(),
                         pose != nullptr ? pose->transform.LocalPosition() : engine::Vector3::zero,
                         pose != nullptr ? pose->transform.LocalEulerAngles() : engine::Vector3::zero);
    if (carried) {
        EndAction();
        EndActionLocal();
    }
    if (usable != nullptr) {
        ResetUse(&usable->use, true);
        object->HideButtons(&usable->use, this);
    }
}

// Builds the object from the item's library prefab and wears it. Nothing happens if the item has
// no prefab, and a created object without a pickup component is destroyed again.
void SC_Man::EquipObject(const ClassInventory::ClassItem& item, bool icon)
{
    const PrefabTemplate prefab = Library::GetPrefab(&item);
    if (prefab == nullptr) {
        return;
    }
    engine::Object* created = engine::Instantiate(*prefab);
    SC_Object_Pickup* object = created != nullptr ? created->GetComponent<SC_Object_Pickup>() : nullptr;
    if (object == nullptr) {
        if (created != nullptr) {
            engine::Destroy(created);
        }
        return;
    }
    if (!icon) {
        object->map_icon = 0;
    }
    EquipObject(object);
}

// Takes the object off the worn list and restores its colliders, but does not detach it from the
// bone; PickupObjectRoot does that by moving it to the hand.
void SC_Man::ResetEquipObject(SC_Object_Pickup* object)
{
    if (object == nullptr) {
        return;
    }
    SC_Use_Object* usable = object->use.Get();
    if (Player* controller = ControllerOf(*this)) {
        if (usable != nullptr && usable->use.use_equip) {
            controller->use_equip.Reset();
        }
    }
    auto& worn = use.equipments;
    const auto at = std::find_if(worn.begin(), worn.end(),
                                 [object](const engine::Ref<SC_Object_Pickup>& e) { return e.Get() == object; });
    if (at != worn.end()) {
        worn.erase(at);
        // the colliders it lost when worn come back (a held object switches them off again as configured)
        object->ActivateColliders(true);
    }
}

void SC_Man::DestroyEquipObjects()
{
    for (const engine::Ref<SC_Object_Pickup>& worn : use.equipments) {
        if (SC_Object_Pickup* object = worn.Get()) {
            // The moved root is destroyed rather than just the pickup object, so no empty parent
            // stays on the bone.
            engine::Destroy(&object->MovedTransform().GetObject());
        }
    }
    use.equipments.clear();
    if (Player* controller = ControllerOf(*this)) {
        controller->use_equip.Reset();
    }
}

// Gives the carried object back and clears the hand, without changing its parent. With empty hands
// it still clears the player's pickup slot.
void SC_Man::ResetPickupObject()
{
    if (SC_Object_Pickup* object = GetPickUp()) {
        object->PickUp(false);
        object->Default();
    }
    pickup_object.object = nullptr;
    if (Player* controller = ControllerOf(*this)) {
        controller->use_pickup.Reset();
    }
}

void SC_Man::ResetPickupObject(SC_Object_Pickup* object)
{
    if (object != nullptr && GetPickUp() == object) {
        ResetPickupObject();
    }
}

void SC_Man::ResetPickupObjectAndUse()
{
    ResetUse(true);
    ResetPickupObject();
}

void SC_Man::DestroyPickupObject()
{
    SC_Object_Pickup* object = GetPickUp();
    if (object == nullptr) {
        return;
    }
    // The reset calls into the object and clears the reference to it, so it runs before the
    // destruction, which uses the pointer saved above.
    ResetPickupObject();
    UseFinished();
    EndActionLocal();
    engine::Destroy(&object->MovedTransform().GetObject());
}

// Looks for the holder by name, in the hand first and then among worn objects. An object cannot be
// put into itself, and a holder without cargo is refused by the overload below.
bool SC_Man::AddCargoObject(std::string_view name, SC_Object_Pickup* object)
{
    SC_Object_Pickup* holder_object = GetEquipment(name, true);
    if (holder_object == nullptr || holder_object == object) {
        return false;
    }
    return AddCargoObject(holder_object->GetComponent<SC_Cargo>(), object);
}

bool SC_Man::AddCargoObject(SC_Cargo* holder, SC_Object_Pickup* object)
{
    // Asked before the hand is emptied, so an object the holder cannot take stays carried.
    if (holder == nullptr || object == nullptr || !holder->cargo.CanAdd()) {
        return false;
    }
    if (GetPickUp() == object) {
        ResetPickupObject();
        EndActionLocal();
    }
    return holder->cargo.Add(object);
}

// Returns the first match, the carried object going before worn ones if pick_up is set. An empty
// name finds nothing here, whereas GetPickUp accepts it as any object.
SC_Object_Pickup* SC_Man::GetEquipment(std::string_view name, bool pick_up) const
{
    if (name.empty()) {
        return nullptr;
    }
    SC_Object_Pickup* carried = GetPickUp();
    if (pick_up && carried != nullptr && carried->name == name) {
        return carried;
    }
    for (const engine::Ref<SC_Object_Pickup>& worn : use.equipments) {
        SC_Object_Pickup* object = worn.Get();
        if (object != nullptr && object->name == name) {
            return object;
        }
    }
    return nullptr;
}

// The first worn object that still exists; references whose object is gone are skipped.
SC_Object_Pickup* SC_Man::GetEquipment() const
{
    for (const engine::Ref<SC_Object_Pickup>& worn : use.equipments) {
        if (SC_Object_Pickup* object = worn.Get()) {
            return object;
        }
    }
    return nullptr;
}

SC_Object_Pickup* SC_Man::GetEquipmentSync() const
{
    for (const engine::Ref<SC_Object_Pickup>& worn : use.equipments) {
        SC_Object_Pickup* object = worn.Get();
        if (object != nullptr && object->sync_equip) {
            return object;
        }
    }
    return nullptr;
}

// Zero stands for nothing worn, as it does in the two methods that follow for their own object.
int SC_Man::GetEquipmentPackIndex() const
{
    const SC_Object_Pickup* object = GetEquipment();
    return object != nullptr ? object->inventory_item.GetPackIndex() : 0;
}

int SC_Man::GetEquipmentSyncPackIndex() const
{
    const SC_Object_Pickup* object = GetEquipmentSync();
    return object != nullptr ? object->inventory_item.GetPackIndex() : 0;
}

int SC_Man::GetPickupPackIndex() const
{
    const SC_Object_Pickup* object = GetPickUp();
    return object != nullptr ? object->inventory_item.GetPackIndex() : 0;
}

// Compares identity, not name, so two objects of the same kind are told apart.
bool SC_Man::IsEquipment(const SC_Object_Pickup* object, bool pick_up) const
{
    if (object == nullptr) {
        return false;
    }
    if (pick_up && GetPickUp() == object) {
        return true;
    }
    return std::any_of(use.equipments.begin(), use.equipments.end(),
                       [object](const engine::Ref<SC_Object_Pickup>& worn) { return worn.Get() == object; });
}

bool SC_Man::IsEquipment(bool pick_up) const
{
    if (pick_up && IsPickUp()) {
        return true;
    }
    return GetEquipment() != nullptr;
}

SC_Object_Pickup* SC_Man::GetPickUp(std::string_view name) const
{
    SC_Object_Pickup* carried = GetPickUp();
    return carried != nullptr && (name.empty() || carried->name == name) ? carried : nullptr;
}

// Matches the object's own transform, not the root moved with it.
SC_Object_Pickup* SC_Man::GetPickUp(const engine::Transform* transform) const
{
    SC_Object_Pickup* carried = GetPickUp();
    return carried != nullptr && transform != nullptr && &carried->GetTransform() == transform ? carried : nullptr;
}

// Clothes are toggled and stay in the inventory. Other items are removed once used, and those with
// the Take button must first reach the hand.
void SC_Man::UseInventoryItem(const ClassInventory::ClassItem& item)
{
    if (item.collection == LibraryCollection::Clothes) {
        const auto* entry = dynamic_cast<const SO_Clothes_Info*>(item.Info());
        // The type indexes body.clothes below, so values outside 0 to kClothesCount - 1 are turned
        // away first.
        if (entry == nullptr || entry->clothes_type < 0 || entry->clothes_type >= kClothesCount) {
            return;
        }
        const auto slot = static_cast<EnumClothes>(entry->clothes_type);
        // Using a worn piece takes it off. If the slot holds 7, using item 7 sets it to 0, while
        // using item 9 replaces 7 with 9.
        const bool worn = body.clothes[static_cast<std::size_t>(entry->clothes_type)] == item.index;
        SetClothes(slot, worn ? 0 : item.index);
        return;
    }
    const SO_Object_Info* entry = item.Info();
    if (entry == nullptr) {
        return;
    }
    // an item taken into the hands leaves the inventory only once its object exists and is carried
    if (entry->inventory_button == SO_Object_Info::EnumInventoryButton::Take && !PickupInventoryItem(item)) {
        return;
    }
    // the very item object when the caller passed one of the list, else the first equal one
    const ClassInventory::Items& items = *inventory.items;
    auto held =
        std::find_if(items.begin(), items.end(), [&item](const ClassInventory::Item& i) { return i.get() == &item; });
    if (held == items.end()) {
        held = std::find_if(items.begin(), items.end(),
                            [&item](const ClassInventory::Item& i) { return i != nullptr && i->Compare(item); });
    }
    if (held != items.end()) {
        // A copy of the pointer, so the item outlives its removal from the list that held refers
        // into.
        const ClassInventory::Item taken = *held;
        inventory.Remove(taken);
    }
}

// Returns true only if the item's object ends up in the man's hand, which is what lets
// UseInventoryItem remove the item.
bool SC_Man::PickupInventoryItem(const ClassInventory::ClassItem& item)
{
    Game* hub = Game::Instance.Get();
    if (hub == nullptr || Library::GetPrefab(&item) == nullptr) {
        return false;
    }
    engine::Object* created = hub->CreateObject(item, GetTransform().Position() + engine::Vector3(0, kHandHeight, 0),
                                                GetTransform().EulerAngles(), true);
    SC_Object_Pickup* object = created != nullptr ? created->GetComponent<SC_Object_Pickup>() : nullptr;
    if (object == nullptr) {
        return false;
    }
    TakePickupObject(object);
    // TakePickupObject reports no failure, so the hand itself is checked; it stays without this
    // object if, for instance, the pick-up option is missing.
    if (GetPickUp() != object) {
        // an object that cannot be carried is not left lying about instead of the item
        engine::Destroy(created);
        return false;
    }
    return true;
}

// Tries to store the carried object in the worn holder named by its cargo_target; if that fails he
// goes on carrying it.
void SC_Man::UseFinishedPickup()
{
    SC_Object_Pickup* carried = GetPickUp();
    if (carried == nullptr) {
        return;
    }
    // The false means the holder must be worn. An empty cargo_target finds none, which leads to
    // the carry pose below.
    SC_Object_Pickup* target = GetEquipment(carried->cargo_target, false);
    SC_Cargo* holder = target != nullptr ? target->GetComponent<SC_Cargo>() : nullptr;
    if (holder != nullptr && !holder->cargo.IsFull() && AddCargoObject(holder, carried)) {
        if (Player* controller = ControllerOf(*this)) {
            controller->use_object.Reset();
        }
        return;
    }
    CarryObject(carried);
}

// work tools

void SC_Man::UseTool(SC_Tool* tool)
{
    if (tool == nullptr) {
        return;
    }
    // Action and animation are independent: a tool may set either, both or neither, and the action
    // is started first.
    if (tool->action != EnumAction::none) {
        Action(tool->action, false);
    }
    if (tool->animation_use != EnumAnim::none) {
        PlayAnim(tool->animation_use);
    }
}

} // namespace TQ
