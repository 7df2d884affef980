#pragma once
// Base of the records that are kept in the preference store (the player record of a save slot, the game data).
// Saved: what derives from it lives across runs.

#include "engine/data/reflect.hpp"

namespace TQ {

class SaveData
{
public:
    virtual ~SaveData() = default;

    // true once the record was collected for a save
    bool saved = false;

    // applies the stored record to the live game
    virtual void Load() {}
    // collects the live game into the record
    virtual void Save() {}
    // gives the record the values of a new game
    virtual void Default() {}

    KV_FIELDS(SaveData, saved)
};

} // namespace TQ
