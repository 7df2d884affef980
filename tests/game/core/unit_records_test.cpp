/*
 * Checks the small records behind movement, input, stamina, boosts and timers, mostly by setting
 * fields directly, calling a method and reading the result back. Timers take their step from the
 * global frame time, so a test sets it through FrameTime and a counting call on a timer then
 * stands for one frame. Many of the values sit exactly on a limit, because these records treat
 * reaching a limit differently from passing it. The last test reads and writes records as JSON.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/class_boost_effect.hpp"
#include "core/class_move.hpp"
#include "core/class_stamina.hpp"
#include "core/class_timer.hpp"
#include "core/class_timer_simple.hpp"
#include "engine/core/time.hpp"
#include "engine/data/json.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using TQ::ClassMove;
using TQ::ClassStamina;
using TQ::ClassTimer;
using TQ::ClassTimerSimple;

// one frame of the given length: sets the frame time that the records read
void FrameTime(float seconds)
{
    engine::Time::delta_time = seconds;
}

class UnitRecords : public kvtest::EngineTest
{
};

TEST_F(UnitRecords, Speed_levels_cycle_and_accelerating_grants_one_above_the_top)
{
    ClassMove move;
    move.speed = 2;
    // Stored levels run from 0 to speed_level_max - 1, so with 3 the step after level 2 wraps to
    // 0.
    move.speed_level_max = 3;
    move.speed_level_back = 1;
    std::vector<int> cycle;
    for (int i = 0; i < 4; ++i) {
        cycle.push_back(move.input->speed_level);
        move.NextSpeedLevel();
    }
    EXPECT_EQ(cycle, (std::vector<int>{0, 1, 2, 0}));
    // Four steps have left the stored level at 1. Accelerating still answers 3, which is one above
    // the top level 2 and not one above the current level.
    move.input->accelerate = true;
    EXPECT_EQ(move.GetSpeedLevel(), 3);
    EXPECT_FLOAT_EQ(move.GetSpeed(2), 6);
    // Stores the top ordinary level, 2, even while accelerate is on; the extra level exists only
    // in the answer of GetSpeedLevel.
    move.MaxSpeedLevel();
    EXPECT_EQ(move.input->speed_level, 2);
}

TEST_F(UnitRecords, Backwards_level_is_clamped_to_the_backwards_limit)
{
    struct Case
    {
        int level;
        int expected;
    };
    for (const Case& c : std::vector<Case>{{4, 1}, {-2, 0}, {0, 0}, {1, 1}}) {
        ClassMove move;
        // The forward limit is high enough to let level 4 through, so only the backwards limit can
        // bring it down to 1.
        move.speed_level_max = 5;
        move.speed_level_back = 1;
        move.input->axis = engine::Vector3(0, 0, -1);
        // Accelerating must not lift the level past the backwards limit: level 1 stays 1.
        move.input->accelerate = true;
        move.input->speed_level = c.level;
        EXPECT_EQ(move.GetSpeedLevel(), c.expected) << c.level;
    }
}

TEST_F(UnitRecords, Shared_input_drives_two_units_until_reset)
{
    ClassMove rider;
    ClassMove horse;
    horse.SetInput(rider.input);
    rider.input->axis = engine::Vector3(0, 0, 1);
    EXPECT_EQ(horse.input->axis, engine::Vector3(0, 0, 1));
    // Gives the horse a neutral input of its own. Clearing the shared one in place would also stop
    // the rider, whose axis must stay at (0, 0, 1).
    horse.ResetInput();
    EXPECT_EQ(horse.input->axis, engine::Vector3::zero);
    EXPECT_EQ(rider.input->axis, engine::Vector3(0, 0, 1));
}

TEST_F(UnitRecords, Input_resets_keep_what_they_do_not_name)
{
    TQ::ClassInput input;
    input.axis = engine::Vector3(1, 0, 1);
    input.speed_level = 2;
    input.speed_level_current = 1;
    input.accelerate = true;
    TQ::ClassInput copy;
    copy.accelerate = true;
    // Set takes over the axis and the chosen level but leaves speed_level_current alone, so it
    // stays 0 here although the source has 1.
    copy.Set(input);
    EXPECT_EQ(copy.axis, input.axis);
    EXPECT_EQ(copy.speed_level, 2);
    EXPECT_EQ(copy.speed_level_current, 0);
    // Throttle is the z part of the axis together with accelerate, steering is the x part.
    // Starting from (1, 0, 1), each reset clears its own part only.
    input.ResetThrottle();
    EXPECT_EQ(input.axis, engine::Vector3(1, 0, 0));
    EXPECT_FALSE(input.accelerate);
    input.ResetSteer();
    EXPECT_EQ(input.axis, engine::Vector3::zero);

    // Running needs a forward axis strictly above 0.1 and a speed level strictly above the
    // argument: level 1 passes for 0 and fails for 1.
    TQ::ClassInput running;
    running.speed_level = 1;
    running.axis = engine::Vector3(0, 0, 0.1f);
    EXPECT_FALSE(running.IsRunning(0));
    running.axis = engine::Vector3(0, 0, 0.11f);
    EXPECT_TRUE(running.IsRunning(0));
    EXPECT_FALSE(running.IsRunning(1));
}

TEST_F(UnitRecords, Stamina_add_stops_at_the_cap_without_clamping_to_it)
{
    struct Case
    {
        float value;
        float amount;
        int cap;
        // A 1 selects the overload without a magnitude; other values are passed on to Add.
        float magnitude;
        float expected;
    };
    const std::vector<Case> cases = {
        {32.5f, 1, 33, 1, 33.5f}, // the cap stops adding, it does not clamp
        {33, 1, 33, 1, 33},       // at the cap nothing is added
        {99.5f, 5, 200, 1, 100},  // clamped to the capacity
        {50, 10, 40, 0.05f, 60},  // standing still recovers past the moving cap
        {50, 10, 40, 0.5f, 50},   // moving stops at the cap
    };
    for (const Case& c : cases) {
        ClassStamina stamina;
        stamina.value = c.value;
        stamina.restore_factor = 1;
        if (c.magnitude == 1) {
            stamina.Add(c.amount, c.cap);
        } else {
            stamina.Add(c.amount, c.cap, c.magnitude);
        }
        EXPECT_FLOAT_EQ(stamina.value, c.expected) << c.value << " + " << c.amount;
    }
}

TEST_F(UnitRecords, Stamina_exhaustion_sets_below_zero_and_clears_above_five_percent)
{
    ClassStamina stamina;
    stamina.value = 2;
    // 2 - 3 falls below zero, so the value is held at 0 and the flag is set.
    stamina.Remove(3);
    EXPECT_FLOAT_EQ(stamina.value, 0);
    EXPECT_TRUE(stamina.set_speed_min);
    stamina.Remove(1);
    EXPECT_FLOAT_EQ(stamina.value, 0);

    stamina.Restore(5);
    EXPECT_TRUE(stamina.set_speed_min) << "5 of 100 is not above 5 %";
    // 5 + 0.5 = 5.5 of 100 is the first value here above 5 %, so the flag clears.
    stamina.Restore(0.5f);
    EXPECT_FALSE(stamina.set_speed_min);

    ClassStamina exact;
    exact.value = 2;
    exact.Remove(2);
    EXPECT_FLOAT_EQ(exact.value, 0);
    EXPECT_FALSE(exact.set_speed_min) << "landing exactly on 0 leaves the flag as it was";

    ClassStamina scaled;
    scaled.value = 10;
    scaled.factor = 2;
    // The factor multiplies the cost: 10 - 3 * 2 = 4.
    scaled.Remove(3);
    EXPECT_FLOAT_EQ(scaled.value, 4);
}

TEST_F(UnitRecords, Alcohol_raises_intoxication_within_zero_to_one)
{
    TQ::ClassBoostEffect alcohol;
    // The value counts in hundredths: 0.5 + 0.3 = 0.8, while 0.9 + 0.3 is held at 1. A boost of
    // type Drug returns the level unchanged.
    alcohol.value = 30;
    EXPECT_FLOAT_EQ(alcohol.ApplyIntoxication(0.5f), 0.8f);
    EXPECT_FLOAT_EQ(alcohol.ApplyIntoxication(0.9f), 1.0f);
    TQ::ClassBoostEffect drug;
    drug.type = TQ::ClassBoostEffect::EnumType::Drug;
    drug.value = 30;
    EXPECT_FLOAT_EQ(drug.ApplyIntoxication(0.5f), 0.5f);
}

TEST_F(UnitRecords, Timer_arms_on_first_call_and_reports_after_running_down)
{
    ClassTimer timer(1.0f, 0.0f, 0.0f);
    FrameTime(0.5f);
    std::vector<bool> answers;
    for (int i = 0; i < 5; ++i) {
        answers.push_back(timer.Completed(true));
    }
    // arm, 1 -> 0.5, 0.5 -> 0 (landed on zero), reported and re-armed, 1 -> 0.5
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_FLOAT_EQ(timer.timer, 0.5f);
}

TEST_F(UnitRecords, Timer_without_update_keeps_answering_true_once_run_down)
{
    ClassTimer timer(0.2f, 0.0f, 0.0f);
    FrameTime(0.5f);
    // The first call only arms the timer at 0.2; the second takes it to -0.3. With false it then
    // answers true without counting or re-arming.
    timer.Completed(true);
    timer.Completed(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(timer.Completed(false));
    }
    // Re-arms with the values given in the call: 3 plus a random extra between 1 and 1, hence 4.
    // Freeze goes back to the timer's own time of 0.2.
    EXPECT_TRUE(timer.Completed(3.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(timer.timer, 4.0f);
    timer.Freeze();
    EXPECT_FLOAT_EQ(timer.timer, 0.2f);
}

TEST_F(UnitRecords, Timer_random_extra_stays_in_its_range)
{
    ClassTimer timer(2.0f, -0.5f, 0.5f);
    // One draw could fall inside the range by chance, so many are taken against 2 - 0.5 and 2 +
    // 0.5.
    for (int i = 0; i < 100; ++i) {
        timer.Restart();
        EXPECT_GE(timer.timer, 1.5f);
        EXPECT_LE(timer.timer, 2.5f);
    }
}

TEST_F(UnitRecords, Simple_timer_landing_exactly_on_zero_completes)
{
    ClassTimerSimple timer;
    timer.Start(1.0f);
    FrameTime(0.5f);
    std::vector<bool> answers;
    for (int i = 0; i < 4; ++i) {
        answers.push_back(timer.Completed(false));
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(timer.IsIdle());

    // Finished counts down in the same way and still uses the 0.5 second frame set above: 1 to
    // 0.5, 0.5 to 0, then done.
    ClassTimerSimple finishing;
    finishing.Start(1.0f);
    EXPECT_FALSE(finishing.Finished());
    EXPECT_FALSE(finishing.Finished());
    EXPECT_TRUE(finishing.Finished());
    EXPECT_TRUE(finishing.IsIdle());
}

TEST_F(UnitRecords, Simple_timer_overrun_restarts_or_goes_idle)
{
    ClassTimerSimple timer;
    timer.Start(0.3f);
    FrameTime(0.5f);
    // 0.3 - 0.5 leaves the timer below zero, but the call that overruns still answers false. The
    // next one reports and, given true, starts again from the full 0.3 without carrying the
    // overrun over.
    EXPECT_FALSE(timer.Completed(true));
    EXPECT_LT(timer.timer, 0.0f);
    EXPECT_TRUE(timer.Completed(true));
    EXPECT_FLOAT_EQ(timer.timer, 0.3f);

    // A timer that was never started gives opposite answers: Completed is false, since nothing ran
    // down, while Finished is true, since nothing is left to wait for.
    ClassTimerSimple idle;
    EXPECT_FALSE(idle.Completed(true));
    EXPECT_TRUE(idle.IsIdle());
    EXPECT_TRUE(idle.Finished());
    idle.Restart();
    EXPECT_FLOAT_EQ(idle.timer, 5.0f);
    idle.Reset();
    EXPECT_TRUE(idle.IsIdle());
}

TEST_F(UnitRecords, Records_read_their_editor_fields)
{
    ClassStamina stamina;
    std::string error;
    // Fields absent from the text keep their defaults, as factor does with 1.
    ASSERT_TRUE(engine::ReadJson(R"({"max": 200, "value": 50.5, "speed_min": 1})", stamina, &error)) << error;
    EXPECT_EQ(stamina.max, 200);
    EXPECT_FLOAT_EQ(stamina.value, 50.5f);
    EXPECT_FLOAT_EQ(stamina.factor, 1);
    EXPECT_EQ(engine::WriteJson(ClassTimerSimple()), R"({"time":5.0,"timer":0.0})");
}

} // namespace
