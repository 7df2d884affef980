/*
 * Keeps the state men and animals share: registration with Game, the current enemy and the pursued
 * target, health, network ownership and map markers. Start adds the unit to the game's list and
 * Destroy takes it out before the object goes. The marker methods look at the enemy or the target
 * and turn the markers red while this unit endangers the player, with enemy_player remembering
 * what is shown so that the colour changes just at the transitions.
 */
#include "characters/sc_unit.hpp"

#include <algorithm>

#include "core/class_unit_relation.hpp"
#include "core/game.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physic_material.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"

namespace TQ {

namespace {
// friction of a unit's move collider while it moves (slides freely) and while it stands (holds on slopes)
constexpr float kMovingStaticFriction = 0.0f;
constexpr float kMovingDynamicFriction = 0.0f;
constexpr float kStandingStaticFriction = 2.0f;
constexpr float kStandingDynamicFriction = 1.0f;
// markers of a non-player unit hide beyond this distance; the player's never
constexpr int kUnitHideDistance = 2;
constexpr int kEnemyIconSize = 10;

// A missing unit counts as not alive, so callers need no null test of their own.
bool Alive(const SC_Unit* unit)
{
    return unit != nullptr && !unit->dead;
}
} // namespace

// life cycle

void SC_Unit::Start()
{
    Initialize();
}

void SC_Unit::Initialize()
{
    if (Game* game = Game::Instance.Get()) {
        game->AddUnit(this);
    }
}

void SC_Unit::Denitialize()
{
    if (Game* game = Game::Instance.Get()) {
        game->RemoveUnit(this);
    }
}

void SC_Unit::Destroy()
{
    // Leaving the list comes first, so the list does not keep a unit whose object is being
    // destroyed.
    Denitialize();
    ForwardServices::DestroyObject(&GetObject());
}

// enemy and target

void SC_Unit::SetEnemy(SC_Unit* unit)
{
    // A unit cannot be its own enemy; such a call keeps the previous one. Null is accepted and
    // clears it.
    if (unit == this) {
        return;
    }
    enemy = unit;
}

void SC_Unit::SetEnemyTarget(SC_Unit* unit)
{
    // The player's own unit never receives a target through this method. For others null clears
    // the target, even in a vehicle, since the animal test below applies to real units alone.
    if (player || unit == this) {
        return;
    }
    if (unit != nullptr && dynamic_cast<SC_Animal*>(unit) != nullptr && InVehicleForTargets()) {
        return;
    }
    enemy_target = unit;
}

bool SC_Unit::HaveEnemyAndAlive() const
{
    return Alive(enemy.Get());
}

bool SC_Unit::HaveEnemyTargetAndAlive() const
{
    return Alive(enemy_target.Get());
}

SC_Unit* SC_Unit::GetAliveEnemyTargetOrEnemy() const
{
    // The pursued target has priority; the current enemy is the fallback when the target is
    // missing or dead.
    if (HaveEnemyTargetAndAlive()) {
        return enemy_target.Get();
    }
    if (HaveEnemyAndAlive()) {
        return enemy.Get();
    }
    return nullptr;
}

bool SC_Unit::IsPlayerMan(const SC_Unit* unit)
{
    const Player* controller = Player::Instance.Get();
    // Testing the unit for null matters: otherwise a missing enemy would equal a controller that
    // has no man yet and count as the player.
    return unit != nullptr && controller != nullptr && controller->player.Get() == unit;
}

bool SC_Unit::HavePlayerEnemy() const
{
    return IsPlayerMan(enemy.Get());
}

bool SC_Unit::HavePlayerEnemyTarget() const
{
    return IsPlayerMan(enemy_target.Get());
}

bool SC_Unit::IsEnemy(const SC_Unit& unit) const
{
    // row: the other's type, column: this unit's type (units of the other's type attack units of this type)
    const Game* game = Game::Instance.Get();
    return game != nullptr && game->IsEnemy(unit, *this);
}

const ClassUnitRelation& SC_Unit::GetRelation(const SC_Unit& unit) const
{
    // Static because a reference is returned: it must outlive the call when there is no game to
    // ask.
    static const ClassUnitRelation neutral;
    const Game* game = Game::Instance.Get();
    // This unit comes first here, the reverse of the order IsEnemy passes.
    return game != nullptr ? game->GetUnitRelation(*this, unit) : neutral;
}

bool SC_Unit::IsSocialTypes(const std::vector<EnumUnitSocialType>& types) const
{
    for (const EnumUnitSocialType type : types) {
        if (type == social_type) {
            return true;
        }
    }
    return false;
}

engine::Vector3 SC_Unit::TargetPosition() const
{
    if (const engine::Object* bone = target_bone.Get()) {
        return bone->transform.Position();
    }
    return GetTransform().Position();
}

// ownership online

bool SC_Unit::IsNetwork() const
{
    return Network::Connected() && network_view.Get() != nullptr;
}

bool SC_Unit::IsMine() const
{
    const engine::NetworkView* view = network_view.Get();
    return view != nullptr && view->IsMine();
}

bool SC_Unit::IsOwner() const
{
    // Offline every unit is owned locally. Online a unit without a network view belongs to nobody
    // here, since IsMine is then false.
    return !Network::Connected() || IsMine();
}

// health and movement

void SC_Unit::RestoreHealth(int value)
{
    // Summed in 64 bits so that a huge value cannot overflow. With health 90 of 100, +30 gives 100
    // and -200 gives 0; the dead flag is not touched. The inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    const long long sum = static_cast<long long>(health) + value;
    health = static_cast<int>(std::clamp<long long>(sum, 0, std::max(health_max, 0)));
}

void SC_Unit::SetMove(bool moving, engine::Collider* collider)
{
    // Material values are written on a change alone. As is_move starts false, a first call with
    // false leaves the collider's own friction in place.
    if (moving == is_move) {
        return;
    }
    is_move = moving;
    if (collider == nullptr) {
        return;
    }
    engine::PhysicMaterial& material = collider->Material();
    material.static_friction = moving ? kMovingStaticFriction : kStandingStaticFriction;
    material.dynamic_friction = moving ? kMovingDynamicFriction : kStandingDynamicFriction;
}

// markers

void SC_Unit::CreateMiniMapIcon(const ClassMapIcon& icon, const std::string& name, bool freeze_rotation, int size,
                                int layer)
{
    // An icon number below 1 means no marker and returns before the removal below, so existing
    // markers stay.
    if (icon.icon < 1) {
        return;
    }
    // The old pair has to be removed before it is overwritten, or its markers would stay on the
    // maps with nothing left to reach them.
    map_icon.Destroy();
    map_icon.pair = ForwardServices::AddMapIcon(&GetTransform(), icon, freeze_rotation, size,
                                                player ? 0 : kUnitHideDistance, name, layer);
    map_icon.default_color = icon.color;
}

bool SC_Unit::IsPlayerEnemy(const SC_Unit* other) const
{
    // IsDangerForPlayer is false in this base class, so a unit turns red only if its derived class
    // overrides it. A vehicle the player is using counts as the player.
    if (other == nullptr || !IsDangerForPlayer()) {
        return false;
    }
    return other->player || ForwardServices::PlayerIsPlayerVehicle(&other->GetTransform());
}

// Shared by the enemy and the target check, which use the same flag: whichever ran last decides
// the colour.
void SC_Unit::UpdatePlayerEnemyOf(const SC_Unit* other)
{
    const bool is_enemy = IsPlayerEnemy(other);
    if (is_enemy && !enemy_player) {
        PlayerEnemyIcon();
        enemy_player = true;
    } else if (!is_enemy && enemy_player) {
        map_icon.SetDefaultColor();
        enemy_player = false;
    }
}

void SC_Unit::UpdatePlayerEnemy()
{
    UpdatePlayerEnemyOf(enemy.Get());
}

void SC_Unit::UpdatePlayerEnemyTarget()
{
    UpdatePlayerEnemyOf(enemy_target.Get());
}

void SC_Unit::PlayerEnemyIcon()
{
    if (!map_icon.Has()) {
        // A unit without markers gets a pair with white as its default colour, then is painted
        // red. When the danger ends the pair stays and returns to white; markers that existed
        // before return to their own colour.
        ClassMapIcon icon;
        icon.icon = kEnemyIcon;
        icon.color = engine::Color(1, 1, 1, 1);
        CreateMiniMapIcon(icon, "", false, kEnemyIconSize, 0);
    }
    map_icon.SetColor(engine::Color(1, 0, 0, 1));
}

} // namespace TQ
