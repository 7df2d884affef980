#pragma once
// The hub of a world scene: one per world scene, published in Game::Instance when it is created. It keeps the
// registries of the scene's units, men, vehicles and animals, holds the configuration that the scene's editor data
// gives it (layer masks and material tables, character templates and the relation matrix, game tunables, game modes,
// the wanted model, impact and explosion tables), remembers where the player is (building, establishment, work),
// loads the current save slot when play starts and runs its periodic sweeps every frame.
//
// Lifetimes: the registries and the records of where the player is live with the scene; the configuration is editor
// data; the save slots (Save_Data_*) are saved in the preference store.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "characters/class_bullet_impact.hpp"
#include "characters/class_game_mod.hpp"
#include "characters/class_wanted.hpp"
#include "characters/sc_explosion_events.hpp"
#include "characters/sc_man.hpp"
#include "characters/sc_man_ai.hpp"
#include "characters/sc_man_ai_actions.hpp"
#include "characters/sc_ragdoll_settings.hpp"
#include "characters/sc_unit.hpp"
#include "core/class_audio_clip.hpp"
#include "core/class_int_array.hpp"
#include "core/class_unit_relation.hpp"
#include "core/player_data.hpp"
#include "core/save_data.hpp"
#include "core/sc_resources_prefab.hpp"
#include "core/settings.hpp"
#include "engine/assets/addressables.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/net/network_view.hpp"
#include "missions_economy/class_inventory.hpp"
#include "missions_economy/class_map_icon.hpp"
#include "missions_economy/class_map_icon_pair.hpp"
#include "missions_economy/sc_establishment.hpp"
#include "missions_economy/sc_work.hpp"
#include "multiplayer/sc_player_info.hpp"
#include "world/class_animal_type.hpp"
#include "world/class_traffic_point.hpp"
#include "world/sc_animal.hpp"
#include "world/sc_build.hpp"
#include "world/sc_interior.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_object_sync.hpp"
#include "world/sc_vehicle.hpp"

namespace engine {
class Collider;
class Template;
class Transform;
struct RaycastHit;
} // namespace engine

namespace TQ {

class SC_Projectile;
class SC_Tool;
class SO_Object_Info;

class Game : public engine::Component, public engine::NetworkHandler
{
    KV_COMPONENT(Game, engine::Component)
    KV_NET_METHODS(KV_NET_METHOD(Shot_NET), KV_NET_METHOD(Explosion_NET), KV_NET_METHOD(CreateProjectile_NET))

public:
    static constexpr int kBuildSlots = 100;
    static constexpr int kSyncObjects = 1500;
    static constexpr int kSyncPickupSlots = 100;
    // sizes of the tables the hub's users index: interaction kinds (Hellow 0 .. Task 10), animal kinds (All 0 .. Wolf
    // 8), physic-material indices (0 none, Concrete 1 .. Water 9)
    static constexpr std::size_t kInteractionKinds = 11;
    static constexpr std::size_t kAnimalTypes = 9;
    static constexpr std::size_t kPhysicMaterials = 10;
    // the moderation kill deals more than any man's health
    static constexpr int kAdminKillDamage = 1000000;
    // combat: the length of a shot, the largest explosion radius a peer may ask for, the explosion sound's range,
    // seconds an explosion effect lives
    static constexpr float kShotLength = 1000.0f;
    static constexpr int kMaxNetExplosionRadius = 50;
    static constexpr int kExplosionSoundRange = 70;
    static constexpr float kExplosionEffectLife = 3.0f;

    // configuration records (editor data)

    // the physics layer masks
    class ClassLayerMask
    {
    public:
        // grounding tests of men and four-legged animals
        int move = 0;
        // what shots and the player's aim ray hit
        int shot = 0;
        // what a brain's sight ray tests
        int AI_view = 0;
        // the ground on which men are placed and animal steps make effects
        int step = 0;
        // what the player's use search finds
        int usable_objects = 0;
        // the ground that dropped objects land on
        int drop_objects = 0;
        // what an explosion reaches
        int explosion = 0;
        // what blocks a vehicle spawn point
        int spawn = 0;

        KV_FIELDS(ClassLayerMask, move, shot, AI_view, step, usable_objects, drop_objects, explosion, spawn)
    };

