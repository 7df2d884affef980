// The action-tree brain: which actions a scan performs, when events fire, the action timers, missing subjects and
// the guards against out-of-range editor values.

#include "characters/sc_man_ai_actions.hpp"

#include <gtest/gtest.h>

#include "characters/sc_man.hpp"
#include "core/class_input.hpp"
#include "engine/core/log.hpp"
#include "tests/game/characters/brain_fixture.hpp"

namespace {

using engine::Vector3;
using TQ::SC_Man;
using Brain = TQ::SC_Man_AI_Actions;
using Node = Brain::ClassAction;
using Cond = Node::EnumCondition;
using Cmp = Node::EnumConditionCompare;
using Target = Node::EnumTarget;

// Builds small action lists by hand, gives them to one brain and runs single thoughts of a chosen
// length. The results are read from what the brain leaves behind: the man's input, his enemy, his
// icon colour and the brain's own current action and timers. The record of entered actions and the
// timers live on in the brain between thoughts, so the order of the calls within a test matters.
// Assigning a list stores the nodes in the brain, which is why current_action is compared with
// addresses inside brain->actions and not with the local nodes.
class ActionTreeTest : public kvtest::BrainTest
{
protected:
    void SetUp() override
    {
        BrainTest::SetUp();
        brain = BrainMan<Brain>({0, 0, 0}, &man);
        other = SpawnMan({0, 0, 10});
        goal = engine::Object::Create("Goal");
        goal->transform.SetPosition({0, 0, -20});
        brain->target_point = goal;
        Frames(3);
    }

    static Node Leaf(Node::EnumAction kind, Node::EnumType type = Node::EnumType::Default)
    {
        Node a;
        a.action = kind;
        a.type = type;
        return a;
    }
    static Node::ClassCondition If(Target target, Cond condition, Cmp compare = Cmp::EqualsTrue, int value = 0)
    {
        return {target, condition, compare, value};
    }
    static Node::ClassEvent On(Node::EnumEvent kind, int value = 0) { return {kind, false, value}; }

    // Reads the forward input the brain asked for, not a change of position, so one thought is
    // enough and nobody has to cover any ground.
    bool Walking() const { return man->move.input->axis.z > 0.0f; }

