#pragma once
// Player: the local player's controller, one per world scene. It turns the keyboard, the mouse and the touch HUD
// into the man's requests (movement, run, jump, weapons, aim), cycles the camera modes, holds the player's saved
// record while the scene lives and runs the player's life cycle: spawning (destroy the previous man, have the hub
// create the new one, bind him with his saved body, stats, inventory and weapons), the fine and jail for a saved
// wanted level, death, kills and the jail's release and escape. Per scene; its record is saved.
//
// The source is split by topic: player.cpp life cycle, queries and the per-frame routine; player_commands.cpp the
// IN_ commands, the keyboard map and the drunk filter; player_spawn.cpp loading the owned objects, spawning and
// binding the man, the fine and the jail, the own vehicle, the player's death and his kills.
// player_use.cpp the use targets; player_reactions.cpp the reactions of nearby men and the dialogs.

#include <memory>
#include <vector>

#include "characters/forward_services.hpp"
#include "characters/sc_man.hpp"
#include "core/class_timer_simple.hpp"
#include "core/player_data.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_rules.hpp"
#include "world/sc_jail_controller.hpp"

namespace TQ {

class Game;
class SC_Animal;
class SC_Camera;
class SC_Horse_Player;
class SC_Jail_Controller;
class SC_Player_Info;
class SC_Spawn;
class SC_Vehicle;
class SC_Use_Object;
class ClassUse;
class ClassDialog;

class Player : public engine::Component
{
    KV_COMPONENT(Player, engine::Component)

public:
    using PlayerData = TQ::PlayerData;

    enum class EnumPlayerState : int
    {
        None = 0,
        Wanted = 1,
        Arrested = 2,
    };

    // one use slot: a usable object (an SC_Use_Object) and the option chosen for it (-1 none)
    class ClassUse
    {
    public:
        engine::Ref<engine::Component> use_script;
        int index = -1;

        void Reset()
        {
            use_script = nullptr;
            index = -1;
        }
    };

    // the jail state
    class ClassArrested
    {
    public:
        // the jail the player was sent to (chosen with his spawn)
        engine::Ref<SC_Jail_Controller> jail;
        bool activate = false;
        // the jail time left
        ClassTimerSimple timer;
    };

    // the camera-mode cycles: mode indices of the rig on foot and in a vehicle
    class ClassCamera
    {
    public:
        class ClassType
        {
        public:
            std::vector<int> cameras;
            // position in cameras
            int index = 0;

            KV_FIELDS(ClassType, cameras, index)

            // takes the list and answers its first mode; an empty list keeps the current one and answers -1
            int Load(const std::vector<int>& values);
            // the next mode of the cycle, wrapping; -1 (no change) for an empty cycle
            int Next();
        };

        ClassType player;
        ClassType vehicle;

        KV_FIELDS(ClassCamera, player, vehicle)
    };

    class ClassPlayerSettings
    {
    public:
        // the colour of the player's map icon
        engine::Color color_icon = engine::Color(1, 1, 1, 1);

        KV_FIELDS(ClassPlayerSettings, color_icon)
    };

