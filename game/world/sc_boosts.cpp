/*
 * Passes any boosts and effects on to the man, then destroys the object, even when no man is
 * given.
 */
#include "world/sc_boosts.hpp"

#include "characters/sc_man.hpp"

namespace TQ {

void SC_Boosts::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)record, (void)index, (void)state;
    if (man != nullptr) {
        if (!boosts.empty()) {
            man->ApplyBoosts(boosts);
        }
        if (!effects.empty()) {
            man->ApplyBoostEffects(effects);
        }
    }
    engine::Destroy(&GetObject());
}

} // namespace TQ
