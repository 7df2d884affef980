#pragma once
// The player's saved record: everything a save slot stores about the player (the stored part, Data, in the order
// of the slot's JSON keys), plus the runtime objects that go with it (the inventory that shares the record's item
// list, the live objects of the owned vehicles). The player controller holds one as Player::PlayerData, filled from
// the scene's editor data; the hub loads the current slot into it and asks it to collect the live state before
// every save. Data is saved; the runtime part lives with the scene.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "characters/sc_man.hpp"
#include "core/save_data.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/json.hpp"
#include "engine/data/reflect.hpp"
#include "missions_economy/class_inventory.hpp"
#include "missions_economy/class_inventory_items.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

class PlayerData : public SaveData
{
public:
    // the live objects of the owned vehicles have this many places, so the record holds at most 10 vehicles
    static constexpr int kMaxVehicles = 10;
    // clothes slots: 0 shirt, 1 pants, 2 shoes, 3 hat, 4 tie
    static constexpr int kClothesSlots = 5;

    // a copy of one active boost of the man
    class Boost
    {
    public:
        bool visual = false;
        int type = 0;
        int action = 0;
        int amount = 0;
        int value = 0;

        KV_FIELDS(Boost, visual, type, action, amount, value)
    };

    // the man's state
    class Stats
    {
    public:
        int health = 100;
        // truncated
        int stamina = 100;
        int wanted_level = 0;
        // seconds of jail left
        int arrested_time = 0;
        std::vector<Boost> boosts;

        KV_FIELDS(Stats, health, stamina, wanted_level, arrested_time, boosts)

        // collects the man's health, stamina, wanted level and boosts and the jail time left
        void Save(const SC_Man& man, float jail_time_left);
    };

    // the man's looks
    class Body
    {
    public:
        int hairs = 0;
        int beard = 0;
        // index into the hub's hair colours
        int hairs_color = 0;
        // catalogue Clothes index by slot (0 shirt, 1 pants, 2 shoes, 3 hat, 4 tie); 0 means none
        std::vector<int> clothes = std::vector<int>(kClothesSlots, 0);

        KV_FIELDS(Body, hairs, beard, hairs_color, clothes)
    };

    // carried weapons and ammunition
    class Weapon
    {
    public:
        // catalogue Weapon indices of the carried weapons, in the man's order
        std::vector<int> weapon;
        // the loaded ammunition of each of them
        std::vector<int> weapon_ammo;
        // reserve ammunition by EnumAmmo: Revolver 0, Rifle 1, Shotgun 2
        std::vector<int> ammo = {0, 0, 0};

        KV_FIELDS(Weapon, weapon, weapon_ammo, ammo)

        void Save(const SC_Man& man);
    };

    // an owned character
    class Character
    {
    public:
        // the character's catalogue Man index
        int index = 0;
        int health = 100;

        KV_FIELDS(Character, index, health)
    };

    // an owned vehicle
    class Vehicle
    {
    public:
        // catalogue Vehicle index
        int index = 0;
        int health = 100;
        // the vehicle's baggage; shared with the baggage inventory of the vehicle's live object, so what is put
        // into or taken out of it is saved with the record
        std::shared_ptr<ClassInventory::Items> inventory = std::make_shared<ClassInventory::Items>();

        KV_FIELDS(Vehicle, index, health, inventory)
        // saves written before the baggage was kept lack it and load with an empty one
        static constexpr std::array<std::string_view, 1> kOptionalKeys = {"inventory"};

        // the baggage list, made empty when the record has none
        const std::shared_ptr<ClassInventory::Items>& Baggage();
        // drops the baggage items that name nothing in the catalogue (a damaged save), with one warning for the
        // record; nothing is dropped while no catalogue is loaded. Returns how many were dropped.
        int DropUnknownBaggage();
    };

    // the state of one mission start hint
    class StartHint
    {
    public:
        std::string key;
        float time = 0.0f;
        bool done = false;

        KV_FIELDS(StartHint, key, time, done)
    };