    // texts of the log
    static constexpr const char* kLogSetPlayer = "Player.SetPlayer: spawn ";
    static constexpr const char* kLogDeadPlayer = "Player.DeadPlayer: the player died";
    // the fine's notification: line 19 of "wanted"; the bounty's warning: line 4 of "warnings" on strip 1
    static constexpr int kLocWantedFine = 19;
    static constexpr const char* kLocWarnings = "warnings";
    static constexpr int kLocWarningBounty = 4;
    static constexpr int kWarningStrip = 1;
    // the owned object that enlarges the inventory
    static constexpr const char* kFunctionInventoryBoost = "INVENTORY_BOOST";
    // interface sounds: 0 money, 2 death, 3 release from jail, 4 bounty; the money icon of the notifications
    static constexpr int kSoundMoney = 0;
    static constexpr int kSoundDeath = 2;
    static constexpr int kSoundRelease = 3;
    static constexpr int kSoundBounty = 4;
    static constexpr int kIconMoney = 1;
    // the death's slow motion and the speed of its grey fade
    static constexpr float kDeathTimeScale = 0.1f;
    static constexpr float kDeathFixedDeltaTime = 0.005f;
    static constexpr float kDeathFadeSpeed = 0.5f;
    // seconds before the bounty of a wanted man killed online is paid
    static constexpr float kBountyDelay = 3.0f;
    // the own vehicle's map icon
    static constexpr int kVehicleIconBig = 15;
    static constexpr int kVehicleIconSmall = 14;
    static constexpr int kVehicleIconSize = 15;
    static constexpr int kVehicleHideBig = 5;
    static constexpr int kVehicleHideSmall = 2;
    // the localisation block of the wanted texts and its line of the jail timer
    static constexpr const char* kLocWanted = "wanted";
    static constexpr int kLocWantedJail = 18;
    // seconds the fire pose holds after the last fire request
    static constexpr float kFirePoseHold = 1.0f;
    // length of the aim ray
    static constexpr float kAimRayLength = 1000.0f;
    // length of the use ray from the man's shot point
    static constexpr float kUseRayLength = 2.0f;
    // the use button is blocked in a vehicle faster than this
    static constexpr float kUseVehicleSpeed = 1.0f;
    // the man's minimap icon
    static constexpr int kMapIconSprite = 1;
    static constexpr int kMapIconSize = 13;
    static constexpr int kMapIconLayer = 1;
    // the minimap's scale in a vehicle and on foot
    static constexpr float kMiniMapScaleVehicle = 0.7f;
    static constexpr float kMiniMapScaleFoot = 1.0f;

    // the controller of the current world scene
    static inline engine::Ref<Player> Instance;

    // the hub and the HUD, taken at start
    engine::Ref<Game> script_game;
    engine::Ref<SC_Input> script_input;
    // the player's man; null while none is spawned
    engine::Ref<SC_Man> player;
    // the player's own vehicle
    engine::Ref<SC_Vehicle> vehicle;
    // an animal under direct keyboard control (a test mode); normally null
    engine::Ref<SC_Animal> animal;
    // the follower added to the own vehicle when it is a horse
    engine::Ref<SC_Horse_Player> horse_player;
    // the networked scoreboard record; online only
    engine::Ref<SC_Player_Info> player_info;
    // SpawnPlayer does nothing while false
    bool spawn_player = true;
    // spawn at once at spawn 0 without the character and spawn windows
    bool quick_spawn_player = false;
    // the six use slots
    ClassUse use_current, use_object, use_trigger, use_raycast, use_equip, use_pickup;
    // the saved player record with its runtime inventory
    PlayerData player_data;
    ClassCamera camera_settings;
    ClassPlayerSettings player_settings;
    // the man is frozen behind the black screen until his spawn may be entered
    bool freeze_player = false;
    // the shown state of the use button
    bool activate_use = false;
    // the dialog now shown, or null
    std::shared_ptr<ClassDialog> dialog;
    // test switches: force the fire request, resp. the fire pose, every frame (off in play)
    bool TEMP_fire = false;
    bool TEMP_fire_pos = false;
    // the aim point of the latest camera ray, used by the next frame's fire request
    engine::Vector3 cross_position;
    EnumPlayerState player_state = EnumPlayerState::None;
    ClassArrested state_arrested;
    // the spawn the man was created at
    engine::Ref<SC_Spawn> current_spawn;
    // the map and minimap markers of the own vehicle
    ForwardServices::ClassMapIconPair icon_vehicle;
    // how long the fire pose stays after the last fire request
    float fire_pose_timer = 0.0f;
    // drunk input: noise speed, largest offsets of the axes, how fast the filtered axes follow, the last result
    float drunkNoiseSpeed = 1.5f;
    engine::Vector2 drunkMaxInputOffset = engine::Vector2(0.45f, 0.2f);
    float drunkInputLag = 10.0f;
    engine::Vector2 drunkSmoothedInput;

