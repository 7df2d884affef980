#pragma once
// Declared ahead: the local player's controller, one per world scene, with what the core uses now: its saved
// record, the player's man, the jail timer and the load and spawn steps that the hub hands over to. Input, HUD,
// spawning, death and jail come with the interface's own code. Per scene; its record is saved.

#include "characters/sc_man.hpp"
#include "core/class_timer_simple.hpp"
#include "core/player_data.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class Player : public engine::Component
{
    KV_COMPONENT(Player, engine::Component)

public:
    using PlayerData = TQ::PlayerData;

    // the jail state
    class ClassArrested
    {
    public:
        bool activate = false;
        // the jail time left
        ClassTimerSimple timer;
    };

    // the controller of the current world scene
    static inline engine::Ref<Player> Instance;

    // the player's man; null while none is spawned
    engine::Ref<SC_Man> player;
    // SpawnPlayer does nothing while false
    bool spawn_player = true;
    // spawn at once at spawn 0 without the character and spawn windows
    bool quick_spawn_player = false;
    // the saved player record with its runtime inventory
    PlayerData player_data;
    ClassArrested state_arrested;

    SC_Man* GetPlayer() const { return player.Get(); }
    // loads the player's owned objects (and online his scoreboard record)
    void Load() {}
    // opens the character window, or spawns at once with quick spawn
    void SpawnPlayer() {}

    void Awake() override { Instance = this; }

    KV_FIELDS(Player, spawn_player, quick_spawn_player, player_data)
};

} // namespace TQ
