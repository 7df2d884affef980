#pragma once
// SC_Object_Damageble: a prop that breaks (a bottle, a lamp, a crate): its health drops with each hit and at 0 it is
// replaced by its broken form with a sound. Its health travels as the object's sync state, a hit by a man as the
// function "Dam". Per scene.

#include <string>
#include <vector>

#include "characters/i_damage.hpp"
#include "core/class_audio_clip.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/sc_object_sync.hpp"

namespace TQ {

class SC_Object_Damageble : public SC_Object, public IDamage
{
    KV_COMPONENT(SC_Object_Damageble, SC_Object)
    KV_METHODS(KV_METHOD(SyncState), KV_METHOD(SyncFunction), KV_METHOD(LoadHealth))

public:
    static constexpr const char* kFunctionDamage = "Dam";
    static constexpr const char* kLogBadDamage = "SC_Object_Damageble: SyncFunction: dropped \"Dam\" of ";
    // the broken form stays this long
    static constexpr float kDeathObjectLife = 3.0f;

    int health = 100;
    // nothing reads it
    int health_max = 100;
    // the path of the template shown in place of the object when it dies
    std::string death_object;
    // where the broken form appears; the object's own transform when none
    engine::Ref<engine::Object> death_pivot;
    std::vector<ClassAudioClip> death_sounds;

    KV_FIELDS(SC_Object_Damageble, health, health_max, death_object, death_pivot, death_sounds)

    void Damage(int damage, const engine::Vector3& force, EnumDamageType type, SC_Man* owner) override;
    virtual void Death();
    void LoadHealth(int value);
    // asked, it reports the health; given a value it takes it silently
    void SyncState(int index, int value, SC_Object_Sync::StateOut* out);
    // "Dam": another member's hit, applied here without being sent again
    void SyncFunction(const std::string& function, int value);
};

} // namespace TQ
