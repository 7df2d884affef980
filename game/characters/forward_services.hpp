#pragma once
// ForwardServices: the calls a man makes into subsystems whose operations are not there yet (the player controller's
// death, kill and vehicle handling, the vehicles' seats, the hub's map icons and object removal, the camera's drunk
// effect, the world's floating name, water detector and trigger volumes, usable bodies). Each forwards to the
// operation it stands for once that exists; until then it has no effect and answers the neutral value. Keeping them
// in one place leaves the man's own code written against the calls the game makes.

#include <string>

#include "engine/core/math.hpp"
#include "missions_economy/class_map_icon.hpp"
#include "missions_economy/class_map_icon_pair.hpp"

namespace engine {
class Object;
class Transform;
} // namespace engine

namespace TQ {

class SC_Man;
class SC_Object_Pickup;
class SC_Vehicle;

class ForwardServices
{
public:
    // a unit's icon as asked of the hub's map-icon service, with the world-map and minimap markers it made (none
    // while the scene has no map panels); the description stays until Destroy, so the holder knows it has an icon
    class ClassMapIconPair
    {
    public:
        bool map_marker = false;
        bool mm_marker = false;
        ClassMapIcon icon;
        std::string name;
        engine::Color color = engine::Color(1, 1, 1, 1);
        bool freeze_rotation = false;
        int size = 0;
        int hide_distance = 0;
        int layer = 0;
        // the markers themselves
        TQ::ClassMapIconPair markers;

        bool Has() const { return map_marker || mm_marker; }
        void SetColor(const engine::Color& value)
        {
            color = value;
            markers.SetColor(value);
        }
        void Activate(bool on) { markers.Activate(on); }
        void Destroy()
        {
            markers.Destroy();
            *this = ClassMapIconPair();
        }
    };

    // the player controller (Player::DeadPlayer, PlayerKill, UseVehicle, UseTriggerEnter/Exit, IsPlayerVehicle)
    static void PlayerDeadPlayer();
    static void PlayerKill(SC_Man* man);
    static void PlayerUseVehicle(SC_Vehicle* vehicle);
    static void PlayerUseTriggerEnter(engine::Object* use_object, int index);
    static void PlayerUseTriggerExit(engine::Object* use_object);
    static bool PlayerIsPlayerVehicle(const engine::Transform* transform);

    // the vehicles (SC_Vehicle::SetMan, magnitude, the driver seat, the local forward speed and speed step)
    static bool VehicleSetMan(SC_Vehicle& vehicle, int place, SC_Man* man, bool force);
    static float VehicleMagnitude(const SC_Vehicle& vehicle);
    static SC_Man* VehicleDriver(const SC_Vehicle& vehicle);
    static float VehicleForwardSpeed(const SC_Vehicle& vehicle);
    static float VehicleSpeedStep(const SC_Vehicle& vehicle);

    // the hub (Game::AddMapIcon, Game::DestroyObject: offline the object is destroyed at once)
    static ClassMapIconPair AddMapIcon(const engine::Transform* target, const ClassMapIcon& icon, bool freeze_rotation,
                                       int size, int hide_distance, const std::string& name, int layer);
    static void DestroyObject(engine::Object* object);
    // a minimap marker (the hub's Game::AddMiniMapIcon): following target when given, else fixed at position
    static ClassMapIconPair AddMiniMapIcon(const engine::Transform* target, const engine::Vector3& position,
                                           const ClassMapIcon& icon, bool freeze_rotation, int size,
                                           int hide_distance, const engine::Color& color);

    // the camera rig's drunk effect (SC_Camera::ActivateAlcoholEffect, UpdateAlcoholEffect)
    static void CameraActivateAlcoholEffect(bool on);
    static void CameraUpdateAlcoholEffect(float value);

    // the world's small components: the floating name (SC_Text_Mesh), the water detector (SC_Water_Object), the
    // trigger volume (SC_Trigger::on_trigger_stay), a dead man's usable body (SC_Use_Object::Activate)
    static void TextMeshActivate(engine::Object* text, bool on);
    static void TextMeshSetText(engine::Object* text, const std::string& value);
    static bool WaterObjectInWater(const engine::Object* water)
    {
        (void)water;
        return false;
    }
    static bool WaterObjectUnderWater(const engine::Object* water)
    {
        (void)water;
        return false;
    }
    static void WaterObjectActivate(engine::Object* water, bool on) { (void)water, (void)on; }
    // the object's SC_Trigger holds its stay flag; false without one
    static bool TriggerStay(const engine::Object* trigger);
    static void UseObjectActivate(engine::Object* man_object);

    // a carried object (SC_Object_Pickup::move_speed_max, anim_carry is carry_object_big)
    static int PickupMoveSpeedMax(const SC_Object_Pickup& pickup);
    static bool PickupIsBigCarry(const SC_Object_Pickup& pickup);
};

} // namespace TQ