    class ClassPhysics
    {
    public:
        ClassLayerMask layer_mask;
        // footstep sound kind by physic-material index
        std::vector<int> material_mask_foot_step;
        // the same for four-legged animals
        std::vector<int> material_mask_animal_step;
        // per weapon-material row, the impact kind by physic-material index
        std::vector<ClassIntArray> material_mask_weapon;
        // the physic materials by index, named as the material-index helper reads them ("Concrete", "Wood" ...)
        std::vector<std::string> physic_materials;
        std::vector<SC_Ragdoll_Settings> ragdolls;

        KV_FIELDS(ClassPhysics, layer_mask, material_mask_foot_step, material_mask_animal_step, material_mask_weapon,
                  physic_materials, ragdolls)

        // the weapon impact kind of a weapon material meeting a target material: material_mask_weapon[from][to];
        // -1 for a cell the table lacks
        int GetWeaponMaterialIndex(int from, int to) const;
    };

    // quality-dependent switches of the hub
    class ClassSettings
    {
    public:
        // the lowest particle level at which the steps of four-legged animals make their ground effect
        Settings::EnumSettingLevel level_animal_step = Settings::EnumSettingLevel::Off;

        KV_FIELDS(ClassSettings, level_animal_step)
    };

    class ClassBulletTrail
    {
    public:
        float min_distance = 3.0f;
        float max_length = 80.0f;
        float start_offset = 0.75f;
        float max_camera_distance = 150.0f;
        float online_camera_distance_multiplier = 2.0f;
        // range of the trail's width
        engine::Vector2 width = engine::Vector2(0.15f, 0.25f);

        KV_FIELDS(ClassBulletTrail, min_distance, max_length, start_offset, max_camera_distance,
                  online_camera_distance_multiplier, width)

        // one straight piece of a trail: it starts this far along the shot and is this long
        struct Segment
        {
            float start = 0.0f;
            float length = 0.0f;
        };
        // the pieces of a shot that went distance (and hit something or not): the first from the muzzle, and online
        // a second one that ends at the hit point; none for a shot shorter than min_distance
        std::vector<Segment> Segments(float distance, bool hit, bool networked) const;
    };

    // game tunables
    class ClassGameData
    {
    public:
        // the price of healing the player's dead horse
        int heal_horse_price = 50;
        // seconds a looted spot stays empty
        int time_loot_reset = 600;

        KV_FIELDS(ClassGameData, heal_horse_price, time_loot_reset)
    };

    // object templates the hub creates
    class ClassPrefabs
    {
    public:
        // the scoreboard record, network-instantiated by name
        SC_Resources_Prefab player_info;

        KV_FIELDS(ClassPrefabs, player_info)
    };

    // one row of the relation matrix
    class ClassUnitRelations
    {
    public:
        // label for the editor
        std::string name;
        // cell c: how a unit of this row's relation type treats a unit of relation type c
        std::vector<ClassUnitRelation> units;

        KV_FIELDS(ClassUnitRelations, name, units)
    };

    // one template of a non-player man
    class ClassCharacter
    {
    public:
        class ClassFace
        {
        public:
            std::vector<int> color_hairs;
            std::vector<int> hairs;
            std::vector<int> beards;

            KV_FIELDS(ClassFace, color_hairs, hairs, beards)
        };
        class ClassClothes
        {
        public:
            std::vector<int> shirts;
            std::vector<int> pants;
            std::vector<int> shoes;
            std::vector<int> hats;
            std::vector<int> ties;

            KV_FIELDS(ClassClothes, shirts, pants, shoes, hats, ties)
        };
        class ClassWeapon
        {
        public:
            // percent: the chance that a man made from the template carries weapons at all
            int probability = 100;
            // catalogue Weapon indices always carried
            std::vector<int> weapon;
            // one of these is added
            std::vector<int> weapon_random;
            // reserve ammunition by EnumAmmo
            std::vector<int> ammo;

            KV_FIELDS(ClassWeapon, probability, weapon, weapon_random, ammo)

            // a copy of weapon, followed by one random entry of weapon_random when it is not empty
            std::vector<int> GetWeapon() const;
        };

