/*
 * Runs a pickup through its states: free, carried, worn, gliding to a point or lying in a cargo.
 * The use handlers act on the man, who receives this object, and then HideButtons recomputes which
 * options are offered from owner and his equipment. PickUp switches physics, collisions and use
 * detection, and may start a glide that Update carries on until it settles. Update also shows the
 * icon and marker only while neither owner nor cargo is set. Removal goes through Destroy, which
 * also gives up the networked slot.
 */
#include "world/sc_object_pickup.hpp"

#include <algorithm>
#include <memory>

#include "characters/class_wanted.hpp"
#include "characters/sc_ragdoll.hpp"
#include "core/audio.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/markers_3d.hpp"
#include "world/sc_cargo.hpp"
#include "world/sc_use_object.hpp"

namespace TQ {

namespace {

// the icon pair of a free pickup: frozen, size 10, hidden within 2 m
constexpr int kIconSize = 10;
constexpr int kIconHideDistance = 2;
// a pickup's sounds carry this far
constexpr int kSoundRange = 30;
// a theft is recorded for about every second take
constexpr int kTheftChance = 50;
// the follow of an attach point and the glide to a stick point, per second
constexpr float kAttachRate = 100.0f;
constexpr float kStickRate = 10.0f;

// This is no mere test: on success a copy of the item is already in the inventory, so the caller
// must destroy the object or the item exists twice.
bool Accepts(SC_Man& man, const ClassInventory::ClassItem& item)
{
    return man.GetInventory().Add(std::make_shared<ClassInventory::ClassItem>(item), true, true) ==
           ClassInventory::EnumCheck::Successfull;
}

} // namespace

void SC_Object_Pickup::Awake()
{
    use = GetComponent<SC_Use_Object>();
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (body == nullptr) {
        if (engine::Object* moved = root.Get()) {
            body = moved->GetComponent<engine::Rigidbody>();
        }
    }
    // The interpolation is noted here, before PickUp can change it, because PickUp restores this
    // value on release.
    rigid_body = body;
    if (body != nullptr) {
        interpolation = body->Interpolation();
    }
}

void SC_Object_Pickup::Start()
{
    if (create_map_icon && map_icon > 0) {
        CreateIcon();
    }
    if (create_marker && marker.HasMarker()) {
        CreateMarker();
    }
}

void SC_Object_Pickup::Update()
{
    const float dt = engine::Time::delta_time;
    if (attach_point.Get() != nullptr) {
        UpdateAttach(dt);
    }
    if (stick_point.Get() != nullptr) {
        UpdateStick(dt);
    }
    // Worked out anew each frame, so code that changes owner or cargo need not touch the icon or
    // marker.
    const bool free = owner.Get() == nullptr && cargo.Get() == nullptr;
    ActivateIcon(free);
    ActivateMarker(free);
}

void SC_Object_Pickup::OnDestroy()
{
    map_icon_pair.Destroy();
    if (SC_3D_Marker* live = marker.current_marker.Get()) {
        Markers_3D::Destroy(live);
    }
}

void SC_Object_Pickup::UpdateAttach(float dt)
{
    const engine::Transform& point = attach_point.Get()->transform;
    engine::Transform& moved = MovedTransform();
    const engine::Object* grip = pivot.Get();
    // The grip's local position is read as an offset in the point's space: a grip at (0, 0, 0.2)
    // places the object 0.2 ahead of an unscaled point.
    const engine::Vector3 position =
        grip != nullptr ? point.TransformPoint(grip->transform.LocalPosition()) : point.Position();
    // The angles are added axis by axis, which is not the same as combining the two rotations once
    // several axes are turned.
    const engine::Vector3 euler =
        point.EulerAngles() + (grip != nullptr ? grip->transform.LocalEulerAngles() : engine::Vector3::zero);
    // At 100 per second, a frame of 10 ms or longer gives t = 1 and lands on the target; a 5 ms
    // frame covers half the way.
    const float t = std::clamp(kAttachRate * dt, 0.0f, 1.0f);
    moved.SetPosition(engine::Vector3::Slerp(moved.Position(), position, t));
    moved.SetRotation(engine::Quaternion::Slerp(moved.Rotation(), engine::Quaternion::Euler(euler), t));
}

void SC_Object_Pickup::UpdateStick(float dt)
{
    engine::Transform& point = stick_point.Get()->transform;
    engine::Transform& own = GetTransform();
    stick_time -= dt;
    // A 20 ms frame gives t = 0.2, so each such frame covers a fifth of what is left and the
    // approach slows down near the point.
    const float t = std::clamp(kStickRate * dt, 0.0f, 1.0f);
    own.SetPosition(engine::Vector3::Slerp(own.Position(), point.Position(), t));
    own.SetRotation(engine::Quaternion::Slerp(own.Rotation(), point.Rotation(), t));
    // The glide ends within 0.2 of the point, or after kStickTime wherever the object then is, so
    // a moving point cannot keep it gliding for ever.
    if (engine::Vector3::Distance(own.Position(), point.Position()) >= kStickDistance && stick_time > 0.0f) {
        return;
    }
    Functions::SetParent(own, &point);
    if (engine::Rigidbody* body = Body()) {
        // A Static load stays kinematic with its listed colliders off; a Dynamic one gets both
        // back. This ignores deactivate_colliders and is skipped for an object without a body.
        const bool dynamic = load_state == EnumLoadState::Dynamic;
        body->SetKinematic(!dynamic);
        ActivateColliders(dynamic);
    }
    PlayLoadSound();
    // Ends the glide: Update calls this method only while stick_point is set.
    stick_point = nullptr;
}

engine::Rigidbody* SC_Object_Pickup::Body()
{
    return rigid_body.Get();
}

engine::Transform& SC_Object_Pickup::MovedTransform()
{
    // The attach follow and the sounds use this transform, while the glide to a stick point moves
    // the component's own.
    engine::Object* moved = root.Get();
    return moved != nullptr ? moved->transform : GetTransform();
}

void SC_Object_Pickup::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)state;
    if (record == nullptr || man == nullptr || !record->HasOption(index)) {
        return;
    }
    const std::string option = record->options[static_cast<std::size_t>(index)].name;
    if (option == kPickUp) {
        // Accepts must stay last, since it adds the item as soon as it is asked. If the inventory
        // refuses, the man takes the object in his hands instead.
        if (add_to_inventory && record->GetOption(kToInventory) != nullptr && Accepts(*man, inventory_item)) {
            Destroy();
            // Returns before HideButtons, because the object has just been given up for
            // destruction.
            return;
        }
        man->PickupObject(this);
        if (record->GetOption(kUse) != nullptr) {
            // Moves the selection on to "Use", as "PickUp" is hidden while the object is carried.
            record->SetIndex(record->GetOptionIndex(kUse));
        }
        // only the player steals, and only about every second take
        if (pickup_crime && man->player && engine::Random::Range(0, 100) < kTheftChance) {
            if (Game* hub = Game::Instance.Get()) {
                hub->wanted.Crime(ClassWanted::EnumCrimeType::Theft, nullptr, man, GetTransform().Position(), true);
            }
        }
    } else if (option == kDrop) {
        man->DropObject();
    } else if (option == kEquip) {
        man->EquipObject(this);
    } else if (option == kTake) {
        man->TakeObject(this);
    } else if (option == kToInventory) {
        // an item the inventory refuses stays in the world
        if (Accepts(*man, inventory_item)) {
            Destroy();
            return;
        }
    } else if (option == kToCargo) {
        man->AddCargoObject(kBasketWork, this);
    }
    // Must follow the action, since the flags depend on the carry and wear state the man's calls
    // may have changed.
    HideButtons(record, man);
}