    KV_FIELDS(Player, spawn_player, quick_spawn_player, player_data, camera_settings, player_settings, TEMP_fire,
              TEMP_fire_pos)

    // life cycle
    void Awake() override { Instance = this; }
    void Start() override;
    void Update() override;

    // queries
    SC_Man* GetPlayer() const { return player.Get(); }
    engine::Transform* GetPlayerTransform() const;
    bool IsPlayerAndAlive() const;
    bool IsPlayerWanted() const;
    ClassInventory* GetPlayerInventory() { return &player_data.inventory; }
    engine::Vector3 GetPlayerPosition() const;
    // the transform is the vehicle the current man sits in
    bool IsPlayerVehicle(const engine::Transform* transform) const;

    // purchases (player_shop.cpp)
    // the man's own weapon of catalogue index; null without a man or such a weapon
    SC_Weapon* GetOwnedWeapon(int index) const;
    // the man exists and owns weapon index
    bool HasWeapon(int index) const { return GetOwnedWeapon(index) != nullptr; }
    // with a man: he gets weapon index without extra rounds, and the notifications show its entry
    void BuyWeapon(int index);
    // applies one owned object: "INVENTORY_BOOST" raises the inventory's slots by attribute 0 and weight by 1
    void LoadPlayerObject(const ClassInventory::ClassItem& item);
    // staff member 0 of the current establishment answers the player's man with Well
    void StaffServiceInteraction();

    // the man uses an item of his inventory (clothes worn or taken off, other items into the hands); the inventory
    // window calls it
    void UseInventoryItem(const ClassInventory::ClassItem& item)
    {
        if (SC_Man* man = player.Get()) {
            man->UseInventoryItem(item);
        }
    }

    // commands (also reached from the HUD's buttons)
    void IN_NextWeapon();
    void IN_PreviousWeapon();
    void IN_Reload();
    void IN_Jump();
    void IN_Run();
    void IN_VehicleSpeed();
    void IN_NextCamera();
    void IN_Inventory();
    void IN_Map();
    void IN_Players();
    void IN_CallHorse();
    // recreates the dead own horse for its price; comes with the own vehicles
    void IN_HealHorse();
    void ResetInputs() {}
    // a HUD button's command, with its argument (a window number for OpenWindow)
    void HudCommand(SC_Input::EnumCommand command, int argument);
    // the man got into (vehicle) or out of (null) a vehicle
    void UseVehicle(SC_Vehicle* seat_vehicle);

    // the keyboard map of the frame; only while a man exists
    void UpdateKeys();
    // the drunk filter of the movement axes with the man's alcohol effect
    engine::Vector2 DrunkInput(const engine::Vector2& axes, float alcohol_effect);

    // spawning, death, kills and jail (player_spawn.cpp)
    // loads the player's owned objects (and online his scoreboard record)
    void Load();
    // destroys the previous man and vehicle and, with quick spawn, has the hub spawn the man at once
    void SpawnPlayer();
    void QuickSpawnPlayer();
    // closes the man's open wanted case, then removes him
    void DestroyPlayer();
    void DestroyVehicle();
    // the spawn to use: the nearest jail's (online its spawn, offline its leave area) while the saved record sends
    // the player to jail, else the scene's spawn at the record's spawn index; it picks state_arrested.jail
    SC_Spawn* GetCurrentSpawn();
    bool IsPlayerArrested() const;
    // binds a freshly created man as the player
    void SetPlayer(SC_Man* man, SC_Spawn* spawn);
    // the fine and, online, the jail for a saved wanted level
    void SpawnPlayerActions();
    // freezes or releases the man behind the black screen
    void FreezePlayer(bool value);
    // binds the own vehicle (null: none) with its saved record
    void SetVehicle(SC_Vehicle* own, PlayerData::Vehicle& record);
    // takes an animal for direct test control (offline or as the room's master)
    void SetAnimal(SC_Animal* value);
    // the animal test controls, run in place of the player's input while an animal is under test control
    void UpdateAnimalTest(SC_Animal& test_animal);
    void CreateVehicleIcon(SC_Vehicle* own);
    // the record takes the man's health, stamina, wanted level and position (not saved here)
    void UpdatePlayerInfo();
    // the player's man died: slow motion, the grey fade, the sound, window Wasted (Spectator online), "PLAYER_DEAD"
    void DeadPlayer();
    // the player's man killed a man: the kill count and online the bounty for a wanted man
    void PlayerKill(SC_Man* man);
    void PlayerToJail(float time);
    void PlayerLeaveJail(bool escape);

