#pragma once
// ClassGameMod: the rules of a game mode: the arrest rules the player controller applies when the player respawns
// with a wanted level (jail from a level on, jail time and fine per level). Editor data of the hub.

#include "engine/data/reflect.hpp"

namespace TQ {

enum class EnumGameMod : int
{
    Open_World = 0,
};

class ClassGameMod
{
public:
    class ClassWanded
    {
    public:
        // the lowest wanted level that sends a dead player to jail online
        int arrested_min_level = 0;
        // seconds of jail per wanted level
        int arrested_time = 0;
        // money fined per wanted level
        int arrested_fine = 0;

        KV_FIELDS(ClassWanded, arrested_min_level, arrested_time, arrested_fine)
    };

    EnumGameMod game_mod = EnumGameMod::Open_World;
    ClassWanded wanted;

    // the level sends the player to jail; a man with no wanted level never goes, whatever the table's lowest level
    bool IsArrested(int wanted_level) const { return wanted_level > 0 && wanted_level >= wanted.arrested_min_level; }
    // seconds of jail for the level
    float GetArrestedTime(int wanted_level) const
    {
        return static_cast<float>(wanted_level) * static_cast<float>(wanted.arrested_time);
    }
    // money fined for the level
    int GetArrestedFine(int wanted_level) const { return wanted_level * wanted.arrested_fine; }

    KV_FIELDS(ClassGameMod, game_mod, wanted)
};

} // namespace TQ