bool SC_Object_Pickup::Use(std::string_view option_name, SC_Man* man)
{
    SC_Use_Object* usable = use.Get();
    if (usable == nullptr || usable->use.GetOption(option_name) == nullptr) {
        return false;
    }
    // The result tells that the option exists, not that the action succeeded. The object may
    // already be destroyed on return, so callers should not rely on it afterwards.
    Use(&usable->use, usable->use.GetOptionIndex(option_name), man, ClassUse::EnumState::Start);
    return true;
}

void SC_Object_Pickup::UseObject(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)record, (void)index, (void)state;
    if (man == nullptr || inventory_item.collection != LibraryCollection::Ammo) {
        return;
    }
    // The ammunition is handed over first, as the item belongs to the object destroyed next.
    man->AddAmmo(inventory_item);
    Destroy();
}

void SC_Object_Pickup::HideButtons(ClassUse* record, SC_Man* man)
{
    if (record == nullptr) {
        return;
    }
    // Carried shows "Drop", "ToInventory" and "Equip"; worn shows "Take"; "PickUp" needs neither.
    // An option that is not among these and not in hide_buttons keeps its flag.
    const bool carried = owner.Get() != nullptr;
    const bool worn = man != nullptr && man->IsEquipment(this, false);
    for (ClassUse::ClassOption& option : record->options) {
        if (option.name == kPickUp) {
            option.hide = carried || worn;
        } else if (option.name == kDrop || option.name == kToInventory || option.name == kEquip) {
            option.hide = !carried;
        } else if (option.name == kTake) {
            option.hide = !worn;
        } else {
            for (const ClassUse::ClassHideButton& button : hide_buttons) {
                if (button.name == option.name) {
                    // With hide true, carried gives true == true, hidden, and not carried gives
                    // shown; hide false turns this round. If a name is listed twice, the last
                    // entry decides.
                    option.hide = carried == button.hide;
                }
            }
        }
    }
}

