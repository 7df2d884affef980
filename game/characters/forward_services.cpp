/*
 * Carries calls from the character code to the player controller, vehicles, hub, camera rig and
 * small world components, so the callers can work with the header's forward declarations while the
 * full types are included here. Player and camera calls look up the current instance each time and
 * do nothing, or answer false, when there is none. Calls that take an engine object search it for
 * the component they need and accept a null object or a missing component. No state is kept
 * between calls.
 */
#include "characters/forward_services.hpp"

#include "core/game.hpp"
#include "engine/core/object.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_text_mesh.hpp"
#include "world/sc_trigger.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

ForwardServices::ClassMapIconPair ForwardServices::AddMapIcon(const engine::Transform* target, const ClassMapIcon& icon,
                                                              bool freeze_rotation, int size, int hide_distance,
                                                              const std::string& name, int layer)
{
    ClassMapIconPair pair;
    // Only the markers come from the hub. The remaining fields copy the request, so the holder can
    // still read the icon's description later. The hub and the pair both take icon.color, so their
    // colours start out equal.
    pair.markers = Game::AddMapIcon(target, std::nullopt, 0, icon.icon, 0, freeze_rotation, size, hide_distance,
                                    icon.color, name, layer);
    // Both flags are set without looking at what the hub returned, so Has() is true even when no
    // marker was made, and stays true until Destroy resets the pair.
    pair.map_marker = true;
    pair.mm_marker = true;
    pair.icon = icon;
    pair.name = name;
    pair.color = icon.color;
    pair.freeze_rotation = freeze_rotation;
    pair.size = size;
    pair.hide_distance = hide_distance;
    pair.layer = layer;
    return pair;
}

ForwardServices::ClassMapIconPair ForwardServices::AddMiniMapIcon(const engine::Transform* target,
                                                                  const engine::Vector3& position,
                                                                  const ClassMapIcon& icon, bool freeze_rotation,
                                                                  int size, int hide_distance,
                                                                  const engine::Color& color)
{
    (void)target, (void)position;
    ClassMapIconPair pair;
    pair.mm_marker = true;
    pair.icon = icon;
    pair.color = color;
    pair.freeze_rotation = freeze_rotation;
    pair.size = size;
    pair.hide_distance = hide_distance;
    return pair;
}

void ForwardServices::PlayerDeadPlayer()
{
    if (Player* player = Player::Instance.Get()) {
        player->DeadPlayer();
    }
}

void ForwardServices::PlayerKill(SC_Man* man)
{
    if (Player* player = Player::Instance.Get()) {
        player->PlayerKill(man);
    }
}

void ForwardServices::PlayerUseVehicle(SC_Vehicle* vehicle)
{
    if (Player* player = Player::Instance.Get()) {
        player->UseVehicle(vehicle);
    }
}

void ForwardServices::PlayerUseTriggerEnter(engine::Object* use_object, int index)
{
    Player* player = Player::Instance.Get();
    // The null test has to come before GetComponent. A null object and an object without
    // SC_Use_Object both end as a null usable, and the call is then dropped.
    SC_Use_Object* usable = use_object != nullptr ? use_object->GetComponent<SC_Use_Object>() : nullptr;
    if (player != nullptr && usable != nullptr) {
        player->UseTriggerEnter(usable, index);
    }
}

void ForwardServices::PlayerUseTriggerExit(engine::Object* use_object)
{
    Player* player = Player::Instance.Get();
    SC_Use_Object* usable = use_object != nullptr ? use_object->GetComponent<SC_Use_Object>() : nullptr;
    if (player != nullptr && usable != nullptr) {
        player->UseTriggerExit(usable);
    }
}

void ForwardServices::UseObjectActivate(engine::Object* man_object)
{
    // Only ever switches the usable body on; this class has no call that switches it off again.
    if (SC_Use_Object* usable = man_object != nullptr ? man_object->GetComponent<SC_Use_Object>() : nullptr) {
        usable->Activate(true);
    }
}

bool ForwardServices::VehicleSetMan(SC_Vehicle& vehicle, int place, SC_Man* man, bool force)
{
    return vehicle.SetMan(place, man, force);
}

float ForwardServices::VehicleMagnitude(const SC_Vehicle& vehicle)
{
    return vehicle.magnitude();
}

SC_Man* ForwardServices::VehicleDriver(const SC_Vehicle& vehicle)
{
    return vehicle.GetDriver();
}

float ForwardServices::VehicleForwardSpeed(const SC_Vehicle& vehicle)
{
    // The sign is kept, so a caller that wants plain speed regardless of direction must take the
    // absolute value.
    return vehicle.velocity_local.z;
}

float ForwardServices::VehicleSpeedStep(const SC_Vehicle& vehicle)
{
    // Zero and negative speeds fall back to 1, so the result is always above zero and can serve as
    // a divisor: 4 gives 4, 0 gives 1, -2 gives 1.
    return vehicle.move.speed > 0.0f ? vehicle.move.speed : 1.0f;
}

bool ForwardServices::PlayerIsPlayerVehicle(const engine::Transform* transform)
{
    const Player* player = Player::Instance.Get();
    // Without a player no transform counts as the player's vehicle; the test order keeps the null
    // pointer from being used.
    return player != nullptr && player->IsPlayerVehicle(transform);
}

void ForwardServices::CameraActivateAlcoholEffect(bool on)
{
    if (SC_Camera* rig = SC_Camera::Instance.Get()) {
        rig->ActivateAlcoholEffect(on);
    }
}

void ForwardServices::CameraUpdateAlcoholEffect(float value)
{
    if (SC_Camera* rig = SC_Camera::Instance.Get()) {
        rig->UpdateAlcoholEffect(value);
    }
}

void ForwardServices::DestroyObject(engine::Object* object)
{
    Game::DestroyObject(object);
}

bool ForwardServices::TriggerStay(const engine::Object* trigger)
{
    const SC_Trigger* volume = trigger != nullptr ? trigger->GetComponent<SC_Trigger>() : nullptr;
    return volume != nullptr && volume->on_trigger_stay;
}

void ForwardServices::TextMeshActivate(engine::Object* text, bool on)
{
    if (SC_Text_Mesh* label = text != nullptr ? text->GetComponent<SC_Text_Mesh>() : nullptr) {
        // A label component handles its own switching. Without one the object itself is switched,
        // and only when its own active flag differs from the wanted state.
        label->Activate(on);
    } else if (text != nullptr && text->ActiveSelf() != on) {
        text->SetActive(on);
    }
}

void ForwardServices::TextMeshSetText(engine::Object* text, const std::string& value)
{
    // Unlike TextMeshActivate there is no fallback here: the text is dropped when the object has
    // no SC_Text_Mesh.
    if (SC_Text_Mesh* label = text != nullptr ? text->GetComponent<SC_Text_Mesh>() : nullptr) {
        label->text = value;
    }
}

int ForwardServices::PickupMoveSpeedMax(const SC_Object_Pickup& pickup)
{
    // The conversion cuts any fraction toward zero, so 2.9 would become 2.
    return static_cast<int>(pickup.move_speed_max);
}

bool ForwardServices::PickupIsBigCarry(const SC_Object_Pickup& pickup)
{
    return pickup.anim_carry == SC_Man::EnumAnimLocal::carry_object_big;
}

} // namespace TQ