        std::string name;
        // the man's object template in the catalogue collection Man
        int index = 0;
        // bound of the money a man of this template may carry
        int money = 0;
        // bound of the random inventory
        int inventory_count = 0;
        int accuracy = 100;
        EnumUnitSocialType social_type = EnumUnitSocialType::None;
        EnumUnitRelationType relation_type = EnumUnitRelationType::None;
        SC_Man_AI::ClassData AI_data;
        std::vector<SC_Man_AI_Actions::ClassAction> AI_actions;
        ClassMapIcon map_icon;
        ClassFace face;
        ClassClothes clothes;
        ClassWeapon weapon;
        std::vector<ClassInventory::ClassItem> inventory;
        // catalogue Vehicle indices the man may drive
        std::vector<int> vehicles;
        std::vector<int> vehicles_small;
        std::vector<SC_Man::EnumInteraction> interactions;

        KV_FIELDS(ClassCharacter, name, index, money, inventory_count, accuracy, social_type, relation_type, AI_data,
                  AI_actions, map_icon, face, clothes, weapon, inventory, vehicles, vehicles_small, interactions)

        // entries of inventory drawn while the count added stays below a fresh draw from 0 .. inventory_count - 1,
        // each a new item object
        ClassInventory::Items GetRandomInventory() const;
        // what the vehicle draws answer for an empty list: no vehicle (0 is a catalogue entry)
        static constexpr int kNoVehicle = -1;
        // a random entry of vehicles (kNoVehicle when there is none)
        int GetRandomVehicle() const;
        // a random entry of vehicles_small on a node admitting fewer than two traffic units or online, else of
        // vehicles (kNoVehicle when the list is empty)
        int GetRandomVehicle(const ClassTrafficPoint& point) const;
    };

    // character templates, relation matrix, interactions, hair colours
    class ClassUnit
    {
    public:
        std::vector<ClassCharacter> characters;
        // row r, cell c: how a unit of relation type r treats one of relation type c; 7 rows of 7 cells
        std::vector<ClassUnitRelations> relations;
        // one per SC_Man::EnumInteraction value, indexed by kind
        std::vector<SC_Man::ClassInteractionData> interactions;
        // the hair colours a hair-colour index selects
        std::vector<engine::Color> color_hairs;

        KV_FIELDS(ClassUnit, characters, relations, interactions, color_hairs)

        // color_hairs[index]; a negative index picks a random entry; white when the list is empty, the last colour
        // for an index past its end
        engine::Color GetColorHairs(int index) const;
    };

    // animal kinds
    class ClassAnimal
    {
    public:
        // indexed by EnumAnimalType
        std::vector<ClassAnimalType> type;

        KV_FIELDS(ClassAnimal, type)
    };

    // one explosion kind
    class ClassExplosion
    {
    public:
        // visual variants
        std::vector<engine::AssetReference> effect_references;
        std::vector<ClassAudioClip> sounds;

        KV_FIELDS(ClassExplosion, effect_references, sounds)

        // one variant drawn at random, loaded through the cached asset loader; null when there are none or the
        // drawn one is not valid or does not load
        std::shared_ptr<const engine::Template> GetEffect() const;
    };

    // runtime records

    // one building slot: the building and its loaded interior
    class ClassBuildInfo
    {
    public:
        engine::Ref<SC_Build> build;
        engine::Ref<SC_Interior> interior;
    };

    // one networked pickup slot
    class ClassSyncPickupObject
    {
    public:
        engine::Ref<SC_Object_Pickup> Object;
        // seconds it has left
        float time = 0.0f;
    };

    // an object removed by distance
    class ClassGarbageObject
    {
    public:
        engine::Ref<engine::Object> transform;
        int distance = 50;
        // the parent it had when registered (none for a root); a new parent means it was picked up or loaded
        engine::Ref<engine::Object> parent;
    };

    // a loot cooldown point
    class ClassLootPoint
    {
    public:
        engine::Vector3 position;
        // seconds left
        float time = 300.0f;

        void Reset(int value) { time = static_cast<float>(value); }
    };

    // the save envelope of a slot, in the slot's JSON order
    class ClassSaveData
    {
    public:
        PlayerData::Data player_data;
        // true in every stored envelope; says whether the slot was loaded in this world scene
        bool loaded = false;

        KV_FIELDS(ClassSaveData, player_data, loaded)