    // the stored record, in the order of the slot's JSON
    class Data
    {
    public:
        // true once the record was collected for a save; a slot whose record has false is treated as new
        bool saved = false;
        // the money in the money store's stored form (Base64 of the UTF-8 decimal amount)
        std::string money;
        // index into the scene registry's spawns
        int spawn_index = 0;
        // index into characters
        int current_character = 0;
        // index into vehicles
        int current_vehicle = 0;
        // the man's position at the last save or at his death
        engine::Vector3 last_position;
        Stats stats;
        Body body;
        Weapon weapon;
        std::vector<Character> characters;
        // in purchase order
        std::vector<Vehicle> vehicles;
        // shared with the runtime inventory once the record is applied
        std::shared_ptr<ClassInventory::Items> inventory = std::make_shared<ClassInventory::Items>();
        // owned clothes, each of collection Clothes; shared with a wardrobe box loaded from it
        std::shared_ptr<ClassInventory::Items> wardrobe_inventory = std::make_shared<ClassInventory::Items>();
        // the chest's items; shared with a chest box loaded from it
        std::shared_ptr<ClassInventory::Items> chest_inventory = std::make_shared<ClassInventory::Items>();
        // the owned objects bought with buy type Data
        ClassInventoryItems objects;
        std::vector<StartHint> start_hints;

        KV_FIELDS(Data, saved, money, spawn_index, current_character, current_vehicle, last_position, stats, body,
                  weapon, characters, vehicles, inventory, wardrobe_inventory, chest_inventory, objects, start_hints)
    };

    // the choices for a new player's looks (editor data, not stored)
    class ClassRandomParams
    {
    public:
        std::vector<int> hairs;
        std::vector<int> beards;
        std::vector<int> hats;
        std::vector<int> shirts;
        std::vector<int> pants;
        std::vector<int> shoes;

        KV_FIELDS(ClassRandomParams, hairs, beards, hats, shirts, pants, shoes)
    };

    // the persisted record; replaced by the record read from the slot
    Data data;
    // the runtime inventory; after Load its item list is data.inventory itself
    ClassInventory inventory;
    ClassRandomParams random_params;
    // the interactions the player's man offers
    std::vector<SC_Man::EnumInteraction> interactions;
    // the live object of each owned vehicle, by its position in data.vehicles; not stored
    std::array<engine::Ref<SC_Vehicle>, kMaxVehicles> vehicles;

    // applies the record: the money store takes data.money, the inventory (the player's own) takes data.inventory
    void Load() override;
    // collects the live state: money, and the man's stats, weapons and position when he exists
    void Save() override;
    // a new player's money (500) and looks; the wardrobe gets the worn clothes
    void Default() override;

    // null when no character is owned; else the current one, its index clamped and written back
    Character* GetCurrentCharacter();
    void SetCurrentCharacter(int index);
    // null when no vehicle is owned; else the current one, its index clamped and written back
    Vehicle* GetCurrentVehicle();
    void SetCurrentVehicle(int index);
    // the live object of owned vehicle index (nothing for an index outside the 10 places)
    void SetVehicle(SC_Vehicle* vehicle, int index);
    // appends the owned vehicle {index, health, empty baggage} with its live object; null (nothing added) when
    // 10 vehicles are owned already
    Vehicle* AddVehicle(int index, int health, SC_Vehicle* vehicle);
    bool HasVehicle(int index) const;
    // appends the item {Clothes, index} to the wardrobe
    void AddClothes(int index);
    // a wardrobe item has this index (the collection is not compared)
    bool HasClothes(int index) const;
    // spawn_index clamped into the scene registry's spawns, not written back
    int GetSpawnIndex() const;
    void SetSpawnIndex(int index) { data.spawn_index = index; }
    // the distance between the two spawns, truncated, divided by 10 (0 for a spawn that does not exist)
    int GetSpawnPrice(int spawn_old, int spawn_new) const;

    KV_FIELDS_DERIVED(PlayerData, SaveData, data, random_params, interactions)
};

} // namespace TQ