void SC_Object_Pickup::PickUp(bool activate)
{
    PickUp(activate, nullptr);
}

void SC_Object_Pickup::PickUp(bool activate, engine::Transform* point)
{
    // Collisions with the carrier are switched through owner, so owner must be set before taking
    // and still be set when releasing; otherwise the ignored pairs are not restored.
    if (SC_Man* carrier = owner.Get()) {
        if (engine::Collider* own_collider = carrier->controller.collider.Get()) {
            for (const engine::Ref<engine::Object>& part : colliders) {
                if (engine::Object* object = part.Get()) {
                    if (auto* collider = object->GetComponent<engine::Collider>()) {
                        engine::Physics::IgnoreCollision(collider, own_collider, activate);
                    }
                }
            }
        }
    }
    if (engine::Rigidbody* body = Body()) {
        body->SetKinematic(activate);
        // Interpolation is off while the object is held, and the value noted in Awake returns on
        // release.
        body->SetInterpolation(activate ? engine::RigidbodyInterpolation::None : interpolation);
    }
    if (activate && point != nullptr) {
        // Leaves its present parent so that the glide is not disturbed by that parent's movement;
        // UpdateStick gives it the new one on settling.
        GetTransform().SetParent(nullptr, true);
        if (engine::Rigidbody* body = Body()) {
            body->SetKinematic(true);
        }
        stick_point = &point->GetObject();
        stick_time = kStickTime;
    }
    if (deactivate_colliders) {
        ActivateColliders(!activate);
    }
    if (SC_Use_Object* usable = use.Get()) {
        usable->ActivateDetecion(!activate);
    }
}

void SC_Object_Pickup::ToCargo(SC_Cargo* holder)
{
    cargo = holder;
    if (SC_Use_Object* usable = use.Get()) {
        // PickUp sets the same detection switch, so the later of the two calls decides: releasing
        // with PickUp after this one would make the object usable inside the cargo.
        usable->ActivateDetecion(holder == nullptr);
    }
}

void SC_Object_Pickup::ActivateColliders(bool value)
{
    for (const engine::Ref<engine::Object>& part : colliders) {
        if (engine::Object* object = part.Get()) {
            if (auto* collider = object->GetComponent<engine::Collider>()) {
                collider->SetEnabled(value);
            }
        }
    }
}

