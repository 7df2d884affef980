#pragma once
// SC_Unit: the common base of every living unit of a world scene (men and animals): health, the crime kinds for
// hurting and killing it, social and relation types, enemy and enemy target, its map markers and who owns it
// online. A unit registers in the hub's unit list when it starts and leaves it when destroyed through Destroy.
// Per scene.

#include <vector>

#include "characters/class_wanted.hpp"
#include "characters/forward_services.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/net/network_view.hpp"
#include "missions_economy/class_map_icon.hpp"

namespace engine {
class Collider;
}

namespace TQ {

enum class EnumUnitSocialType : int
{
    None = 0,
    Citizen = 1,
    Cop = 2,
    Bandit = 3,
};

// the index of the hub's relation matrix
enum class EnumUnitRelationType : int
{
    None = 0,
    Citizen = 1,
    Hoofed = 2,
    Domestic_Hoofed = 3,
    Cop = 4,
    Bandit = 5,
    Big_Predators = 6,
};
inline constexpr int kUnitRelationTypeCount = 7;

class ClassUnitRelation;

class SC_Unit : public engine::Component
{
    KV_COMPONENT(SC_Unit, engine::Component)

public:
    // the unit's markers: a world-map and a minimap marker made and removed together
    class ClassUnitMapIcon
    {
    public:
        ForwardServices::ClassMapIconPair pair;
        // the colour the markers return to
        engine::Color default_color = engine::Color(1, 1, 1, 1);

        // either marker exists
        bool Has() const { return pair.Has(); }
        void SetColor(const engine::Color& color) { pair.SetColor(color); }
        void SetDefaultColor() { pair.SetColor(default_color); }
        void Destroy() { pair.Destroy(); }
    };

    // the enemy marker sprite of the catalogue's map icons
    static constexpr int kEnemyIcon = 9;

    int health = 100;
    int health_max = 100;
    // catalogue map-icon sprite shown at a dead non-player unit; 0 shows none
    int icon_dead = 0;
    // crime an attacker commits by hurting this unit
    ClassWanted::EnumCrimeType damage_crime_type = ClassWanted::EnumCrimeType::None;
    // crime an attacker commits by killing it
    ClassWanted::EnumCrimeType dead_crime_type = ClassWanted::EnumCrimeType::None;
    EnumUnitSocialType social_type = EnumUnitSocialType::None;
    EnumUnitRelationType relation_type = EnumUnitRelationType::None;
    // the point others aim at; the unit's own position when unset
    engine::Ref<engine::Object> target_bone;
    // the unit's view of the room service
    engine::Ref<engine::NetworkView> network_view;
    // the unit is the local player's
    bool player = false;
    // the unit has died; never cleared
    bool dead = false;
    // damage is ignored (spawn and jail protection)
    bool unkillable = false;
    // the unit this one fights now
    engine::Ref<SC_Unit> enemy;
    // the unit this one pursues or wants to fight
    engine::Ref<SC_Unit> enemy_target;
    // a free target for the brains and missions
    engine::Ref<engine::Object> target;
    ClassUnitMapIcon map_icon;
    // last value given to SetMove
    bool is_move = false;
    // the markers are shown as an enemy of the player
    bool enemy_player = false;

    KV_FIELDS(SC_Unit, health, health_max, icon_dead, damage_crime_type, dead_crime_type, social_type, relation_type,
              target_bone, player, unkillable)

    // life cycle
    // registration in the hub's unit list
    void Start() override;
    void Initialize();
    void Denitialize();
    // leaves the unit list, then the hub destroys the object
    virtual void Destroy();

    // the unit is a danger (the brains' test)
    virtual bool IsDanger() const { return false; }
    // the unit is a danger to the player
    virtual bool IsDangerForPlayer() const { return false; }
    virtual void SetEnemy(SC_Unit* unit);
    virtual void SetEnemyTarget(SC_Unit* unit);
    virtual void RestoreStamina(int value) { (void)value; }

    // enemy and target
    bool HaveEnemy() const { return enemy.Get() != nullptr; }
    bool HaveEnemyTarget() const { return enemy_target.Get() != nullptr; }
    bool HaveEnemyAndAlive() const;
    bool HaveEnemyTargetAndAlive() const;
    SC_Unit* GetAliveEnemyTargetOrEnemy() const;
    bool HavePlayerEnemy() const;
    bool HavePlayerEnemyTarget() const;
    // units of the other's relation type attack units of this one's
    bool IsEnemy(const SC_Unit& unit) const;
    const ClassUnitRelation& GetRelation(const SC_Unit& unit) const;
    bool IsSocialTypes(const std::vector<EnumUnitSocialType>& types) const;
    bool IsAlive() const { return !dead; }
    engine::Vector3 TargetPosition() const;

    // ownership online
    bool IsNetwork() const;
    bool IsMine() const;
    bool IsOwner() const;

    // health and movement
    void RestoreHealth(int value);
    // the collider's friction while moving (none) and standing (grip); only on a change
    void SetMove(bool moving, engine::Collider* collider);

    // markers
    void CreateMiniMapIcon(const ClassMapIcon& icon, const std::string& name, bool freeze_rotation, int size,
                           int layer);
    bool IsPlayerEnemy(const SC_Unit* other) const;
    void UpdatePlayerEnemy();
    void UpdatePlayerEnemyTarget();
    void PlayerEnemyIcon();

protected:
    // a man seated in a vehicle does not take animals as enemy targets
    virtual bool InVehicleForTargets() const { return false; }
    // the player controller's man is the unit
    static bool IsPlayerMan(const SC_Unit* unit);

private:
    void UpdatePlayerEnemyOf(const SC_Unit* other);
};

} // namespace TQ