        void Reset() { player_data = PlayerData::Data(); }
        bool Loaded()
        {
            loaded = true;
            return true;
        }
        bool IsLoaded() const { return loaded; }
    };

    // a persisted record of the game itself; nothing creates or stores it
    class GameData : public TQ::SaveData
    {
    public:
        class Data
        {
        public:
            bool saved = false;
            KV_FIELDS(Data, saved)
        };

        Data data;

        void Save() override { data.saved = true; }

        KV_FIELDS_DERIVED(GameData, TQ::SaveData, data)
    };

    // fields

    // the hub of the current world scene; reads null once its object is gone (the scene clean-up resets it)
    static inline engine::Ref<Game> Instance;

    // the hub's own network view (its combat messages go through it); it streams no observed state
    engine::Ref<engine::NetworkView> network_view;
    // the registries, in registration order
    std::vector<engine::Ref<SC_Unit>> units;
    std::vector<engine::Ref<SC_Man>> mans;
    std::vector<engine::Ref<SC_Vehicle>> vehicles;
    std::vector<engine::Ref<SC_Animal>> animals;
    std::vector<engine::Ref<SC_Player_Info>> player_info;
    // the rules of the selected game mode; an empty record until Load runs
    ClassGameMod current_game_mod;
    std::vector<ClassBuildInfo> builds_info = NewClassBuildInfo(kBuildSlots);
    // the game mode to select
    EnumGameMod game_mod = EnumGameMod::Open_World;
    // the rules of each game mode, indexed by EnumGameMod
    std::vector<ClassGameMod> game_mods;
    ClassGameData game_data;
    ClassPrefabs prefabs;
    ClassPhysics physics;
    ClassSettings settings;
    ClassUnit unit;
    ClassAnimal animal;
    ClassWanted wanted;
    // impact effects by physic-material index
    std::vector<ClassBulletImpact> bullet_impacts;
    ClassBulletTrail bullet_trail;
    // impact effects of melee weapons by impact kind
    std::vector<ClassBulletImpact> weapon_impacts;
    // explosion kinds
    std::vector<ClassExplosion> explosions;
    // synchronised world objects by global index and their last known state texts (served by the online code)
    std::vector<engine::Ref<SC_Object_Sync>> sync_objects = std::vector<engine::Ref<SC_Object_Sync>>(kSyncObjects);
    std::vector<std::string> sync_objects_states = std::vector<std::string>(kSyncObjects);
    std::vector<ClassSyncPickupObject> sync_pickup_objects = std::vector<ClassSyncPickupObject>(kSyncPickupSlots);
    // objects removed by distance and loot cooldown points
    std::vector<ClassGarbageObject> garbage_objects;
    std::vector<engine::Ref<SC_Explosion_Events>> explosion_events;
    std::vector<ClassLootPoint> loot_ponts;
    // the two sweep timers, seconds
    float timer_garbage = 0.0f;
    float timer_loot = 0.0f;
    // where the player is
    engine::Ref<SC_Build> current_build;
    engine::Ref<SC_Establishment> current_establishment;
    engine::Ref<SC_Work> current_work;
    // the save envelope of the current slot
    ClassSaveData save_info;

    // registries (every unit, man, vehicle and animal calls the pair from its own set-up and tear-down)

    void AddUnit(SC_Unit* unit_value);
    void AddMan(SC_Man* man);
    void AddVehicle(SC_Vehicle* vehicle);
    void AddAnimal(SC_Animal* animal_value);
    void RemoveUnit(SC_Unit* unit_value);
    void RemoveMan(SC_Man* man);
    void RemoveVehicle(SC_Vehicle* vehicle);
    void RemoveAnimal(SC_Animal* animal_value);
    // the registered men that still exist, alive ones only when alive is set, of one of the social types when a
    // list is given (null: any type), in registry order
    std::vector<SC_Man*> FindMans(bool alive, const std::vector<EnumUnitSocialType>* social_types) const;
    // the men of mans (that still exist) closer than distance (less) or at least that far (not less), in order
    static std::vector<SC_Man*> FindDistanceMans(const std::vector<SC_Man*>& mans_value,
                                                 const engine::Vector3& position, float distance, bool less);
    static std::vector<SC_Man*> FindDistanceMans(const std::vector<engine::Ref<SC_Man>>& mans_value,
                                                 const engine::Vector3& position, float distance, bool less);
    // the matrix cell [unit][enemy] says Attack_Defence; false for a missing cell
    bool IsEnemy(const SC_Unit& unit_value, const SC_Unit& enemy) const;
    // the matrix cell [unit][enemy]; a neutral cell when the editor data lacks it
    const ClassUnitRelation& GetUnitRelation(const SC_Unit& unit_value, const SC_Unit& enemy) const;
    static bool IsNetwork();

