// The wildlife brain: the view cone, sleeping and hurt sight, stances by the relation's probability, the schedule's
// rest after a walk and the charge's turn-back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.hpp"
#include "tests/game/world/animal_fixture.hpp"

namespace {

using TQ::SC_Animal;
using TQ::SC_Animal_AI;
using Relation = TQ::EnumUnitRelationType;

// Fixture for one deer with a brain and one hunter as its possible enemy. The pointers are null
// until Scene has run. A test then moves the hunter with Place and either asks Notices or runs
// frames.
class SC_Animal_AITest : public kvtest::AnimalTest
{
protected:
    // a deer at the origin facing +z with a brain, and a hunter unit it treats as an enemy
    void Scene(int attack_probability = 0)
    {
        Hostile(Relation::Hoofed, Relation::Citizen, attack_probability);
        deer = Animal(engine::Vector3(0, 0, 0));
        deer->relation_type = Relation::Hoofed;
        // There is no floor here, so both bodies are kinematic: they neither fall nor drift, and
        // distances stay as placed.
        deer->GetObject().GetComponent<engine::Rigidbody>()->SetKinematic(true);
        brain = Brain(*deer);
        // At 500 m the hunter is out of sight, so the first frame starts the scene without giving
        // the deer an enemy.
        hunter = Animal(engine::Vector3(0, 0, 500));
        hunter->relation_type = Relation::Citizen;
        hunter->GetObject().GetComponent<engine::Rigidbody>()->SetKinematic(true);
        Frames(1);
    }

    // the hunter at a distance and an angle off the deer's forward axis
    void Place(float distance, float degrees)
    {
        // Positive angles lie to the deer's right: 30 degrees at 5 m is the point (2.5, 0, 4.33).
        const float r = degrees * engine::Mathf::Deg2Rad;
        hunter->GetTransform().SetPosition(engine::Vector3(std::sin(r) * distance, 0, std::cos(r) * distance));
    }

    bool Notices()
    {
        // An enemy kept from an earlier call would pass as newly noticed, so it is dropped before
        // the search.
        deer->SetEnemy(nullptr);
        brain->FindEnemy();
        return deer->enemy.Get() == hunter;
    }