    // use targets (player_use.cpp)
    // the use button from the current use target
    void UpdateUseButton();
    // the search for the use targets around the man: the camera ray, the trigger slot, the current use
    void UpdateUseSearch();
    // the current use from the filled slots
    void ChooseUse();
    // runs the current use target's option `index` (-1: its current available option)
    void UsePlayer(int index);
    // the player's man entered, resp. left, a use trigger of the object; leaving closes an inventory window that
    // shows the object's inventory
    void UseTriggerEnter(SC_Use_Object* object, int index);
    void UseTriggerExit(SC_Use_Object* object);
    // the slot setters the man calls (the object in use, the ray's, the worn and the carried object)
    void UseObject(SC_Use_Object* object, int index);
    void UseRaycast(SC_Use_Object* object, int index);
    void UseEquip(SC_Use_Object* object, int index);
    void UsePickup(SC_Use_Object* object, int index);
    // empties the pickup slot when it holds the object
    void UsePickupNull(SC_Use_Object* object);
    // the use button and the F key: the current target's current option; the use window: option `index` of it
    void Use() { UsePlayer(-1); }
    void Use(int index) { UsePlayer(index); }
    // the use button is shown and usable
    bool IsActivateUseButton() const { return activate_use; }
    // the current use target's object and record; null when there is none
    SC_Use_Object* CurrentUseObject() const;
    TQ::ClassUse* CurrentUse() const;
    // reactions of nearby men and dialogs (player_reactions.cpp)
    // every living registered man near the player's man reacts to him (threats, bumps, greetings)
    void UpdateReactions();
    // shows the dialog of the first man within reach that offers one, and hides it when he is no longer there
    void UpdateDialogs();
    // men within 20 units react to the player's shot or throw
    void PlayerShooting();
    // shows the dialog in the HUD's dialog box, unless one is shown
    void ActivateDialog(const std::shared_ptr<ClassDialog>& value);
    void DeactivateDialog();
    // an ammunition item for the man: his reserve of the item's kind grows by the item's rounds (the notification
    // of events comes with the notifications of items)
    void AddAmmo(const ClassInventory::ClassItem& item, bool events);

private:
    // the wanted label (or, arrested, the jail timer in help window 2)
    void UpdateWanted(SC_Input& hud, const SC_Man& man);
    // the weapon panel: the current weapon's catalogue icon and its ammunition text
    void UpdateWeaponPanel(SC_Input& hud, const SC_Man& man);
    // the weapon the panel's icon shows (-1 none yet)
    int weapon_panel_index = -1;
    // what the HUD's button rules read of the man, his horse and the camera cycle
    SC_Input_Rules::ClassManState ButtonState(const SC_Man& man) const;
    // the per-frame routine, from step 3 on (a man exists)
    void UpdateMan(SC_Man& man);
    void UpdateAimRay();
    void UpdateFreeze();
    // the jail's step: release when the time is up, escape beyond the jail's distance
    void UpdateArrested(SC_Man& man);
    // pays the bounty of a killed wanted man of the given level after its delay
    engine::Routine PayBounty(int wanted_level);
    // selects the man's weapon step places away from the current one, wrapping
    void SelectWeaponStep(SC_Man& man, int step);
};

} // namespace TQ