    SC_Man* man = nullptr;
    SC_Man* other = nullptr;
    Brain* brain = nullptr;
    engine::Object* goal = nullptr;
};

TEST_F(ActionTreeTest, Only_the_first_passing_Default_action_is_performed_and_a_Sync_one_lets_the_next_run)
{
    Node red = Leaf(Node::EnumAction::None);
    red.events = {On(Node::EnumEvent::Set_Icon_Color, 1)};
    Node walk = Leaf(Node::EnumAction::Go_To_Point);

    brain->actions = {red, walk};
    Think(*brain, 0.1f);
    EXPECT_EQ(man->map_icon.pair.color, engine::Color(1, 0, 0, 1)) << "the first action's event";
    EXPECT_FALSE(Walking()) << "the second Default action is not reached";
    EXPECT_EQ(brain->current_action, &brain->actions[0]);

    // Back to white, so that the red seen below can only come from the second list.
    man->map_icon.pair.color = engine::Color(1, 1, 1, 1);
    red.type = Node::EnumType::Sync;
    brain->actions = {red, walk};
    // The red action already passed in the thought before, so its event would not count as a fresh
    // entry. Clearing the record lets it fire again.
    brain->action_events.clear();
    Think(*brain, 0.1f);
    EXPECT_EQ(man->map_icon.pair.color, engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(Walking()) << "a Sync action lets the scan go on";
    // Both actions are performed in this scan, and current_action is left at the later one.
    EXPECT_EQ(brain->current_action, &brain->actions[1]);
    EXPECT_EQ(brain->action, Node::EnumAction::Go_To_Point);
}

TEST_F(ActionTreeTest, Events_fire_on_the_frame_their_action_starts_to_pass_and_again_only_after_a_break)
{
    // while he has an enemy target, the Reset_Enemy event clears his enemy: once per entry
    Node guard = Leaf(Node::EnumAction::None);
    guard.conditions = {If(Target::Owner, Cond::Have_Unit)};
    guard.events = {On(Node::EnumEvent::Reset_Enemy)};
    brain->actions = {guard};

    struct FrameCase
    {
        bool target;
        bool enemy_after;
    };
    // Frame 0 enters the action and the event clears the enemy. Frames 1 and 2 still pass, so
    // nothing fires. Frame 3 has no target, which breaks the run, and frame 4 enters anew and
    // clears the enemy again.
    const std::vector<FrameCase> frames = {{true, false}, {true, true}, {true, true}, {false, true}, {true, false}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        man->SetEnemyTarget(frames[i].target ? other : nullptr);
        // The enemy is given back before each thought, so a missing enemy afterwards means that
        // the event fired in this very frame.
        man->SetEnemy(other);
        Think(*brain, 0.1f);
        EXPECT_EQ(man->enemy.Get() != nullptr, frames[i].enemy_after) << "frame " << i;
    }
}

TEST_F(ActionTreeTest, A_timer_condition_passes_after_3_s_reached_without_a_break_and_a_break_resets_it)
{
    // the first action passes while the man has an enemy target, and keeps the timed one from being reached
    Node blocker = Leaf(Node::EnumAction::None);
    blocker.conditions = {If(Target::Owner, Cond::Have_Unit)};
    Node timed = Leaf(Node::EnumAction::Go_To_Point);
    // This is the index of the slot in action_timer that the action runs on, not a length of time;
    // the 3 in the condition below is the limit in seconds.
    timed.update_timer = 2;
    timed.conditions = {If(Target::Owner, Cond::Timer, Cmp::Greater, 3)};
    brain->actions = {blocker, timed};

    // Blocking works through the order of the list: with a target the first action passes, and
    // being a Default one it ends the scan before the timed action is tested.
    const auto frame = [&](bool blocked) {
        man->SetEnemyTarget(blocked ? other : nullptr);
        Think(*brain, 1.0f);
        return brain->current_action == &brain->actions[1];
    };
    // With steps of 1 s the condition sees 0, 1, 2, 3 and 4 s in the five unblocked frames, and
    // Greater 3 first holds at 4.
    EXPECT_FALSE(frame(false));
    EXPECT_FALSE(frame(false));
    EXPECT_FALSE(frame(false));
    EXPECT_FALSE(frame(false)) << "exactly 3 s is not more than 3";
    EXPECT_TRUE(frame(false)) << "4 s";
    EXPECT_FALSE(frame(true));
    EXPECT_EQ(brain->action_timer[2].time, 0.0f) << "a frame that did not reach it";
    EXPECT_FALSE(frame(false));
}

TEST_F(ActionTreeTest, A_missing_subject_passes_and_no_action_leaves_him_standing)
{
    Node walk = Leaf(Node::EnumAction::Go_To_Point);
    // He has no enemy target either, so the second condition would fail if it were tested. That he
    // walks shows that the missing enemy ended the testing with a pass.
    walk.conditions = {If(Target::Enemy, Cond::Have_Enemy_And_Alive), If(Target::Owner, Cond::Have_Unit)};
    brain->actions = {walk};
    Think(*brain, 0.1f);
    EXPECT_TRUE(Walking()) << "no enemy: the testing stops and the action passes";

    brain->actions.clear();
    // Pushed forward beforehand, so that the zero below must be written by the brain.
    man->move.input->axis = {0, 0, 1};
    Think(*brain, 0.1f);
    EXPECT_EQ(man->move.input->axis, Vector3::zero);
    EXPECT_EQ(brain->current_action, nullptr);
}

TEST_F(ActionTreeTest, Out_of_range_editor_values_count_as_nothing_with_one_warning_each)
{
    Node timed = Leaf(Node::EnumAction::Go_To_Point);
    timed.name = "Patrol";
    timed.update_timer = 7;
    timed.events = {On(Node::EnumEvent::Set_Icon_Color, 5)};
    brain->actions = {timed};
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        // Makes the event fire in each of the three thoughts; otherwise a single warning would
        // prove nothing about repeats.
        brain->action_events.clear();
        Think(*brain, 1.0f);
    }
    EXPECT_TRUE(Walking()) << "the action still runs";
    EXPECT_EQ(man->map_icon.pair.color, engine::Color(1, 1, 1, 1)) << "the colour is unchanged";
    // The bad index must not be turned into a valid one: neither of these slots has gathered any
    // of the 3 s.
    for (const float time : {brain->action_timer[0].time, brain->action_timer[4].time}) {
        EXPECT_EQ(time, 0.0f);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "update_timer"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Patrol"), 2) << "both name the action";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Set_Icon_Color"), 1);
}

TEST_F(ActionTreeTest, A_walker_takes_the_nearest_node_on_entry_and_walks_the_graph)
{
    ManGraph({{{0, 0, 5}, {1}}, {{0, 0, 15}, {0}}});
    Node walk = Leaf(Node::EnumAction::Walk);
    walk.events = {On(Node::EnumEvent::Find_Near_Point)};
    brain->actions = {walk};
    // the entry event fires after the scan: the walk starts in the next frame
    Think(*brain, 0.1f);
    EXPECT_FALSE(Walking());
    Think(*brain, 0.1f);
    EXPECT_TRUE(Walking());
    ASSERT_NE(brain->point, nullptr);
    EXPECT_EQ(brain->point->position, Vector3(0, 0, 5));
    EXPECT_TRUE(brain->find_point);
    EXPECT_EQ(man->move.input->speed_level, 0);
    // From z = 4 the node at z = 5 is 1 m away, inside the 2 m reach, so he moves on to its only
    // link at z = 15. Arriving also ends the search for the first node.
    man->GetTransform().SetPosition({0, 0, 4});
    Think(*brain, 0.1f);
    EXPECT_EQ(brain->point->position, Vector3(0, 0, 15)) << "within 2 m the next node";
    EXPECT_FALSE(brain->find_point);
}

} // namespace