    SC_Animal* deer = nullptr;
    SC_Animal* hunter = nullptr;
    SC_Animal_AI* brain = nullptr;
};

// At 20 m the hunter is beyond the range in which the deer notices things behind it, so only the
// cone decides. The direct measure and the full search must agree on each angle.
TEST_F(SC_Animal_AITest, The_view_cone_measure_sees_50_degrees_off_but_not_90)
{
    Scene();
    struct Case
    {
        float degrees;
        bool seen;
    };
    for (const Case& c : {Case{0, true}, Case{50, true}, Case{59, true}, Case{90, false}, Case{180, false}}) {
        Place(20.0f, c.degrees);
        EXPECT_EQ(brain->SeeTarget(hunter->GetTransform().Position(), 90.0f), c.seen) << c.degrees;
        EXPECT_EQ(Notices(), c.seen) << c.degrees;
    }
}

// Awake, the ranges are 50 m in view and 10 m all round; asleep they shrink to 10 m and 2 m. The
// cases lie just inside and just outside each limit.
TEST_F(SC_Animal_AITest, A_sleeping_animal_notices_only_within_a_fifth_of_its_ranges)
{
    Scene();
    deer->Sleep(true);
    struct Case
    {
        float distance;
        float degrees;
        bool noticed;
    };
    const Case cases[] = {{9.5f, 0, true}, {10.5f, 0, false}, {1.9f, 180, true}, {2.5f, 180, false}};
    for (const Case& c : cases) {
        Place(c.distance, c.degrees);
        EXPECT_EQ(Notices(), c.noticed) << c.distance << " at " << c.degrees;
    }
}

TEST_F(SC_Animal_AITest, After_damage_the_view_reaches_75_m_whatever_the_facing_for_50_s)
{
    Scene();
    Place(70.0f, 180.0f);
    EXPECT_FALSE(Notices());
    deer->Damage(1, engine::Vector3::zero, TQ::EnumDamageType::Impulse, nullptr);
    // The factor 1.5 stretches the view from 50 m to 75 m, which covers the hunter at 70 m
    // directly behind.
    EXPECT_FLOAT_EQ(brain->view_range_multiplier, 1.5f);
    EXPECT_TRUE(Notices());
    // the widened view eases back by 0.01 a second
    brain->view_range_multiplier = 1.5f;
    deer->SetEnemy(nullptr);
    // Moved far off so that the deer does not find the hunter again while the time passes.
    hunter->GetTransform().SetPosition(engine::Vector3(0, 0, 500));
    // 1000 frames of 0.05 s are 50 s, and 50 * 0.01 takes the multiplier from 1.5 back to 1.
    Frames(1000, 0.05);
    EXPECT_NEAR(brain->view_range_multiplier, 1.0f, 1e-3f);
    Place(70.0f, 180.0f);
    EXPECT_FALSE(Notices());
}

// At 0 and 100 percent the random draw must not matter, so each stance has to hold for all twenty
// seeds.
TEST_F(SC_Animal_AITest, The_stance_follows_the_relation_probability)
{
    struct Case
    {
        int probability;
        SC_Animal_AI::EnumAttackDefence stance;
    };
    for (const Case& c :
         {Case{0, SC_Animal_AI::EnumAttackDefence::Defence}, Case{100, SC_Animal_AI::EnumAttackDefence::Attack}}) {
        // Each pass makes a new pair and overwrites the pointers, while the earlier pair stays in
        // the scene.
        Scene(c.probability);
        Place(5.0f, 0.0f);
        for (int seed = 1; seed <= 20; ++seed) {
            engine::Random::InitState(static_cast<std::uint32_t>(seed));
            ASSERT_TRUE(Notices());
            EXPECT_EQ(brain->attack_defence, c.stance) << c.probability << " seed " << seed;
        }
        // the next pair meets no one of this one
        deer->dead = true;
        hunter->dead = true;
    }
}

TEST_F(SC_Animal_AITest, A_fleeing_animal_runs_straight_away_at_level_2)
{
    Scene(0);
    // Away from an enemy 30 degrees to the right is 150 degrees to the left, so the steering is at
    // its full -1.
    Place(5.0f, 30.0f);
    Frames(2);
    ASSERT_EQ(deer->enemy.Get(), hunter);
    const TQ::ClassInput& input = *deer->move.input;
    EXPECT_EQ(input.speed_level, 2);
    EXPECT_EQ(input.axis.z, 1.0f);
    // the enemy lies to the right: away is to the left, beyond the full-steer angle
    EXPECT_EQ(input.axis.x, -1.0f);
}

// The walk is entry 1, after the entry the brain already has. Changing from it must go to entry 0
// without a draw and drop the walk's target.
TEST_F(SC_Animal_AITest, Entry_0_follows_a_walk_for_one_second)
{
    Scene();
    SC_Animal_AI::ClassCondition walk;
    walk.condition = SC_Animal_AI::EnumAction::Walk;
    brain->conditions.push_back(walk);
    brain->SetAction(1);
    ASSERT_TRUE(brain->target);
    brain->ChangeCondition();
    EXPECT_EQ(brain->action_index, 0);
    EXPECT_EQ(brain->action, SC_Animal_AI::EnumAction::Idle);
    EXPECT_FALSE(brain->target);
    EXPECT_FLOAT_EQ(brain->action_timer, 1.0f);
}

// With a weight sum of zero there is nothing to draw from, so entry 0 is the fallback. The repeats
// guard against a lucky draw.
TEST_F(SC_Animal_AITest, A_schedule_without_weights_keeps_entry_0)
{
    Scene();
    brain->conditions[0].probability = 0;
    SC_Animal_AI::ClassCondition eat;
    eat.condition = SC_Animal_AI::EnumAction::Eat;
    eat.probability = 0;
    brain->conditions.push_back(eat);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(brain->ProbabilityAction(), 0);
    }
}

TEST_F(SC_Animal_AITest, A_walk_within_home_range_keeps_the_animal_where_it_stands)
{
    Scene();
    engine::Object* home = engine::Object::Create("Home");
    home->transform.SetPosition(engine::Vector3(5, 0, 5));
    brain->SetHome(home, 30);
    // A marker value: if it is unchanged after WalkAround, no new target was chosen. Home is about
    // 7 m away, well within 30.
    brain->target_position = engine::Vector3(1, 0, 1);
    brain->WalkAround();
    EXPECT_EQ(brain->target_position, engine::Vector3(1, 0, 1));
    // Home is now about 141 m away. Moving the object after SetHome shows that its position is
    // read at the time of the walk, and the new target lies within 10 m of it on each axis.
    home->transform.SetPosition(engine::Vector3(100, 0, 100));
    brain->WalkAround();
    EXPECT_NEAR(brain->target_position.x, 100.0f, 10.0f);
    EXPECT_NEAR(brain->target_position.z, 100.0f, 10.0f);
}

// The two distances keep the charge from switching back and forth at one border. At 1.5 m the
// animal is still turning away because it came within 1 m before; only 2.5 m lets it attack again.
TEST_F(SC_Animal_AITest, A_charging_animal_turns_away_after_passing_within_1_m_and_comes_back_beyond_2_m)
{
    Scene(100);
    brain->attack_type = SC_Animal_AI::EnumAttackType::Hit;
    brain->timer_attack = TQ::ClassTimer(1000.0f, 0.0f, 0.0f);
    Place(0.5f, 0.0f);
    Frames(2);
    ASSERT_EQ(deer->enemy.Get(), hunter);
    EXPECT_FALSE(brain->attack);
    Place(1.5f, 0.0f);
    Frames(1);
    EXPECT_FALSE(brain->attack);
    Place(2.5f, 0.0f);
    Frames(1);
    EXPECT_TRUE(brain->attack);
}

} // namespace