void SC_Object_Pickup::PlayLoadSound()
{
    if (!load_sounds.clips.empty()) {
        Audio::PlayRandom(load_sounds, MovedTransform().Position(), kSoundRange, 0.0f, load_sounds.volume);
    }
}

void SC_Object_Pickup::PlayEquipSound()
{
    if (!eguip_sounds.clips.empty()) {
        Audio::PlayRandom(eguip_sounds, MovedTransform().Position(), kSoundRange, 0.0f, eguip_sounds.volume);
    }
}

void SC_Object_Pickup::Default()
{
    // Cleared first because HideButtons reads owner; with no man either, "PickUp" is offered and
    // "Take" is hidden.
    owner = nullptr;
    if (SC_Use_Object* usable = use.Get()) {
        HideButtons(&usable->use, nullptr);
    }
}

void SC_Object_Pickup::ResetNetworkIndex()
{
    if (network_index <= 0) {
        return;
    }
    if (Game* hub = Game::Instance.Get()) {
        hub->DestroySyncObject(network_index, false);
    }
    // With the slot back at 0, a second call does nothing and a later Destroy leaves the hub
    // alone.
    network_index = 0;
}

void SC_Object_Pickup::DestroySyncObject()
{
    SC_Man* carrier = owner.Get();
    // The man removes it himself only if it is really what he holds; an owner holding something
    // else must not lose that object.
    if (carrier != nullptr && carrier->GetPickUp() == this) {
        carrier->DestroyPickupObject();
        return;
    }
    engine::Destroy(&GetObject());
}

void SC_Object_Pickup::Destroy()
{
    // Read before the destruction, so the release of the slot below does not depend on what that
    // does to the field.
    const int slot = network_index;
    DestroySyncObject();
    if (slot > 0) {
        network_index = 0;
        if (Game* hub = Game::Instance.Get()) {
            hub->DestroySyncObject(slot, true);
        }
    }
}

void SC_Object_Pickup::CreateIcon()
{
    map_icon_pair = Game::AddMapIcon(&GetTransform(), std::nullopt, 0, map_icon, 0, true, kIconSize, kIconHideDistance,
                                     map_icon_color, "", 0);
}

void SC_Object_Pickup::CreateMarker()
{
    marker.current_marker = Markers_3D::Create(marker.marker, &GetObject(), marker.offset, marker.hide_distance);
}

void SC_Object_Pickup::ActivateIcon(bool value)
{
    // Update calls this each frame, also for pickups for which Start made no icon.
    if (map_icon_pair.Exists()) {
        map_icon_pair.Activate(value);
    }
}

void SC_Object_Pickup::ActivateMarker(bool value)
{
    if (SC_3D_Marker* live = marker.current_marker.Get()) {
        live->Activate(value);
    }
}

void SC_Object_Pickup::AddColliders()
{
    const SC_Ragdoll* ragdoll = GetComponent<SC_Ragdoll>();
    if (ragdoll == nullptr) {
        for (engine::Transform* child : Functions::GetChilds(GetTransform())) {
            if (child->GetObject().Name() != "Body") {
                continue;
            }
            const std::vector<engine::Transform*> inner = Functions::GetChilds(*child);
            if (!inner.empty()) {
                ragdoll = inner.front()->GetObject().GetComponent<SC_Ragdoll>();
            }
            // Only the first child named "Body" is examined, even when it leads to no ragdoll.
            break;
        }
    }
    if (ragdoll == nullptr) {
        return;
    }
    // Reached only with a ragdoll, so without one a list set in the editor is kept. Bones are
    // added without checking for a collider; the loops that use the list skip those that have
    // none.
    colliders.clear();
    for (const SC_Ragdoll::ClassBone& bone : ragdoll->bones) {
        if (engine::Object* object = bone.transform.Get()) {
            colliders.emplace_back(object);
        }
    }
}

} // namespace TQ
