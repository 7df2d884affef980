// The use records and the man's use executor: availability, who may use, step order and conditions, redirects,
// continuations, the attach step.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/so_object_info.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "missions_economy/class_money.hpp"
#include "tests/game/characters/use_fixture.hpp"
#include "world/sc_object_pickup.hpp"

namespace kvtest {
namespace {

using Calls = std::vector<std::string>;

// Starts uses on a man and compares the events they fire, and the state they leave behind, with
// what is expected. UseObject takes the use, an option and a first step; UseAnimEvent and
// AnimFinished then carry the steps forward, and the end of the last step resets both the man and
// the use. Some tests make those calls by hand to fix their order, others let frames bring them
// about. Handlers attached with Bind write to UseProbe::calls as name, index and state, and that
// list keeps growing within a test, so later checks count the earlier entries too.
TEST_F(UseTest, Availability_skips_hidden_and_switched_off_options_and_an_unknown_name_is_index_0)
{
    Use use;
    use.options = {Option("A"), Option("B"), Option("C")};
    use.options[0].hide = true;
    use.options[2].activate = false;
    EXPECT_EQ(use.GetAvailableIndex(), 1);
    EXPECT_EQ(use.GetAvailableOptionsLength(), 1);
    // This index counts available options only: with A hidden and C switched off, 0 means B, which
    // is options[1].
    use.SetIndex(0);
    EXPECT_EQ(use.GetCurrentAvailableOption(), &use.options[1]);
    // An index of 0 does not prove that the name exists, as a missing name gives the same answer
    // as the first option. GetOption tells them apart by returning null.
    EXPECT_EQ(use.GetOptionIndex("missing"), 0);
    EXPECT_EQ(use.GetOption("missing"), nullptr);
    use.options[1].activate = false;
    // With nothing left to choose, the index is -1, which must not be used to reach into the
    // options.
    EXPECT_EQ(use.GetCurrentAvailableIndex(), -1);
    EXPECT_EQ(use.GetCurrentAvailableOption(), nullptr);
}

TEST_F(UseTest, CanUse_blocks_everyone_while_busy_and_a_second_man_unless_the_user_check_is_off)
{
    TQ::SC_Man* first = SpawnMan({0, 0, 0});
    TQ::SC_Man* second = SpawnMan({2, 0, 0});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    struct Case
    {
        bool busy, can_use, recorded, dont_check_user;
        bool first_may, second_may;
    };
    // Reading the rows: busy refuses both men even when the user check is off, and a cleared
    // can_use refuses even the recorded user. With neither in the way, a recorded user shuts out
    // the second man only, unless dont_check_user is set.
    const Case cases[] = {
        {false, true, false, false, true, true},   {true, true, false, false, false, false},
        {false, true, true, false, true, false},   {false, true, true, true, true, true},
        {false, false, true, false, false, false}, {true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        Use use;
        use.busy = c.busy;
        use.can_use = c.can_use;
        use.user = c.recorded ? first : nullptr;
        use.dont_check_user = c.dont_check_user;
        EXPECT_EQ(use.CanUse(first), c.first_may) << c.busy << c.can_use << c.recorded << c.dont_check_user;
        EXPECT_EQ(use.CanUse(second), c.second_may) << c.busy << c.can_use << c.recorded << c.dont_check_user;
    }
}

TEST_F(UseTest, An_option_without_steps_fires_at_once_and_the_common_event_only_without_its_own_handler)
{
    TQ::SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    TQ::SC_Use_Object* object = Usable("Bottle");
    Use& use = object->use;
    use.options = {Option("Drink"), Option("Look")};
    Bind(use.Event, "common");
    Bind(use.options[1].Event, "own");
    // Differs from the option's position, 1, so that the result shows which number the handler is
    // given: its event's own index, 3.
    use.options[1].Event.index = 3;
    man->UseObject(&use, 0, 0);
    man->UseObject(&use, 1, 0);
    EXPECT_EQ(UseProbe::calls, (Calls{"common:0:Start", "own:3:Start"}));
    // With no steps to wait for, nothing may stay taken: the man is free, no user is recorded and
    // the object can be used again at once.
    EXPECT_FALSE(man->IsUse());
    EXPECT_EQ(use.user.Get(), nullptr);
    EXPECT_TRUE(use.can_use);
}

TEST_F(UseTest, Steps_run_in_order_from_the_start_event_through_the_use_event_to_the_reset)
{
    TQ::SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    TQ::SC_Use_Object* object = Usable("Chest");
    Use& use = object->use;
    use.action = TQ::SC_Man::EnumAction::use_object;
    Action open = Step(Anim::chest_open, Condition::animation_event);
    // can_use is cleared when the use starts; this condition gives it back at the animation event,
    // before the step has ended.
    open.can_use_condition = Condition::animation_event;
    use.options = {Option("Open", {open, Step(Anim::chest_close, Condition::none, Condition::animation_end)})};
    Bind(use.EventStart, "start");
    Bind(use.options[0].Event, "use");
    Bind(use.EventReset, "reset");

    // The man and the use now point at each other, can_use is off and the first step is playing.
    man->UseObject(&use, 0, 0);
    EXPECT_EQ(man->GetUse(), &use);
    EXPECT_EQ(use.user.Get(), man);
    EXPECT_FALSE(use.can_use);
    EXPECT_EQ(man->animation, Anim::chest_open);
    EXPECT_EQ(man->action, TQ::SC_Man::EnumAction::use_object);
    // Stands in for the event inside the animation. No frames run in this test, so the steps move
    // only when these calls are made.
    man->UseAnimEvent();
    EXPECT_TRUE(use.can_use);
    man->AnimFinished();
    EXPECT_EQ(man->animation, Anim::chest_close);
    // This ends the last step, which closes the whole use rather than starting another step.
    man->AnimFinished();
    // The reset handler gets index -1 and state End, and the next check shows that it gets no man,
    // so such a handler must cope with null.
    EXPECT_EQ(UseProbe::calls, (Calls{"start:0:Start", "use:0:Start", "reset:-1:End"}));
    EXPECT_EQ(UseProbe::men.back(), nullptr);
    EXPECT_FALSE(man->IsUse());
    EXPECT_EQ(use.user.Get(), nullptr);
    EXPECT_EQ(man->animation, Anim::none);
    EXPECT_EQ(man->action, TQ::SC_Man::EnumAction::none);
}

TEST_F(UseTest, A_redirect_runs_the_other_option_and_a_cycle_stops_with_one_warning)
{
    TQ::SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    TQ::SC_Use_Object* a = Usable("Lever");
    TQ::SC_Use_Object* b = Usable("Gate");
    a->use.options = {Option("Pull")};
    b->use.options = {Option("Idle"), Option("Open")};
    Bind(b->use.options[1].Event, "gate");
    // An option that points to another object hands the use over: pulling the lever runs option 1
    // of the gate, and the handler there reports index 1.
    a->use.options[0].use.use = b;
    a->use.options[0].use.index = 1;
    man->UseObject(&a->use, 0, 0);
    EXPECT_EQ(UseProbe::calls, (Calls{"gate:1:Start"}));

    // Gate option 0 leads back to Lever option 0
    b->use.options[0].use.use = a;
    b->use.options[0].use.index = 0;
    // Closes the circle: Lever 0 leads to Gate 0, which leads to Lever 0 again. Without a stop the
    // redirects would never end.
    a->use.options[0].use.index = 0;
    engine::LogCapture log;
    man->UseObject(&a->use, 0, 0);
    // One warning for the whole cycle, naming the object the man started from.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Lever"), 1);
    // The single entry is the one from the first redirect; the cycle fired nothing.
    EXPECT_EQ(UseProbe::calls.size(), 1u);
    EXPECT_FALSE(man->IsUse());
}

TEST_F(UseTest, A_start_at_step_2_skips_the_start_event_and_clears_can_use)
{
    TQ::SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    TQ::SC_Use_Object* object = Usable("Saddle");
    Use& use = object->use;
    use.options = {Option("Mount", {Step(Anim::mount_left), Step(Anim::mount), Step(Anim::dismount_left)})};
    Bind(use.EventStart, "start");
    // Steps count from 0, so 2 is the third one, dismount_left.
    man->UseObject(&use, 0, 2);
    EXPECT_TRUE(UseProbe::calls.empty());
    EXPECT_FALSE(use.can_use);
    EXPECT_EQ(man->animation, Anim::dismount_left);
    // The index already points past the step being played: 2 + 1 = 3, which here equals the number
    // of steps.
    EXPECT_EQ(man->use.action_index, 3);
}

TEST_F(UseTest, Getting_on_and_off_ends_with_the_animation_whatever_the_frame_length)
{
    // the body's relay drops a latched event that follows another within the latch time; the release of the body
    // and the end of these animations must stay further apart than that, at any frame rate down to 30 per second
    TQ::SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    TQ::SC_Use_Object* object = Usable("Saddle");
    Use& use = object->use;
    use.action = TQ::SC_Man::EnumAction::use_object;
    const Anim anims[] = {Anim::mount_left,
                          Anim::mount_right,
                          Anim::dismount_left,
                          Anim::dismount_right,
                          Anim::mount,
                          Anim::leave_wagon_01_left,
                          Anim::leave_wagon_01_right,
                          Anim::leave_wagon_02_left,
                          Anim::leave_wagon_02_right};
    // Uneven lengths matter as much as the two ends of the range, since they shift where an
    // animation's events fall between frames.
    const double frame_lengths[] = {1.0 / 60.0, 0.018, 0.02, 0.022, 0.025, 0.028, 0.03, 1.0 / 30.0};
    for (const Anim anim : anims) {
        for (const double frame : frame_lengths) {
            use.options = {Option("Ride", {Step(anim, Condition::none, Condition::animation_end)})};
            man->UseObject(&use, 0, 0);
            ASSERT_EQ(man->GetUse(), &use);
            // Runs about 2 s whatever the frame length: 0.018 gives 111 frames, 0.03 gives 66.
            Frames(static_cast<int>(2.0 / frame), frame);
            EXPECT_FALSE(man->IsUse()) << "anim " << static_cast<int>(anim) << ", frames of " << frame << " s";
            if (man->IsUse()) {
                // Frees a man who got stuck, so that one failure is not reported again for the
                // pairs that follow.
                man->UseFinished();
            }
            Frames(20);
        }
    }
}

TEST_F(UseTest, A_condition_answer_is_clamped_into_the_steps_and_a_reset_step_keeps_the_upper_body)
{
    TQ::SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    struct Case
    {
        int answer;
        Anim played;
    };
    // With two steps the valid answers are 0 and 1: 7 is lowered to 1, -3 is raised to 0, and 1
    // stays as it is.
    const Case cases[] = {{7, Anim::sit_chair_end}, {-3, Anim::sit_chair_start}, {1, Anim::sit_chair_end}};
    for (const Case& c : cases) {
        TQ::SC_Use_Object* object = Usable("Chair");
        Use& use = object->use;
        use.options = {Option("Sit", {Step(Anim::sit_chair_start), Step(Anim::sit_chair_end)})};
        const int answer = c.answer;
        // The listener replies through the callback, here before it returns, and the answer
        // replaces the first step of 0 passed to UseObject. The answer is captured by value, so
        // the listener does not depend on the loop's variables.
        use.options[0].condition_event.AddListener(
            [answer](int, const Use::ConditionCallback& reply) { reply(answer); });
        man->UseObject(&use, 0, 0);
        EXPECT_EQ(man->animation, c.played) << c.answer;
        // Ends the use so that the man is free for the next chair.
        man->UseFinished();
    }

    TQ::SC_Use_Object* object = Usable("Table");
    Use& use = object->use;
    Action reset = Step(Anim::reset);
    use.options = {Option("Eat", {reset})};
    man->PlayAnim(Anim::looting);
    // Both kinds of animation must be running beforehand, or the checks could not tell which of
    // them the reset step cleared.
    man->PlayAnimLocal(TQ::SC_Man::EnumAnimLocal::eat_left_hand);
    man->UseObject(&use, 0, 0);
    EXPECT_EQ(man->animation, Anim::none);
    EXPECT_EQ(man->animation_local, TQ::SC_Man::EnumAnimLocal::eat_left_hand);
}

TEST_F(UseTest, With_mask_1_0_1_and_distance_1_the_man_stops_1_m_short_on_the_ground_plane_facing_the_point)
{
    TQ::SC_Man* man = SpawnMan({0, 0, 0});
    ASSERT_NE(man, nullptr);
    // Lets him settle first, so that the height read next is the one he really stands at.
    Frames(5);
    const float height = man->GetTransform().Position().y;
    TQ::SC_Use_Object* object = Usable("Well", {3, 0, 4});
    engine::Object* point = engine::Object::Create("Point");
    // The point is 2 m up while he stands near the ground, so a mask that let y through would lift
    // him and fail the height check.
    point->transform.SetPosition({3, 2, 4});
    Use& use = object->use;
    use.action = TQ::SC_Man::EnumAction::use_object;
    use.attach.point = point;
    use.attach.distance = 1.0f;
    use.attach.vector = engine::Vector3(1, 0, 1);
    use.options = {Option("Draw", {Step(Anim::pick_up_big)})};
    man->UseObject(&use, 0, 0);
    // past the 1.5 s of easing the man stands on the target
    Frames(100);
    const engine::Vector3 at = man->GetTransform().Position();
    // The point is 5 m away on the ground plane (3, 4), so he should stop after 4 m, near x 2.4
    // and z 3.2, which leaves 1 m.
    EXPECT_NEAR(engine::Vector2(at.x - 3.0f, at.z - 4.0f).Magnitude(), 1.0f, 0.02f);
    EXPECT_NEAR(at.y, height, 0.01f);
    const engine::Vector3 forward = man->GetTransform().Forward();
    // Facing the point from there means the direction (3, 4) / 5 = (0.6, 0.8).
    EXPECT_NEAR(forward.x, 0.6f, 0.05f);
    EXPECT_NEAR(forward.z, 0.8f, 0.05f);
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

TEST_F(UseTest, Looting_gives_money_and_items_to_the_player_once_and_drops_what_he_cannot_hold_beside_the_body)
{
    TQ::SC_Man* body = SpawnMan({0, 0, 2});
    TQ::SC_Man* looter = SpawnMan({0, 0, 0});
    ASSERT_NE(body, nullptr);
    ASSERT_NE(looter, nullptr);
    // The money is checked through ClassMoney, which holds the player's sum, so the looter has to
    // be the player.
    looter->player = true;
    // a catalogue object with a template to fall as, and a food without one
    const TQ::ClassInventory::ClassItem nugget(TQ::LibraryCollection::Object, 1);
    const TQ::ClassInventory::ClassItem bread(TQ::LibraryCollection::Food, 1);
    ASSERT_NE(nugget.Info(), nullptr);
    // These two checks guard the premise: the nugget can fall as an object and the bread can't. A
    // change in the catalogue then stops the test here instead of giving puzzling counts.
    ASSERT_NE(nugget.Info()->GetPrefab(0), nullptr);
    ASSERT_EQ(bread.Info()->GetPrefab(0), nullptr);
    const auto pickups = [] { return engine::Object::FindObjectsOfType<TQ::SC_Object_Pickup>(); };
    struct Case
    {
        int room;
        std::size_t held;
        std::size_t dropped;
        std::size_t left_on_body;
        bool offered_again;
    };
    // With room for 1, the first nugget is taken, the second falls, and the bread, which has no
    // template to fall as, stays on the body. With room for 0, both nuggets fall and the bread
    // stays. An option that leaves something behind is offered again.
    const Case cases[] = {{10, 3, 0, 0, false}, {1, 1, 1, 1, true}, {0, 0, 2, 1, true}};
    for (const Case& c : cases) {
        // Money and both inventories carry over between cases, so each case sets them afresh.
        TQ::ClassMoney::Set(0);
        body->money = 30;
        body->inventory.Load(std::make_shared<TQ::ClassInventory::Items>(
            TQ::ClassInventory::Items{std::make_shared<TQ::ClassInventory::ClassItem>(nugget),
                                      std::make_shared<TQ::ClassInventory::ClassItem>(nugget),
                                      std::make_shared<TQ::ClassInventory::ClassItem>(bread)}));
        looter->inventory.Load(std::make_shared<TQ::ClassInventory::Items>());
        looter->inventory.limited = true;
        looter->inventory.lenght = c.room;
        // Objects dropped in earlier cases may still be lying there; they are noted now and
        // skipped in the count below.
        const auto lying = pickups();
        Use use;
        use.options = {Option("Looting")};
        // Calls the body's handler directly with the looter as the user, without going through
        // UseObject and its steps.
        body->Use(&use, 0, looter, Use::EnumState::Start);
        EXPECT_EQ(TQ::ClassMoney::Get(), 30) << c.room;
        // The body's money is emptied as it is handed over, so looting again can't pay twice.
        EXPECT_EQ(body->money, 0) << c.room;
        EXPECT_EQ(looter->inventory.items->size(), c.held) << c.room;
        EXPECT_EQ(body->inventory.items->size(), c.left_on_body) << c.room;
        std::size_t dropped = 0;
        for (const TQ::SC_Object_Pickup* pickup : pickups()) {
            if (std::find(lying.begin(), lying.end(), pickup) != lying.end()) {
                continue;
            }
            ++dropped;
            const engine::Vector3 at = pickup->GetTransform().Position();
            EXPECT_TRUE(pickup->inventory_item.Compare(nugget)) << c.room;
            // Measured on the ground plane from the body at z = 2, not from the looter at the
            // origin.
            EXPECT_LE(engine::Vector2(at.x, at.z - 2.0f).Magnitude(), 1.5f) << c.room << ": beside the body";
        }
        EXPECT_EQ(dropped, c.dropped) << c.room;
        EXPECT_EQ(use.options[0].activate, c.offered_again) << c.room;
    }
    // another option's name is not looting
    Use other;
    // The handler goes by the option's name, so the same call under another name must leave the
    // money alone.
    other.options = {Option("Skinning")};
    body->money = 5;
    body->Use(&other, 0, looter, Use::EnumState::Start);
    EXPECT_EQ(body->money, 5);
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

TEST_F(UseTest, A_members_busy_flag_blocks_every_man_until_his_end_or_until_he_leaves_the_room)
{
    TQ::SC_Man* man = SpawnMan();
    ASSERT_NE(man, nullptr);
    TQ::SC_Use_Object* object = Usable("Bench");
    object->use.options = {Option("Sit", {Step(Anim::sit_chair)})};
    engine::NetMessageInfo from_two;
    from_two.sender = 2;
    // Plays the part of member 2 reporting that he has started to use the bench.
    object->Set_Busy_NET(true, from_two);
    EXPECT_FALSE(object->use.CanUse(man));
    man->UseObject(&object->use, 0, 0);
    EXPECT_FALSE(man->IsUse());
    // The flag belongs to the member who set it, so the departure of member 3 must not release it.
    object->OnMemberLeft({3, "other"});
    EXPECT_TRUE(object->use.busy);
    // Member 2 can no longer send his end, so his departure has to clear the flag, or the bench
    // would stay blocked.
    object->OnMemberLeft({2, "user"});
    EXPECT_FALSE(object->use.busy);
    EXPECT_TRUE(object->use.CanUse(man));

    object->Set_Busy_NET(true, from_two);
    // The usual way out: the same member reports his end.
    object->Set_Busy_NET(false, from_two);
    EXPECT_FALSE(object->use.busy);
    engine::LogCapture log;
    // A message with no sender filled in is refused with a warning. If it were accepted, no
    // member's departure could be matched to the flag later.
    object->Set_Busy_NET(true, engine::NetMessageInfo{});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Set_Busy_NET"), 1);
    EXPECT_FALSE(object->use.busy);
}

} // namespace
} // namespace kvtest