    // where the player is
    static void SetBuild(SC_Build* build);
    static SC_Build* GetBuild();
    static void SetEstablishment(SC_Establishment* establishment);
    static SC_Establishment* GetEstablishment();
    static void SetWork(SC_Work* work);
    static SC_Work* GetWork();
    void AddExplosionEvents(SC_Explosion_Events* events);
    void RemoveExplosionEvents(SC_Explosion_Events* events);
    // sets or clears builds_info[index].interior (nothing for an index outside the 100 slots)
    void LoadInterior(int index, SC_Interior* interior);
    void UnloadInterior(int index);
    static std::vector<ClassBuildInfo> NewClassBuildInfo(int size);

    // other services
    static void ShowInterstitialAd();
    // combat services (game_combat.cpp): shots, impacts, trails, melee and tool hits, explosions and projectiles;
    // the deciding client performs them and sends one message, on which the others repeat the visible part only
    // hit-scan of one pellet
    void Shot(const engine::Vector3& position, const engine::Vector3& direction, int damage, int force, SC_Man* owner);
    // the others' shot: the same ray, impact, hole, push and trail, no damage; finite vectors, a direction, a force
    // that is not negative, or it is dropped
    void Shot_NET(engine::Vector3 position, engine::Vector3 direction, int force, const engine::NetMessageInfo& info);
    void CreateImpact(const engine::Vector3& position, const engine::Vector3& euler, const ClassBulletImpact& impact);
    void CreateDecal(const engine::RaycastHit& hit, const engine::Vector3& direction, int material);
    // to the IDamage of the transform, else of its parent, else of its root
    void Damage(engine::Transform* transform, int damage, const engine::Vector3& force, SC_Man* owner);
    void ForceShot(const engine::RaycastHit& hit, const engine::Vector3& force);
    void CreateBulletTrail(const engine::Vector3& position, const engine::Vector3& direction, float distance, bool hit);
    void EmitBulletTrail(const engine::Vector3& start, const engine::Vector3& direction, float length,
                         float max_camera_distance);
    // the muzzle flash attached to the point; null when the graphics tier has it off
    engine::Transform* CreateMuzzleFlash(engine::Transform* point);
    void WeleeWeaponDamage(SC_Man* man, engine::Collider* collider, SC_Man* owner);
    void ToolHit(SC_Tool* tool, engine::Collider* collider);
    void Explosion(int kind, const engine::Vector3& position, int radius, int force, int damage, SC_Man* owner);
    // the others' explosion: effect, reactions and push, no damage; a kind within explosions (above 0), a finite
    // position, radius above 0 and at most 50, force not negative, or it is dropped
    void Explosion_NET(int kind, engine::Vector3 position, int radius, int force, const engine::NetMessageInfo& info);
    void ExplosionEffect(int kind, const engine::Vector3& position);
    void ExplosionEvents(const engine::Vector3& position, int radius, int force);
    // each unit takes the damage once, however many of its colliders the sphere reaches
    void ExplosionDamage(const std::vector<engine::Collider*>& colliders, const engine::Vector3& position, int radius,
                         int force, int damage, SC_Man* owner);
    void ExplosionPhysics(const std::vector<engine::Collider*>& colliders, const engine::Vector3& position, int radius,
                          int force);
    // the thrown body of the Projectile collection's kind; null when the kind has no template with a projectile
    SC_Projectile* CreateProjectile(int kind, SC_Man* owner, const engine::Vector3& position,
                                    const engine::Vector3& euler, const engine::Vector3& force,
                                    const engine::Vector3& torque);
    // the others' projectile, marked fake; a kind within the collection and finite vectors, or it is dropped
    void CreateProjectile_NET(int kind, engine::Vector3 position, engine::Vector3 euler, engine::Vector3 force,
                              engine::Vector3 torque, const engine::NetMessageInfo& info);

