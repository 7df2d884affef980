/*
 * Takes hits off a prop's health and swaps the prop for its broken form when none is left. Local
 * hits and hits received through SyncFunction both go through Damage, which calls Death at 0.
 * SyncState hands the health out or passes a received value to LoadHealth, which skips the broken
 * form and the sound.
 */
#include "world/sc_object_damageble.hpp"

#include "engine/assets/template.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"

namespace TQ {

void SC_Object_Damageble::Damage(int damage, const engine::Vector3& force, EnumDamageType type, SC_Man* owner)
{
    (void)force, (void)type;
    // a hit of 0 or less (a heal in disguise) does nothing
    if (health <= 0 || damage <= 0) {
        return;
    }
    // Health 30 with a hit of 50 gives -20, which Death sets back to 0.
    health -= damage;
    if (health <= 0) {
        Death();
    }
    // Only a hit with an owner is sent on; SyncFunction passes none, so a received hit is not
    // echoed.
    if (owner != nullptr) {
        SyncInvokeFunction(kFunctionDamage, damage);
    }
}

void SC_Object_Damageble::Death()
{
    health = 0;
    // Without a broken form the object stays active at health 0, and Damage ignores further hits.
    if (death_object.empty()) {
        return;
    }
    const engine::Object* pivot_object = death_pivot.Get();
    const engine::Transform& pivot = pivot_object != nullptr ? pivot_object->transform : GetTransform();
    const engine::Vector3 position = pivot.Position();
    const engine::Quaternion rotation = pivot.Rotation();
    const engine::Vector3 scale = pivot.LocalScale();
    GetObject().SetActive(false);
    engine::Object* broken = engine::InstantiateByPath(death_object, position, rotation);
    if (broken == nullptr) {
        return;
    }
    broken->transform.SetLocalScale(scale);
    if (engine::AudioSource* source = broken->GetComponent<engine::AudioSource>(); source != nullptr) {
        if (!death_sounds.empty()) {
            const auto& clip =
                death_sounds[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(death_sounds.size())))];
            source->SetClip(clip.Clip());
            source->volume = clip.volume;
            source->Play();
        }
    }
    engine::Destroy(broken, kDeathObjectLife);
}

void SC_Object_Damageble::LoadHealth(int value)
{
    health = value;
    // Only hides the object: a later positive value does not show it again.
    if (health <= 0 && !death_object.empty()) {
        GetObject().SetActive(false);
    }
}

void SC_Object_Damageble::SyncState(int index, int value, SC_Object_Sync::StateOut* out)
{
    (void)index;
    if (out != nullptr) {
        out->state = health;
        return;
    }
    LoadHealth(value);
}

void SC_Object_Damageble::SyncFunction(const std::string& function, int value)
{
    if (function != kFunctionDamage) {
        return;
    }
    if (value <= 0) {
        engine::Log::Warning(std::string(kLogBadDamage) + std::to_string(value) + " on " + GetObject().Name());
        return;
    }
    Damage(value, engine::Vector3::zero, EnumDamageType::Impulse, nullptr);
}

} // namespace TQ
