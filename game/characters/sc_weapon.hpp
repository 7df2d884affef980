#pragma once
// SC_Weapon: the base of every weapon a man carries (a scene object under his weapon socket): its editor data, its
// run-time state and the overridable operations at their base behaviour. The kinds are SC_Ranged_Weapon (hit-scan
// shots, magazine and reserve), SC_Melee_Weapon (a hit trigger switched on during the swing) and SC_Grenade (thrown
// explosives). The visible model is a separate template (SC_Weapon_Object) created the first time the weapon is
// drawn. Online only the copy of the man's owner spends ammunition and deals damage. Per scene (a child of its man).

#include <memory>
#include <string>

#include "characters/sc_man_speed.hpp"
#include "characters/sc_weapon_object.hpp"
#include "core/class_audio_clips.hpp"
#include "engine/assets/addressables.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class Template;
}

namespace TQ {

class SC_Man;
class SO_Object_Info;

class SC_Weapon : public engine::Component
{
    KV_COMPONENT(SC_Weapon, engine::Component)

public:
    enum class EnumWeaponType : int
    {
        hands = 0,
        pistol = 1,
        rifle = 2,
    };
    // what getting the weapon again does
    enum class EnumAddType : int
    {
        Unique = 0,
        Replenish = 1,
    };
    // the animator integer "weapon" while the weapon is current
    enum class EnumWeaponAnim : int
    {
        hands = 0,
        pistol = 1,
        rifle = 2,
        grenade = 3,
        knife = 4,
    };
    // which of the body's idle and aim weapon points carries the weapon
    enum class EnumSocket : int
    {
        None = 0,
        Revolver = 1,
        Rifle = 2,
        Shotgun = 3,
    };

    // catalogue index of the weapon in the Weapon collection
    int index = 0;
    // damage of one hit
    int damage = 10;
    // push given with a hit
    int force = 5000;
    // attack range read by the brains
    float range = 30.0f;
    // preference when a man picks his best weapon
    float best_index = 0.0f;
    EnumWeaponType type = EnumWeaponType::hands;
    EnumAddType add_type = EnumAddType::Unique;
    EnumWeaponAnim anim = EnumWeaponAnim::hands;
    // above 0: the animator integer "weapon_select" when the weapon becomes current (its draw animation)
    int anim_draw = 0;
    EnumSocket socket = EnumSocket::None;
    // highest speed level of a man holding the weapon
    EnumManSpeed move_speed_max = EnumManSpeed::Run;
    ClassAudioClips sound_draw;
    // the model template
    engine::AssetReference prefab_reference;

    // run time
    // the loaded model template, cached
    std::shared_ptr<const engine::Template> prefab_loaded;
    engine::Ref<SC_Weapon_Object> weapon_object;
    // the catalogue entry and the carrier, set by Load
    SO_Object_Info* info = nullptr;
    engine::Ref<SC_Man> man;
    // an attack is in progress
    bool fire = false;
    // a reload is in progress
    bool reload = false;
    engine::Vector3 fire_position;
    // the model has been created
    bool loaded = false;
    // drawn: the weapon's object is shown
    bool activate = false;
    // the draw animation has finished and the weapon may attack
    bool ready = false;

    KV_FIELDS(SC_Weapon, index, damage, force, range, best_index, type, add_type, anim, anim_draw, socket,
              move_speed_max, sound_draw, prefab_reference)

    // overridable operations at their base behaviour
    virtual bool CanFire() { return true; }
    virtual bool CanFireTarget(const engine::Vector3& point)
    {
        (void)point;
        return true;
    }
    virtual bool CanReload() { return false; }
    virtual void UpdateFire(const engine::Vector3& point) { (void)point; }
    virtual void StartFire() {}
    virtual void Fire() {}
    virtual void EndFire() {}
    virtual void FireEffect() {}
    virtual void DryFire() {}
    virtual void Reload() {}
    virtual void ReloadFinished() { reload = false; }
    virtual void ReloadSound() {}
    virtual bool CheckReload() { return false; }
    virtual void Replenish(int count) { (void)count; }
    virtual void Select() {}
    virtual void Load(SC_Man* carrier, SO_Object_Info* entry);
    virtual void SetAmmo(int value) { (void)value; }
    // the loaded ammunition (a ranged weapon's cartridges in the magazine)
    virtual int GetAmmo() const { return 0; }
    virtual std::string GetAmmoText() const { return {}; }
    virtual std::string GetAmmoTextFull() const { return {}; }
    virtual float GetRange() const { return range; }

    // the weapon has a man and this client owns him (offline always)
    bool IsOwner() const;
    bool IsReady() const { return ready; }
    bool IsActivate() const { return activate; }
    bool IsReadyActivate() const { return ready && activate; }
    // the man forwards his ready relay here
    void Ready(bool value) { ready = value; }
    // draws (shows the object, creates the model on the first draw) or holsters (hides it, the melee trigger off)
    void Activate(bool value);
    // creates the model once; a missing template is not tried again
    void Create();
    // the model template, loaded once through the cached asset loader; null without a valid reference
    std::shared_ptr<const engine::Template> GetPrefab();
};

} // namespace TQ