    // the moderation kick: saves, disconnects and returns to the main menu
    void Admin_Kick();
    // the moderation kill of the player's man
    void Admin_Kill();

    // The tables of the editor data that the hub indexes (a relation row and cell per relation type, a rules record
    // for the game mode, hair colours, one interaction and animal row per kind, impacts per physic material): one
    // text per gap, naming the source and the field; empty when complete. Logged as errors when the hub is created.
    std::vector<std::string> CheckConfiguration(std::string_view source) const;

    // start of play: the save slot, the death event, the map legend, the game mode, the player controller
    void Load();
    // the room service reports the room joined: Load unless the slot was already loaded
    void OnJoinedRoom();

    // save slots
    static int GetSaveDataIndex();
    static void SetSaveDataIndex(int index);
    static bool HasSaveData(int index);
    // the slot's stored text, decoded; throws when it does not decode
    static std::string GetSaveData(int index);
    static void SetSaveData(int index, const std::string& data);
    static void DelSaveData(int index);
    static std::string EncodeSaveData(const std::string& text);
    // throws when the text is not Base64 of UTF-8 text
    static std::string DecodeSaveData(const std::string& text);
    static std::string GetSaveDataKey(int index);
    static std::string GetCorruptedSaveDataKey(int index);
    // loads the current slot into the player record
    void LoadData();
    // writes the player record into the current slot
    void SaveData();
    // the failure path of LoadData
    void LoadCorruptedSaveData(int index, const PlayerData::Data& default_data, const std::exception& failure);

