#pragma once
// Declared ahead: the rules of a game mode (the arrest rules the player controller applies on respawn); applying
// them comes with the wanted model. Editor data of the hub.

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

    KV_FIELDS(ClassGameMod, game_mod, wanted)
};

} // namespace TQ
