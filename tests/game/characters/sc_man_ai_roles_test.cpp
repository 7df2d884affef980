// The role brains: who flees, who picks which weapon, who keeps a criminal wanted, and how long targets are kept.

#include <gtest/gtest.h>

#include <cmath>

#include "characters/sc_man.hpp"
#include "characters/sc_man_ai_bandit.hpp"
#include "characters/sc_man_ai_citizen.hpp"
#include "characters/sc_man_ai_headhunter.hpp"
#include "characters/sc_man_ai_sheriff.hpp"
#include "core/class_input.hpp"
#include "core/functions.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/game/characters/brain_fixture.hpp"

namespace {

using engine::Vector3;
using TQ::SC_Man;

// Gives one man a role brain, sets up the people around him by hand and runs thoughts of a fixed
// length, often many in a row to let a timer run out. What the role decided is read from the man's
// input, weapon, enemy target and seat. People and vehicles are moved by setting their positions,
// so distances are exact and do not depend on walking. Time limits are checked on both sides, such
// as 29 and 32 s around 30, which leaves room for the exact frame on which a timer ends.
class RoleBrainTest : public kvtest::BrainTest
{
protected:
    // the man's wanted case at that level, its close timer nearly run out
    void Wanted(SC_Man& man, int level)
    {
        man.wanted->level = level;
        man.wanted->model = &hub->wanted;
        // A value far below 60 makes the refill by a pursuer visible.
        man.wanted->close_time = 1.0f;
    }
};

TEST_F(RoleBrainTest, An_unarmed_citizen_runs_away_from_his_target_and_returns_to_the_graph_after_30_s_away)
{
    // Both nodes lie on the side he flees to, away from the attacker, who starts at z = 10.
    ManGraph({{{0, 0, -30}, {1}}, {{0, 0, -40}, {0}}});
    SC_Man* man = nullptr;
    auto* brain = BrainMan<TQ::SC_Man_AI_Citizen>({0, 0, 0}, &man);
    SC_Man* attacker = SpawnMan({0, 0, 10});
    Frames(3);
    ASSERT_FALSE(man->HaveAnyWeapon());
    man->SetEnemyTarget(attacker);

    Think(*brain, 0.1f);
    EXPECT_EQ(man->move.input->speed_level, 2) << "he runs";
    // The attacker stands due north at yaw 0, so straight away from him is yaw 180, with 10
    // degrees of slack.
    EXPECT_NEAR(std::fabs(TQ::Functions::AngleSingle180(Yaw(*man) - 180.0f)), 0.0f, 10.0f) << "straight away";
    EXPECT_EQ(brain->point, nullptr);

    attacker->GetTransform().SetPosition({0, 0, 70});
    // At 70 m the count starts: 29 thoughts of 1 s must keep the target, and three more carry it
    // past 30 s and drop it.
    Think(*brain, 1.0f, 29);
    EXPECT_EQ(man->enemy_target.Get(), attacker) << "29 s away";
    Think(*brain, 1.0f, 3);
    EXPECT_EQ(man->enemy_target.Get(), nullptr) << "32 s away";
    EXPECT_NE(brain->point, nullptr) << "back to the nearest pedestrian node";
    EXPECT_TRUE(brain->find_point);
}

TEST_F(RoleBrainTest, An_armed_citizen_driving_a_wagon_drives_to_20_m_of_his_target_and_gets_out_below_1_m_per_s)
{
    TQ::SC_Vehicle* wagon = Wagon({0, 0.5f, 0});
    auto* body = wagon->GetObject().AddComponent<engine::Rigidbody>();
    // Without gravity the wagon does not fall between thoughts, and its speed is the one each row
    // sets.
    body->SetUseGravity(false);
    wagon->rigid_body = body;
    SC_Man* driver = nullptr;
    auto* brain = BrainMan<TQ::SC_Man_AI_Citizen>({3, 0, 0}, &driver);
    // The weapon is listed before the frames below run; the assertion after them makes sure he is
    // armed, since an unarmed citizen would flee instead.
    driver->weapon.preload_weapons = {1};
    SC_Man* target = SpawnMan({0, 0, 30});
    Frames(5);
    ASSERT_TRUE(driver->HaveAnyWeapon());
    ASSERT_TRUE(wagon->SetMan(0, driver, false));
    driver->SetEnemyTarget(target);
    TQ::ClassInput& input = *wagon->move.input;

    struct Case
    {
        float distance;
        float speed;
        bool throttle;
        bool gets_out;
    };
    // At 30 m he drives on. At 15 m he lets go of the throttle, but at 3 m/s he stays seated; at
    // 0.5 m/s he gets out. That row must come last, because after it the wagon has no driver.
    for (const Case& c :
         std::vector<Case>{{30.0f, 3.0f, true, false}, {15.0f, 3.0f, false, false}, {15.0f, 0.5f, false, true}}) {
        // Measured from where the wagon is now; the half metre down puts the target on the ground,
        // as the wagon was placed 0.5 m up.
        target->GetTransform().SetPosition(wagon->GetTransform().Position() + Vector3(0, -0.5f, c.distance));
        body->SetVelocity({0, 0, c.speed});
        // Full throttle beforehand, so that a released one is the brain's doing.
        input.axis = {0, 0, 1};
        Think(*brain, 0.1f);
        EXPECT_EQ(input.axis.z > 0.0f, c.throttle) << c.distance << " m at " << c.speed << " m/s";
        EXPECT_EQ(!driver->InVehicle(), c.gets_out) << c.distance << " m at " << c.speed << " m/s";
    }
}

TEST_F(RoleBrainTest, The_sheriff_takes_a_melee_weapon_against_level_1_and_his_gun_against_level_2)
{
    SC_Man* sheriff = nullptr;
    auto* brain = BrainMan<TQ::SC_Man_AI_Sheriff>({0, 0, 0}, &sheriff);
    sheriff->weapon.preload_weapons = {1, 10};
    SC_Man* criminal = SpawnMan({0, 0, 20});
    Frames(5);
    // Proves that a melee weapon is there to be chosen and puts it in his hand, so the first row,
    // which wants the gun, calls for a real change.
    sheriff->SelectMeleeWeapon();
    Frames(2);
    ASSERT_TRUE(sheriff->IsMeleeWeapon()) << "the arsenal has a melee weapon";

    struct Case
    {
        int level;
        bool ranged;
    };
    // Each row wants the opposite of what the row before left in his hand, so a call that did
    // nothing would fail in every one.
    for (const Case& c : std::vector<Case>{{2, true}, {1, false}, {2, true}}) {
        Wanted(*criminal, c.level);
        brain->SelectWeapon(criminal);
        // The swap takes time, so the weapon in hand is read only after these frames.
        Frames(40);
        EXPECT_EQ(sheriff->IsRangedWeapon(), c.ranged) << "level " << c.level;
        EXPECT_EQ(sheriff->IsMeleeWeapon(), !c.ranged) << "level " << c.level;
    }
}

TEST_F(RoleBrainTest, A_sheriff_without_a_melee_weapon_fights_a_level_1_man_with_his_fists)
{
    SC_Man* sheriff = nullptr;
    auto* brain = BrainMan<TQ::SC_Man_AI_Sheriff>({0, 0, 0}, &sheriff);
    // Only weapon 1 is given, so the melee choice for level 1 finds nothing and falls back to
    // index 0.
    sheriff->weapon.preload_weapons = {1};
    SC_Man* criminal = SpawnMan({0, 0, 0.8f});
    Frames(5);
    Wanted(*criminal, 1);
    sheriff->SetEnemy(criminal);
    Think(*brain, 0.1f);
    EXPECT_EQ(sheriff->GetCurrentWeaponIndex(), 0) << "bare hands";
    EXPECT_TRUE(sheriff->weapon.fire_pose) << "he attacks";
    EXPECT_EQ(sheriff->weapon.fire_position, criminal->TargetPosition());
}

TEST_F(RoleBrainTest, A_pursuer_keeps_his_targets_wanted_timer_full)
{
    // the sheriff and the headhunter alike, each with a criminal and a bystander of his own
    for (const bool headhunter : {false, true}) {
        // The first group is not removed, so the second stands 40 m to the side, out of its way.
        const float x = headhunter ? 40.0f : 0.0f;
        SC_Man* pursuer = nullptr;
        TQ::SC_Man_AI* brain = nullptr;
        if (headhunter) {
            brain = BrainMan<TQ::SC_Man_AI_Headhunter>({x, 0, 0}, &pursuer);
        } else {
            brain = BrainMan<TQ::SC_Man_AI_Sheriff>({x, 0, 0}, &pursuer);
        }
        SC_Man* criminal = SpawnMan({x, 0, 20});
        SC_Man* bystander = SpawnMan({x + 10, 0, 0});
        Frames(3);
        Wanted(*criminal, 1);
        Wanted(*bystander, 1);
        pursuer->SetEnemyTarget(criminal);
        // Three updates make 1.5 s, more than the 1 s left on the timers. The bystander's value
        // must still be exactly 1, so the brain neither refills his timer nor runs it down.
        for (int i = 0; i < 3; ++i) {
            engine::Time::delta_time = 0.5f;
            brain->Update();
        }
        EXPECT_EQ(criminal->wanted->close_time, 60.0f) << (headhunter ? "headhunter" : "sheriff");
        EXPECT_EQ(bystander->wanted->close_time, 1.0f) << "only the pursued man";
    }
}

TEST_F(RoleBrainTest, A_bandit_keeps_a_target_at_80_m_and_drops_one_beyond_100_after_30_s)
{
    struct Case
    {
        float distance;
        bool kept;
    };
    // Both targets are still held after 29 s. After 32 s only the distance decides: 80 m is within
    // 100 and stays, 120 m is beyond it and is dropped.
    for (const Case& c : std::vector<Case>{{80.0f, true}, {120.0f, false}}) {
        SC_Man* bandit = nullptr;
        auto* brain = BrainMan<TQ::SC_Man_AI_Bandit>({0, 0, 0}, &bandit);
        SC_Man* target = SpawnMan({0, 0, c.distance});
        Frames(3);
        bandit->SetEnemyTarget(target);
        Think(*brain, 1.0f, 29);
        EXPECT_EQ(bandit->enemy_target.Get(), target) << c.distance << " m, 29 s";
        Think(*brain, 1.0f, 3);
        EXPECT_EQ(bandit->enemy_target.Get() == target, c.kept) << c.distance << " m, 32 s";
        // Both men go before the next row, whose bandit is spawned at the same spot and should
        // meet only his own target.
        engine::Destroy(&bandit->GetObject());
        engine::Destroy(&target->GetObject());
        Frames(1);
    }
}

TEST_F(RoleBrainTest, A_bandit_without_a_target_heads_for_his_stand_and_stands_there)
{
    SC_Man* bandit = nullptr;
    auto* brain = BrainMan<TQ::SC_Man_AI_Bandit>({0, 0, 0}, &bandit);
    engine::Object* stand = engine::Object::Create("Stand");
    stand->transform.SetPosition({-20, 0, 0});
    brain->target_point = stand;
    Frames(2);
    Think(*brain, 0.1f);
    EXPECT_EQ(bandit->move.input->speed_level, 1);
    EXPECT_NEAR(Yaw(*bandit), 270.0f, 1.0f) << "due west";
    // The stand is brought to him, half a metre away, instead of letting him walk the 20 m.
    stand->transform.SetPosition(bandit->GetTransform().Position() + Vector3(0.5f, 0, 0));
    Think(*brain, 0.1f);
    EXPECT_EQ(bandit->move.input->axis, Vector3::zero);
}

TEST_F(RoleBrainTest, No_role_acts_for_a_controlled_or_dead_man)
{
    SC_Man* man = nullptr;
    auto* brain = BrainMan<TQ::SC_Man_AI_Bandit>({0, 0, 0}, &man);
    engine::Object* stand = engine::Object::Create("Stand");
    stand->transform.SetPosition({-20, 0, 0});
    // With a stand 20 m off a free and living bandit would start walking, so an untouched input
    // shows that the guard held him back.
    brain->target_point = stand;
    Frames(2);
    for (const bool controlled : {true, false}) {
        // Only one of the two flags is set in each pass, so each has to stop the brain by itself.
        man->controlled = controlled;
        man->dead = !controlled;
        man->move.input->Reset();
        Think(*brain, 0.1f);
        EXPECT_EQ(man->move.input->axis, Vector3::zero) << (controlled ? "controlled" : "dead");
    }
}

} // namespace