    // creation and spawning (game_spawn.cpp)
    // the distance from the camera beyond which a created or dropped object registered as garbage goes
    static constexpr int kGarbageDistance = 100;
    // the sweeps run every 5 s; loot points lose 5 s per sweep; two loot spots closer than 0.2 share a point
    static constexpr float kSweepInterval = 5.0f;
    static constexpr float kLootPointDistance = 0.2f;
    // the player's man at a random point of a random area of the current spawn, bound to the player controller,
    // then his own vehicle at the spawn's first free point and the spawn's building interior
    void SpawnPlayer();
    // a man of the catalogue's Man collection-level template index facing the Euler angles; null without template
    SC_Man* CreateMan(int index, const engine::Vector3& position, const engine::Vector3& euler);
    // a man of the character template, which is then applied to him
    SC_Man* CreateMan(const ClassCharacter& character, const engine::Vector3& position, const engine::Vector3& euler);
    // a vehicle of catalogue Vehicle entry index; null without template or without SC_Vehicle on it
    SC_Vehicle* CreateVehicle(int index, const engine::Vector3& position, const engine::Vector3& euler);
    SC_Animal* CreateAnimal(int index, const engine::Vector3& position, const engine::Vector3& euler);
    // local copies of catalogue objects (never networked); garbage registers them at kGarbageDistance
    engine::Object* CreateObject(SO_Object_Info* entry, const engine::Vector3& position, const engine::Vector3& euler,
                                 bool garbage);
    engine::Object* CreateObject(const ClassInventory::ClassItem& item, const engine::Vector3& position,
                                 const engine::Vector3& euler, bool garbage);
    engine::Object* CreateObject(const ClassInventory::ClassItem& item, engine::Transform* point, bool garbage);
    engine::Object* CreateObject(const engine::Template* prefab, bool garbage);
    // drops onto the ground of the drop_objects mask below the position, scattered and turned at random
    void DropObject(SC_Object_Pickup* object, const engine::Vector3& position, float random_position,
                    float random_rotation);
    void DropObject(const ClassInventory::ClassItem& item, const engine::Vector3& position, float random_position,
                    float random_rotation);
    void DropObject(LibraryCollection collection, int index, const engine::Vector3& position, float random_position,
                    float random_rotation);
    // the vehicle at the first point whose unrotated box of the vehicle's size overlaps nothing on the spawn mask
    SC_Vehicle* SpawnVehicle(int index, const std::vector<engine::Ref<engine::Object>>& points);
    // networked objects are destroyed everywhere by their owner, others locally
    static void DestroyObject(engine::Object* object);
    static void AddGarbage(engine::Object* object, int distance);
    // whether a loot creator at the position may fill its loot (a cooldown point per looted spot)
    static bool CanCreateLoot(const engine::Vector3& position);
    // asks the master for a networked pickup (comes with the online code)
    void CreateSyncObject(LibraryCollection collection, int index, const engine::Vector3& position,
                          const engine::Vector3& euler)
    {
        (void)collection, (void)index, (void)position, (void)euler;
    }
    // the periodic sweeps of the hub's creation services: garbage far from the camera, loot cooldowns
    void UpdateGarbage();
    void UpdateLoot();
    // Declared ahead: every scoreboard record asks its owner for fresh values; nothing until the online records come.
    void PlayerInfoRequestStates() {}
    // shop, sale and map icons (game_shop.cpp)
    // one row of the world map's legend: a catalogue map icon and its text
    struct MapLegendRow
    {
        int icon = 0;
        std::string text;
    };
    // a purchase at the item's catalogue price, delivered by its collection or buy type; a refusal shows one warning
    // and takes no money; true when the item was delivered and paid. The delivered item is a new item object.
    bool BuyProduct(const ClassInventory::ClassItem& item);
    // a sale: the current establishment's own handling first, else the item object leaves the player's inventory and
    // its price times factor, truncated, is paid; nothing is paid for an item the inventory did not hold
    bool SellProduct(const ClassInventory::Item& item, float factor);
    // a world-map and a minimap marker for the target (or, without one, the position); no colour means white
    static ClassMapIconPair AddMapIcon(const engine::Transform* target, std::optional<engine::Vector3> position,
                                       int marker, int sprite, int arrow, bool freeze_rotation, int size,
                                       int hide_distance, std::optional<engine::Color> color, const std::string& name,
                                       int layer);
    static SC_Mini_Map_Marker* AddMiniMapIcon(const engine::Transform* target, std::optional<engine::Vector3> position,
                                              int marker, int sprite, int arrow, bool freeze_rotation, int size,
                                              int hide_distance, std::optional<engine::Color> color);
    // the legend's rows in their order (three of them offline only)
    static std::vector<MapLegendRow> MapLegend();
    // fills the world map's legend with MapLegend
    void LoadMapInfo();
    // the world map's selectable spawns, the record's spawn selected
    void LoadMapSpawnInfo();
    // the count-down of the networked pickups (its behaviour comes with the online code)
    void UpdateDestroySyncObject() {}
    // Declared ahead, no effect until the online code comes: frees networked pickup slot `index` (1 .. 99); with
    // `destroy` the slot's pickup is destroyed for every member, else only the other members' copies go.
    void DestroySyncObject(int index, bool destroy) { (void)index, (void)destroy; }
    // Declared ahead, no effect until the online code comes: synchronised objects register (a valid index only),
    // unregister, publish a state text and run a named function on the other members.
    static void LoadSyncObject(SC_Object_Sync* object) { (void)object; }
    static void UnLoadSyncObject(SC_Object_Sync* object) { (void)object; }
    void ChangeSyngObjectState(int index, const std::string& state) { (void)index, (void)state; }
    void FunctionSyngObject(int index, const std::string& function, int value, const std::string& state)
    {
        (void)index, (void)function, (void)value, (void)state;
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    // the player record is also saved when the application goes to the background or quits, so that a phone
    // that kills the paused game loses nothing
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    KV_FIELDS(Game, game_mod, game_mods, game_data, prefabs, physics, settings, unit, animal, wanted, bullet_impacts,
              bullet_trail, weapon_impacts, explosions)

private:
    // one shot's ray and its visible part; the damage only when deal_damage
    void ShotRay(const engine::Vector3& position, const engine::Vector3& direction, int damage, int force,
                 SC_Man* owner, bool deal_damage);
    SC_Projectile* MakeProjectile(int kind, const engine::Vector3& position, const engine::Vector3& euler,
                                  const engine::Vector3& force, const engine::Vector3& torque);
    void DroppedMessage(std::string_view message, std::string_view reason) const;

    // the hub's answer to "PLAYER_DEAD": nothing (the player controller reacts to the death itself)
    static void OnPlayerDead() {}
};

} // namespace TQ
