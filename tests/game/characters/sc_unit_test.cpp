// The unit base: enemy and target rules, the relation matrix read both ways, health, ownership offline, the friction
// switch and the enemy markers.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/sc_unit.hpp"
#include "engine/physics/physic_material.hpp"
#include "tests/game/characters/character_fixture.hpp"
#include "world/sc_animal.hpp"

namespace {

using TQ::EnumUnitRelationType;
using TQ::SC_Unit;

class UnitTest : public kvtest::CharacterTest
{
protected:
    // The unit is returned before a frame has run, so it is not yet in hub->units; a test that
    // needs it registered has to call Frames(1) first.
    SC_Unit* Unit(EnumUnitRelationType relation = EnumUnitRelationType::None)
    {
        auto* unit = engine::Object::Create("Unit")->AddComponent<SC_Unit>();
        unit->relation_type = relation;
        return unit;
    }
};

TEST_F(UnitTest, A_unit_registers_when_it_starts_and_Destroy_removes_it)
{
    SC_Unit* unit = Unit();
    EXPECT_TRUE(hub->units.empty());
    Frames(1);
    ASSERT_EQ(hub->units.size(), 1u);
    unit->Destroy();
    // No frame runs between Destroy and this check, so the removal has to take place inside the
    // call itself.
    EXPECT_TRUE(hub->units.empty());
}

TEST_F(UnitTest, A_unit_never_takes_itself_as_enemy_and_the_players_unit_ignores_every_target)
{
    SC_Unit* unit = Unit();
    SC_Unit* other = Unit();
    unit->SetEnemy(other);
    // Each self assignment follows a valid one, so a version that cleared or overwrote the field,
    // instead of ignoring the call, would fail the checks below.
    unit->SetEnemy(unit);
    unit->SetEnemyTarget(other);
    unit->SetEnemyTarget(unit);
    EXPECT_EQ(unit->enemy.Get(), other);
    EXPECT_EQ(unit->enemy_target.Get(), other);
    unit->player = true;
    // With player set even a null is ignored, so enemy_target keeps the value it had before the
    // flag was raised.
    unit->SetEnemyTarget(nullptr);
    EXPECT_EQ(unit->enemy_target.Get(), other);
    other->dead = true;
    // Both enemy and enemy_target point at the same dead unit, so neither can serve as a fallback
    // for the other.
    EXPECT_EQ(unit->GetAliveEnemyTargetOrEnemy(), nullptr);
}

TEST_F(UnitTest, The_relation_matrix_is_read_in_opposite_directions_by_IsEnemy_and_GetRelation)
{
    // big predators (row 6) attack hoofed animals (column 2), not the other way
    auto cell = [this](EnumUnitRelationType row, EnumUnitRelationType column) -> TQ::ClassUnitRelation& {
        // Rows and columns grow on demand and std::max keeps them from shrinking. Cell (6, 2)
        // makes 7 rows with 3 columns in row 6; cell (2, 6) then gives row 2 its 7 columns. A
        // later resize may invalidate the returned reference, so use it at once.
        auto& rows = hub->unit.relations;
        rows.resize(std::max(rows.size(), static_cast<std::size_t>(row) + 1));
        auto& units = rows[static_cast<std::size_t>(row)].units;
        units.resize(std::max(units.size(), static_cast<std::size_t>(column) + 1));
        return units[static_cast<std::size_t>(column)];
    };
    cell(EnumUnitRelationType::Big_Predators, EnumUnitRelationType::Hoofed).action =
        TQ::ClassUnitRelation::EnumAction::Attack_Defence;
    cell(EnumUnitRelationType::Hoofed, EnumUnitRelationType::Big_Predators).action =
        TQ::ClassUnitRelation::EnumAction::Neutral;
    SC_Unit* hoofed = Unit(EnumUnitRelationType::Hoofed);
    SC_Unit* predator = Unit(EnumUnitRelationType::Big_Predators);
    // IsEnemy reads the row of its argument and the column of the caller: here row 6, column 2,
    // which holds Attack_Defence. GetRelation reads the caller's own row, so swapping the indices
    // in either one flips these four results.
    EXPECT_TRUE(hoofed->IsEnemy(*predator));
    EXPECT_FALSE(predator->IsEnemy(*hoofed));
    EXPECT_EQ(predator->GetRelation(*hoofed).action, TQ::ClassUnitRelation::EnumAction::Attack_Defence);
    EXPECT_EQ(hoofed->GetRelation(*predator).action, TQ::ClassUnitRelation::EnumAction::Neutral);
}

TEST_F(UnitTest, Restoring_health_stays_within_zero_and_the_maximum_and_never_kills)
{
    SC_Unit* unit = Unit();
    // The loss is far larger than the health, so the result is clamped to 0. Zero health with dead
    // still false is a valid state after this call.
    unit->RestoreHealth(-1000000);
    EXPECT_EQ(unit->health, 0);
    EXPECT_FALSE(unit->dead);
    unit->RestoreHealth(250);
    EXPECT_EQ(unit->health, 100);
}

TEST_F(UnitTest, Offline_every_unit_is_its_own_owner)
{
    SC_Unit* unit = Unit();
    EXPECT_TRUE(unit->IsOwner());
    EXPECT_FALSE(unit->IsMine());
    EXPECT_FALSE(unit->IsNetwork());
}

TEST_F(UnitTest, The_friction_switch_changes_the_collider_only_when_the_state_changes)
{
    SC_Unit* unit = Unit();
    auto* collider = unit->GetObject().AddComponent<engine::SphereCollider>();
    unit->SetMove(true, collider);
    EXPECT_FLOAT_EQ(collider->Material().dynamic_friction, 0.0f);
    // The value 0.5 is a marker: a repeated SetMove(true) that wrote the material again would put
    // 0 back.
    collider->Material().dynamic_friction = 0.5f;
    unit->SetMove(true, collider);
    EXPECT_FLOAT_EQ(collider->Material().dynamic_friction, 0.5f);
    unit->SetMove(false, collider);
    EXPECT_FLOAT_EQ(collider->Material().static_friction, 2.0f);
    EXPECT_FLOAT_EQ(collider->Material().dynamic_friction, 1.0f);
}

TEST_F(UnitTest, Markers_turn_red_once_when_an_armed_unit_targets_the_player_and_back_when_it_stops)
{
    TQ::SC_Man* man = SpawnMan();
    TQ::SC_Man* player = SpawnMan({4, 0, 0});
    Frames(1);
    player->player = true;
    man->AddWeapon(0, 0);
    man->weapon.weapons.push_back(man->weapon.weapons[0]);
    TQ::ClassMapIcon none;
    // An empty icon leaves the man without a map icon, so the one found later comes from the
    // target calls below.
    man->CreateMiniMapIcon(none, "", false, 10, 0);
    EXPECT_FALSE(man->map_icon.Has());
    man->SetEnemyTarget(player);
    man->UpdatePlayerEnemyTarget();
    EXPECT_TRUE(man->map_icon.Has());
    EXPECT_EQ(man->map_icon.pair.color, engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(man->enemy_player);
    // Null clears the target here because the man, unlike the player's unit, does not ignore it.
    man->SetEnemyTarget(nullptr);
    man->UpdatePlayerEnemyTarget();
    EXPECT_EQ(man->map_icon.pair.color, man->map_icon.default_color);
    EXPECT_FALSE(man->enemy_player);
}

} // namespace
