/*
 * Pins down the numeric behaviour of the engine's scalar helpers, vectors, quaternions, matrices,
 * colours, geometry and animation curves, edge cases included. Many tests walk a table of inputs
 * with results worked out by hand, and add the failing input to the message so that one bad row
 * can be found. Two helpers compare angles on the circle and vectors by component; the angle
 * helper itself relies on Mathf::DeltaAngle, which has its own test with plain comparisons. The
 * tests share no mutable state and can run in any order. Together they fix conventions that
 * callers depend on: left-handed axes, degrees for most angles, column-major matrices, and
 * fallback values in place of NaN.
 */
#include "engine/core/curve.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// In degrees. It is wider than the vector tolerance because angles read back from a rotation pass
// through several trigonometric steps in float.
constexpr float kAngleTolerance = 2e-3f;

// Angles compared on the circle (359.9999 and 0 are the same reading).
void ExpectSameDegrees(float expected, float actual, const char* what)
{
    // DeltaAngle returns the signed shortest turn, so the difference is compared with 0 rather
    // than the two readings with each other. Expected 0 and actual 359.9999 differ by about 0.0001
    // here, but by almost 360 in a plain comparison.
    EXPECT_NEAR(0.0f, Mathf::DeltaAngle(expected, actual), kAngleTolerance) << what << ": " << actual;
}

// The tolerance is absolute and applies to each component by itself, so large coordinates need a
// wider one. A failure prints the whole vector, not just the component that is off.
void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << ToString(actual);
    EXPECT_NEAR(expected.y, actual.y, tolerance) << ToString(actual);
    EXPECT_NEAR(expected.z, actual.z, tolerance) << ToString(actual);
}

} // namespace

// ---- Mathf ----

TEST(Mathf, Clamp_tests_the_minimum_first_and_never_fails_on_an_empty_range)
{
    struct Case
    {
        float value, min, max, expected;
    };
    // The last three rows have min above max, which makes the order of the checks visible. For 5
    // in 10..0 the value is below min, so the answer is 10; testing max first would give 0. For 20
    // in 10..0 the value passes the min check and is then cut to 0.
    const std::vector<Case> cases = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {5, 10, 0, 10}, {-5, 10, 0, 10}, {20, 10, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Mathf::Clamp(c.value, c.min, c.max)) << c.value << " in " << c.min << ".." << c.max;
        // The table holds whole numbers only, so the casts lose nothing and the int overload must
        // agree with the float one.
        EXPECT_EQ(static_cast<int>(c.expected),
                  Mathf::Clamp(static_cast<int>(c.value), static_cast<int>(c.min), static_cast<int>(c.max)));
    }
    EXPECT_EQ(1.0f, Mathf::Clamp01(3.0f));
}

TEST(Mathf, Round_and_RoundToInt_send_halves_to_the_even_neighbour)
{
    struct Case
    {
        float value, expected;
    };
    // 0.5 and 2.5 go down while 1.5 goes up, because the even neighbour wins. std::round would
    // give 1 and 3 for the first two. The rows next to a half, 0.49 and 0.51, show that only exact
    // halves are treated this way.
    const std::vector<Case> cases = {{0.5f, 0},  {1.5f, 2},  {2.5f, 2}, {-0.5f, 0},  {-1.5f, -2}, {-2.5f, -2},
                                     {0.49f, 0}, {0.51f, 1}, {3.7f, 4}, {-3.7f, -4}, {7.0f, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Mathf::Round(c.value)) << c.value;
        EXPECT_EQ(static_cast<int>(c.expected), Mathf::RoundToInt(c.value)) << c.value;
    }
    // Negative input separates flooring from a plain cast to int: the cast turns -1.5 into -1, the
    // floor is -2.
    EXPECT_EQ(-2, Mathf::FloorToInt(-1.5f));
    EXPECT_EQ(-1, Mathf::CeilToInt(-1.5f));
}

TEST(Mathf, DeltaAngle_LerpAngle_and_MoveTowardsAngle_fold_across_0_and_360)
{
    struct Case
    {
        float current, target, delta;
    };
    // Inputs may lie outside one turn: 720 to 10 is -710, which folds to 10, and 0 to -181 folds
    // to 179. An exact half turn is reported as +180, not -180, for both 180 and 540.
    const std::vector<Case> cases = {{350, 10, 20}, {10, 350, -20},   {0, 180, 180}, {0, 540, 180},
                                     {720, 10, 10}, {-170, 170, -20}, {90, 90, 0},   {0, -181, 179}};
    for (const Case& c : cases) {
        const float delta = Mathf::DeltaAngle(c.current, c.target);
        // A plain comparison on purpose: ExpectSameDegrees calls DeltaAngle itself and would also
        // accept -180 where +180 is expected.
        EXPECT_NEAR(c.delta, delta, 1e-4f) << c.current << " -> " << c.target;
        EXPECT_GE(delta, -180.0f);
        EXPECT_LE(delta, 180.0f);
    }
    // Halfway along the 20 degree turn from 350 lies 360, which is the same reading as 0, so the
    // result has to be compared on the circle.
    ExpectSameDegrees(0.0f, Mathf::LerpAngle(350.0f, 10.0f, 0.5f), "lerp 350 -> 10");
    ExpectSameDegrees(0.0f, Mathf::LerpAngle(10.0f, 350.0f, 0.5f), "lerp 10 -> 350");
    // t is cut to 1, giving 350 + 20 = 370, the same reading as 10. Without the clamp, t = 2 would
    // end at 390, that is 30.
    ExpectSameDegrees(10.0f, Mathf::LerpAngle(350.0f, 10.0f, 2.0f), "lerp clamps t");
    EXPECT_NEAR(355.0f, Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 1e-4f);
    ExpectSameDegrees(10.0f, Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), "move reaches the target");
}

TEST(Mathf, Interpolation_helpers_stay_within_their_ends)
{
    EXPECT_EQ(10.0f, Mathf::Lerp(0.0f, 10.0f, 1.5f));
    EXPECT_EQ(15.0f, Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f));
    EXPECT_EQ(0.25f, Mathf::InverseLerp(0.0f, 8.0f, 2.0f));
    // Equal ends leave no span to divide by; the answer is 0 instead of a division by zero.
    EXPECT_EQ(0.0f, Mathf::InverseLerp(3.0f, 3.0f, 5.0f));
    EXPECT_EQ(3.0f, Mathf::MoveTowards(0.0f, 10.0f, 3.0f));
    EXPECT_EQ(10.0f, Mathf::MoveTowards(9.0f, 10.0f, 3.0f));
    EXPECT_EQ(5.0f, Mathf::SmoothStep(0.0f, 10.0f, 0.5f));
    // SmoothStep weights t by 3t² - 2t³. For t = 0.25 that is 0.1875 - 0.03125 = 0.15625, times
    // the span of 10.
    EXPECT_NEAR(1.5625f, Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1e-5f);
    // Negative input wraps upwards into 0..2, unlike std::fmod, which would keep the sign and give
    // -0.5.
    EXPECT_NEAR(1.5f, Mathf::Repeat(-0.5f, 2.0f), 1e-6f);
    // The value climbs to 2 and comes back down, so 3 reads as 1.
    EXPECT_NEAR(1.0f, Mathf::PingPong(3.0f, 2.0f), 1e-6f);
    // Zero counts as positive, so callers can multiply by Sign without losing the value.
    EXPECT_EQ(1.0f, Mathf::Sign(0.0f));
    EXPECT_EQ(-1.0f, Mathf::Sign(-0.1f));
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_EQ(-3.0f, Mathf::Min({4.0f, -3.0f, 2.0f}));
    EXPECT_EQ(4, Mathf::Max({4, -3, 2}));
}

TEST(Mathf, SmoothDamp_reaches_the_target_without_overshooting)
{
    float value = 0.0f;
    float velocity = 0.0f;
    // 300 frames of 1/60 s make 5 seconds, more than 16 times the smoothing time of 0.3. The
    // velocity is handed back in on every frame; resetting it would make each step start from
    // rest.
    for (int frame = 0; frame < 300; ++frame) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(10.0f, value, 1e-3f);

    Vector3 position;
    Vector3 speed;
    for (int frame = 0; frame < 300; ++frame) {
        // The target is 5 units from the origin and the speed limit is 2, so the trip needs at
        // least 2.5 of the 5 simulated seconds. Since the motion starts at the origin, a length
        // above 5 means that the target was passed.
        position = Vector3::SmoothDamp(position, Vector3(3, 0, 4), speed, 0.3f, 2.0f, 1.0f / 60.0f);
        ASSERT_LE(position.Magnitude(), 5.0f + 1e-4f);
    }
    ExpectNear(Vector3(3, 0, 4), position, 1e-3f);
}

TEST(Mathf, PerlinNoise_lies_in_0_1_is_smooth_and_reads_half_on_the_lattice)
{
    float lowest = 1.0f;
    float highest = 0.0f;
    // The uneven steps of 0.37 and 0.41 land at many different positions inside the lattice cells,
    // and starting at -20 covers negative coordinates too.
    for (float x = -20.0f; x <= 20.0f; x += 0.37f) {
        for (float y = -20.0f; y <= 20.0f; y += 0.41f) {
            const float value = Mathf::PerlinNoise(x, y);
            ASSERT_GE(value, 0.0f) << x << ", " << y;
            ASSERT_LE(value, 1.0f) << x << ", " << y;
            // A step of 0.001 may change the value by at most 0.01. A jump at a cell border would
            // exceed that.
            ASSERT_NEAR(value, Mathf::PerlinNoise(x + 0.001f, y), 0.01f) << "not smooth at " << x << ", " << y;
            lowest = Mathf::Min(lowest, value);
            highest = Mathf::Max(highest, value);
        }
    }
    EXPECT_GT(highest - lowest, 0.4f) << "noise should vary";
    for (int i = -5; i <= 5; ++i) {
        // Whole coordinates are lattice points, where gradient noise has no contribution and sits
        // at the middle of its 0..1 range. Callers that sample only whole numbers therefore get a
        // constant.
        EXPECT_NEAR(0.5f, Mathf::PerlinNoise(static_cast<float>(i), static_cast<float>(2 * i)), 1e-6f);
    }
    EXPECT_EQ(Mathf::PerlinNoise(3.3f, 7.7f), Mathf::PerlinNoise(3.3f, 7.7f));
}

TEST(Mathf, Powers_of_two)
{
    struct Case
    {
        int value, closest;
        bool is_power;
    };
    // Ties go up: 3 lies 1 away from both 2 and 4 and gives 4, and 6 gives 8. Otherwise the nearer
    // power wins, as with 100, which is 28 from 128 but 36 from 64. Zero and negative values give
    // 1 and are not powers themselves.
    const std::vector<Case> cases = {{0, 1, false}, {1, 1, true},   {3, 4, false},     {5, 4, false},
                                     {6, 8, false}, {64, 64, true}, {100, 128, false}, {-4, 1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.closest, Mathf::ClosestPowerOfTwo(c.value)) << c.value;
        EXPECT_EQ(c.is_power, Mathf::IsPowerOfTwo(c.value)) << c.value;
    }
}

// ---- vectors ----

TEST(Vector, Equality_holds_below_a_difference_of_1e_5)
{
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3));
    EXPECT_TRUE(Vector3::zero == Vector3(0.9e-5f, 0, 0));
    // The length of this difference is about 8.7e-6, below the limit, though its components add up
    // to 1.5e-5. A comparison based on that sum would fail here.
    EXPECT_TRUE(Vector3::zero == Vector3(5e-6f, 5e-6f, 5e-6f));
    EXPECT_FALSE(Vector3::zero == Vector3(1.1e-5f, 0, 0));
    EXPECT_TRUE(Vector3::zero != Vector3(0, 0, 2e-5f));
    EXPECT_TRUE(Vector2(0, 0) == Vector2(0, 0.9e-5f));
    EXPECT_FALSE(Vector2(0, 0) == Vector2(0, 1.1e-5f));
}

TEST(Vector, Normalized_keeps_a_vector_shorter_than_1e_5_at_zero)
{
    ExpectNear(Vector3(0.6f, 0, 0.8f), Vector3(3, 0, 4).Normalized());
    // Too short to give a reliable direction, so the result is exactly zero; 2e-5 below is just
    // long enough and comes out at full unit length.
    EXPECT_EQ(0.0f, Vector3(0.9e-5f, 0, 0).Normalized().x);
    EXPECT_NEAR(1.0f, Vector3(2e-5f, 0, 0).Normalized().x, 1e-6f);
    Vector2 v(0, 0);
    v.Normalize();
    EXPECT_EQ(0.0f, v.SqrMagnitude());
}

TEST(Vector, Basic_operations)
{
    const Vector3 a(1, 2, 3);
    const Vector3 b(4, -5, 6);
    ExpectNear(Vector3(5, -3, 9), a + b);
    ExpectNear(Vector3(-1, -2, -3), -a);
    ExpectNear(Vector3(4, -10, 18), Vector3::Scale(a, b));
    EXPECT_EQ(12.0f, Vector3::Dot(a, b));
    // Forward cross right gives up, and swapping the operands would give down. The order matters
    // wherever a side or up axis is built from two others.
    ExpectNear(Vector3::up, Vector3::Cross(Vector3::forward, Vector3::right));
    EXPECT_EQ(5.0f, Vector3::Distance(Vector3::zero, Vector3(3, 4, 0)));
    ExpectNear(Vector3(4, -5, 6), Vector3::Lerp(a, b, 3.0f));
    // a + 2(b - a): x is 1 + 2 * 3 = 7 and y is 2 + 2 * -7 = -12. The clamped Lerp above stops at
    // b even for t = 3.
    ExpectNear(Vector3(7, -12, 9), Vector3::LerpUnclamped(a, b, 2.0f));
    ExpectNear(Vector3(0, 0, 2), Vector3::MoveTowards(Vector3::zero, Vector3(0, 0, 10), 2.0f));
    ExpectNear(Vector3(0, 0, 10), Vector3::MoveTowards(Vector3(0, 0, 9), Vector3(0, 0, 10), 2.0f));
    ExpectNear(Vector3(0, 3, 0), Vector3::ClampMagnitude(Vector3(0, 10, 0), 3.0f));
    // The axis has length 5 and must not scale the result: 10 / 25 * 5 = 2.
    ExpectNear(Vector3(2, 0, 0), Vector3::Project(Vector3(2, 3, 0), Vector3(5, 0, 0)));
    ExpectNear(Vector3(0, 3, 0), Vector3::ProjectOnPlane(Vector3(2, 3, 0), Vector3::right));
    ExpectNear(Vector3(1, 1, 0), Vector3::Reflect(Vector3(1, -1, 0), Vector3::up));
    ExpectNear(Vector3(1, -5, 3), Vector3::Min(a, b));
    EXPECT_EQ(2.0f, a[1]);
    // The conversion to Vector2 is implicit and drops z; the way back fills z with 0.
    const Vector2 flat = Vector3(7, 8, 9);
    EXPECT_EQ(8.0f, flat.y);
    EXPECT_EQ(0.0f, Vector3(Vector2(1, 2)).z);
}

TEST(Vector, Angles_are_in_degrees_and_signed_by_the_axis)
{
    EXPECT_NEAR(90.0f, Vector3::Angle(Vector3::forward, Vector3::right), 1e-4f);
    EXPECT_NEAR(180.0f, Vector3::Angle(Vector3::forward, Vector3::back), 1e-4f);
    // A zero vector has no direction, so the angle is defined as 0 instead of a NaN from dividing
    // by its length.
    EXPECT_EQ(0.0f, Vector3::Angle(Vector3::zero, Vector3::right));
    // Turning from forward to right is a positive turn about up (left-handed).
    EXPECT_NEAR(90.0f, Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 1e-4f);
    EXPECT_NEAR(-90.0f, Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), 1e-4f);
    // In 2D there is no axis to pick the sign: a counter-clockwise turn, from right to up, is
    // positive.
    EXPECT_NEAR(90.0f, Vector2::SignedAngle(Vector2::right, Vector2::up), 1e-4f);
    EXPECT_NEAR(-90.0f, Vector2::SignedAngle(Vector2::up, Vector2::right), 1e-4f);
}

TEST(Vector, Slerp_and_RotateTowards_turn_direction_and_change_length_separately)
{
    const float s = std::sqrt(0.5f);
    // The direction goes halfway along the arc while the length goes halfway from 1 to 2, hence
    // 1.5.
    ExpectNear(Vector3(s, 0, s) * 1.5f, Vector3::Slerp(Vector3::forward, Vector3::right * 2.0f, 0.5f));
    // The turn limit is in radians here, unlike Quaternion::RotateTowards, which takes degrees. A
    // length limit of 0 keeps the length at 1.
    ExpectNear(Vector3(s, 0, s), Vector3::RotateTowards(Vector3::forward, Vector3::right, Mathf::PI / 4, 0.0f));
    ExpectNear(Vector3::right * 3.0f, Vector3::RotateTowards(Vector3::forward, Vector3::right * 3.0f, 10.0f, 10.0f));
    // Opposite directions have no single plane to turn in, so only the length and the 90 degrees
    // from the start are checked, not which side the turn takes.
    const Vector3 half_turn = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    EXPECT_NEAR(1.0f, half_turn.Magnitude(), 1e-4f);
    EXPECT_NEAR(90.0f, Vector3::Angle(Vector3::forward, half_turn), 1e-3f);
}

// ---- quaternions ----

TEST(Quaternion, Euler_applies_z_then_x_then_y_and_turns_as_the_axes_say)
{
    struct Case
    {
        Vector3 euler, input, expected;
    };
    // Rows with two angles expose the order. For {0, 90, 90}, z first takes up to left, and y then
    // takes left to forward. With y first, up would stay put and z would leave it at left.
    const std::vector<Case> cases = {
        {{0, 90, 0}, Vector3::forward, Vector3::right}, {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{0, 0, 90}, Vector3::right, Vector3::up},      {{90, 90, 0}, Vector3::forward, Vector3::down},
        {{0, 90, 90}, Vector3::up, Vector3::forward},   {{0, -90, 0}, Vector3::forward, Vector3::left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.euler));
        ExpectNear(c.expected, Quaternion::Euler(c.euler) * c.input);
    }
    // In a product the right factor acts first, so z stands last and y first.
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::up) * Quaternion::AngleAxis(30, Vector3::right) *
                  Quaternion::AngleAxis(10, Vector3::forward),
              Quaternion::Euler(30, 90, 10));
}

TEST(Quaternion, EulerAngles_reads_back_each_component_in_0_360)
{
    struct Case
    {
        Vector3 euler, read_back;
    };
    // Different angles can name one rotation, so the reading need not match the input. A pitch
    // beyond 90 is read as its mirror with the other two axes turned over: {120, 0, 0} gives {60,
    // 180, 180}.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},          {{10, 20, 30}, {10, 20, 30}},       {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},      {{0, 0, -45}, {0, 0, 315}},         {{370, 0, 0}, {10, 0, 0}},
        {{30, 400, -10}, {30, 40, 350}}, {{-90, 0, 0}, {270, 0, 0}},         {{90, 0, 0}, {90, 0, 0}},
        {{120, 0, 0}, {60, 180, 180}},   {{0, 180, 0}, {0, 180, 0}},         {{45, 135, 270}, {45, 135, 270}},
        {{0, 360, 0}, {0, 0, 0}},        {{-45, -45, -45}, {315, 315, 315}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.euler));
        const Quaternion q = Quaternion::Euler(c.euler);
        const Vector3 angles = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(angles[i], 0.0f);
            // The upper end is excluded strictly. A tiny negative angle plus 360 can round to
            // exactly 360 in float, and such a reading has to come out below it.
            EXPECT_LT(angles[i], 360.0f);
            ExpectSameDegrees(c.read_back[i], angles[i], "component");
        }
        EXPECT_EQ(q, Quaternion::Euler(angles));
    }
}

TEST(Quaternion, Looking_straight_up_or_down_reads_back_as_the_same_rotation)
{
    // At a pitch of 90 or -90, y and z turn about the same line, so many pairs describe one
    // rotation. Only the rotations are compared, not the components, and with a wide tolerance
    // because the pitch is very sensitive to rounding there.
    for (const Vector3& euler : {Vector3(90, 30, 20), Vector3(-90, 30, 20), Vector3(270, 10, 0)}) {
        const Quaternion q = Quaternion::Euler(euler);
        const Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.1f) << ToString(euler);
    }
}

TEST(Quaternion, LookRotation_points_forward_along_the_direction_with_up_kept_up)
{
    struct Case
    {
        Vector3 forward, up, expected_forward, expected_up;
    };
    const float s = std::sqrt(0.5f);
    // Directions need not have unit length, and up is only a hint. For (0, 5, 5) the up axis leans
    // back to (0, s, -s) to stay at a right angle to forward.
    const std::vector<Case> cases = {
        {Vector3::forward, Vector3::up, Vector3::forward, Vector3::up},
        {Vector3::right, Vector3::up, Vector3::right, Vector3::up},
        {Vector3(1, 0, 1), Vector3::up, Vector3(s, 0, s), Vector3::up},
        {Vector3(0, 5, 5), Vector3::up, Vector3(0, s, s), Vector3(0, s, -s)},
        {Vector3::forward, Vector3::right, Vector3::forward, Vector3::right},
        {Vector3::back, Vector3::up, Vector3::back, Vector3::up},
        // Up parallel to forward: still points forward along the direction.
        {Vector3::down, Vector3::up, Vector3::down, Vector3::forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.forward) + " up " + ToString(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectNear(c.expected_forward, q * Vector3::forward);
        ExpectNear(c.expected_up, q * Vector3::up);
    }
    EXPECT_EQ(Quaternion::identity, Quaternion::LookRotation(Vector3::zero));
    EXPECT_EQ(Quaternion::Euler(0, 90, 0), Quaternion::LookRotation(Vector3::right));
    ExpectNear(Vector3(0, 45, 0), Quaternion::LookRotation(Vector3(1, 0, 1)).EulerAngles(), kAngleTolerance);
    // Looking upwards is a negative pitch, because a positive turn about x takes forward down; -45
    // reads as 315.
    ExpectNear(Vector3(315, 0, 0), Quaternion::LookRotation(Vector3(0, 1, 1)).EulerAngles(), kAngleTolerance);
}

TEST(Quaternion, FromToRotation_takes_one_direction_onto_the_other)
{
    struct Case
    {
        Vector3 from, to;
    };
    // Lengths are ignored, as in the row from (2, 0, 0) to (0, 0, -3). Opposite pairs have a zero
    // cross product and so no axis of their own; any half turn that reaches the target passes.
    const std::vector<Case> cases = {
        {Vector3::forward, Vector3::right},    {Vector3::up, Vector3(1, 1, 0)},
        {Vector3(2, 0, 0), Vector3(0, 0, -3)}, {Vector3::forward, Vector3::forward},
        {Vector3::forward, Vector3::back},     {Vector3::right, Vector3::left},
        {Vector3::up, Vector3::down},          {Vector3(1, 2, 3), Vector3(-1, -2, -3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.from) + " -> " + ToString(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        ExpectNear(c.to.Normalized(), q * c.from.Normalized());
        // The turn must be no larger than the angle between the directions, which rules out an
        // added twist about the target.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), Quaternion::Angle(Quaternion::identity, q), 1e-2f);
    }
}

TEST(Quaternion, Angle_slerp_rotate_towards_and_inverse)
{
    const Quaternion quarter = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(90.0f, Quaternion::Angle(Quaternion::identity, quarter), 1e-3f);
    EXPECT_EQ(0.0f, Quaternion::Angle(quarter, quarter));
    EXPECT_EQ(Quaternion::Euler(0, 45, 0), Quaternion::Slerp(Quaternion::identity, quarter, 0.5f));
    EXPECT_EQ(quarter, Quaternion::Slerp(Quaternion::identity, quarter, 4.0f));
    // At t = 0.5 the normalised midpoint of the straight line equals the midpoint of the arc, so
    // Lerp and Slerp must agree here. At other fractions they generally differ.
    EXPECT_EQ(Quaternion::Euler(0, 45, 0), Quaternion::Lerp(Quaternion::identity, quarter, 0.5f));
    const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, quarter, 30.0f);
    EXPECT_NEAR(30.0f, Quaternion::Angle(Quaternion::identity, step), 1e-2f);
    EXPECT_EQ(quarter, Quaternion::RotateTowards(Quaternion::identity, quarter, 120.0f));
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(Quaternion::identity, Quaternion::Inverse(q) * q);
    ExpectNear(Vector3(1, 2, 3), Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)));

    float angle = 0.0f;
    Vector3 axis;
    // The axis is given with length 2 and reads back with length 1; its length must not affect the
    // angle.
    Quaternion::AngleAxis(70.0f, Vector3(0, 0, 2)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(70.0f, angle, 1e-3f);
    ExpectNear(Vector3::forward, axis);
}

// ---- matrices ----

TEST(Matrix4x4, TRS_transforms_points_as_scale_then_rotation_then_translation)
{
    const Vector3 position(1, 2, 3);
    const Quaternion rotation = Quaternion::Euler(30, 45, 60);
    const Vector3 scale(2, 3, 0.5f);
    const Matrix4x4 trs = Matrix4x4::TRS(position, rotation, scale);
    const Matrix4x4 inverse = trs.Inverse();
    for (const Vector3& point : {Vector3::zero, Vector3(1, 0, 0), Vector3(-2, 5, 7), Vector3(0.3f, -0.1f, 9)}) {
        SCOPED_TRACE(ToString(point));
        // The expected point is built from the quaternion alone, without a matrix. The uneven
        // scale makes a wrong order of scaling and rotating show up.
        const Vector3 world = position + rotation * Vector3::Scale(scale, point);
        ExpectNear(world, trs.MultiplyPoint3x4(point));
        ExpectNear(world, trs.MultiplyPoint(point));
        // Vectors take the scale and rotation but not the translation.
        ExpectNear(rotation * Vector3::Scale(scale, point), trs.MultiplyVector(point));
        ExpectNear(point, inverse.MultiplyPoint3x4(world));
    }
    ExpectNear(position, trs.GetPosition());
    ExpectNear(scale, trs.LossyScale());
    // The columns carry the scale as well as the rotation, so the scale has to be divided out
    // before the rotation can be read.
    EXPECT_EQ(rotation, trs.Rotation());
    const Matrix4x4 product = trs * inverse;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(row == column ? 1.0f : 0.0f, product(row, column), 1e-5f);
        }
    }
}

TEST(Matrix4x4, Elements_columns_transpose_and_singular_inverse)
{
    Matrix4x4 m = Matrix4x4::identity;
    // Arguments are row, then column. Row 0 of column 3 is stored at 3 * 4 + 0 = 12.
    m(0, 3) = 5.0f;
    EXPECT_EQ(5.0f, m.m[12]) << "column-major storage";
    EXPECT_EQ(5.0f, m.GetColumn(3).x);
    EXPECT_EQ(5.0f, m.Transpose()(3, 0));
    m.SetColumn(1, Vector4(1, 2, 3, 4));
    EXPECT_EQ(3.0f, m(2, 1));
    EXPECT_EQ(4.0f, m.GetRow(3).y);
    EXPECT_TRUE(Matrix4x4::identity.IsIdentity());
    // A scale of 0 on one axis gives a determinant of 0. The inverse is then the zero matrix, not
    // identity, and a default-made matrix is zero as well.
    EXPECT_EQ(Matrix4x4::zero, Matrix4x4::Scale(Vector3(1, 0, 1)).Inverse());
    EXPECT_EQ(Matrix4x4::zero, Matrix4x4());
}

TEST(Matrix4x4, Projections_map_the_near_and_far_planes_to_the_clip_cube)
{
    const Matrix4x4 perspective = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.5f, 100.0f);
    // Projections look along -z, so visible points have negative z. MultiplyPoint is needed for
    // its division by w; MultiplyPoint3x4 would leave that out.
    EXPECT_NEAR(-1.0f, perspective.MultiplyPoint(Vector3(0, 0, -0.5f)).z, 1e-4f);
    EXPECT_NEAR(1.0f, perspective.MultiplyPoint(Vector3(0, 0, -100.0f)).z, 1e-4f);
    // The 60 degrees cover the full vertical view, so the top edge at distance 10 is at tan(30°) *
    // 10, about 5.77.
    const float top = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f;
    EXPECT_NEAR(1.0f, perspective.MultiplyPoint(Vector3(0, top, -10.0f)).y, 1e-4f);
    const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10.0f);
    ExpectNear(Vector3(1, -1, -1), ortho.MultiplyPoint(Vector3(2, -1, -0.1f)));
    // LookAt places an object: it maps local points to world points with +z towards the target, so
    // (0, 0, 2) ends up 2 units ahead of (1, 0, 0). A view matrix would be its inverse.
    const Matrix4x4 look = Matrix4x4::LookAt(Vector3(1, 0, 0), Vector3(1, 0, 5), Vector3::up);
    ExpectNear(Vector3(1, 0, 2), look.MultiplyPoint3x4(Vector3(0, 0, 2)));
}

// ---- colours ----

TEST(Color, ParseHtmlColor_reads_hex_and_names_and_rejects_the_rest)
{
    struct Case
    {
        const char* text;
        Color expected;
    };
    // Alpha is 1 unless the text gives it, short hex doubles each digit, and names ignore case.
    // The name green is the half-bright 128, not the full 255 of #00ff00.
    const std::vector<Case> good = {
        {"#FF0000", Color::red},
        {"#00ff0080", Color(0, 1, 0, 128 / 255.0f)},
        {"#fff", Color::white},
        {"#0000FF00", Color(0, 0, 1, 0)},
        {"red", Color::red},
        {"Green", Color(0, 128 / 255.0f, 0, 1)},
        {"blue", Color::blue},
        {"white", Color::white},
        {"black", Color::black},
        {"yellow", Color(1, 1, 0, 1)},
        {"cyan", Color::cyan},
        {"magenta", Color::magenta},
        {"grey", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},
        {"gray", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},
        {"orange", Color(1, 165 / 255.0f, 0, 1)},
        {"clear", Color::clear},
    };
    for (const Case& c : good) {
        Color color = Color::magenta;
        EXPECT_TRUE(ParseHtmlColor(c.text, color)) << c.text;
        EXPECT_EQ(c.expected, color) << c.text << ": " << ToString(color);
    }
    // Covers wrong digit counts (0, 5, 7 and 10), non-hex digits, a missing # and an unknown name.
    // The colour passed in must keep its old value, so callers can preset a default.
    for (const char* bad : {"", "#", "#GG0000", "#12345", "#1234567", "FF0000", "purple", "#FF00001122"}) {
        Color color = Color::magenta;
        EXPECT_FALSE(ParseHtmlColor(bad, color)) << bad;
        EXPECT_EQ(Color::magenta, color) << bad;
    }
}

TEST(Color, Html_strings_and_bytes_round_trip)
{
    EXPECT_EQ("FF0000", ToHtmlStringRGB(Color::red));
    EXPECT_EQ("00000000", ToHtmlStringRGBA(Color::clear));
    const Color color(0.2f, 0.4f, 0.6f, 0.8f);
    Color parsed;
    // The writer leaves out the #, while the parser insists on it for hex.
    const std::string text = std::string("#").append(ToHtmlStringRGBA(color));
    ASSERT_TRUE(ParseHtmlColor(text, parsed));
    EXPECT_EQ(Color32(color), Color32(parsed));
    // Channels outside 0..1 are clamped before conversion, so 2 becomes 255 and -1 becomes 0
    // instead of wrapping.
    EXPECT_EQ(Color32(255, 0, 0, 255), Color32(Color(2.0f, -1.0f, 0.0f, 1.0f)));
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1.0f), Color::Lerp(Color::black, Color::white, 0.5f));
}

// ---- geometry ----

TEST(Geometry, Rect_contains_its_minimum_edge_and_overlaps_only_interiors)
{
    const Rect rect(0, 0, 10, 5);
    EXPECT_TRUE(rect.Contains(Vector2(0, 0)));
    EXPECT_FALSE(rect.Contains(Vector2(10, 2)));
    EXPECT_TRUE(rect.Overlaps(Rect(9, 4, 5, 5)));
    // The two share only the edge at x = 10. With the maximum edge excluded, neighbouring rects do
    // not both claim a point on it.
    EXPECT_FALSE(rect.Overlaps(Rect(10, 0, 5, 5)));
    EXPECT_EQ(Rect(1, 2, 3, 4), Rect::MinMaxRect(1, 2, 4, 6));
    EXPECT_EQ(Vector2(5, 2.5f), rect.Center());
}

TEST(Geometry, Bounds_grow_intersect_and_measure_distance)
{
    // The second argument is the full size, while extents holds half of it.
    Bounds box(Vector3::zero, Vector3(2, 2, 2));
    EXPECT_EQ(Vector3(1, 1, 1), box.extents);
    // Points on the maximum corner are inside, unlike Rect, which leaves out its maximum edges.
    EXPECT_TRUE(box.Contains(Vector3(1, 1, 1)));
    EXPECT_FALSE(box.Contains(Vector3(1.1f, 0, 0)));
    box.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(Vector3(3, 1, 1), box.Max());
    EXPECT_EQ(Vector3(-1, -1, -1), box.Min());
    // This box starts at x = 3, exactly where the grown one ends: touching counts as intersecting.
    // The next one starts at 4 and misses.
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(4, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(box.Intersects(Bounds(Vector3(5, 0, 0), Vector3(2, 2, 2))));
    EXPECT_EQ(Vector3(3, 1, 0), box.ClosestPoint(Vector3(5, 4, 0)));
    // The nearest point is (3, 1, 0), so the result is 2² + 3² = 13.
    EXPECT_EQ(13.0f, box.SqrDistance(Vector3(5, 4, 0)));
    EXPECT_EQ(0.0f, box.SqrDistance(Vector3::zero));
}

TEST(Geometry, Plane_distances_and_raycasts)
{
    const Plane ground(Vector3::up, Vector3(0, 2, 0));
    EXPECT_EQ(3.0f, ground.GetDistanceToPoint(Vector3(7, 5, 1)));
    EXPECT_EQ(Vector3(7, 2, 1), ground.ClosestPointOnPlane(Vector3(7, 5, 1)));
    float enter = 0.0f;
    EXPECT_TRUE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3(0, -2, 0)), enter));
    // The ray was given a direction of length 2, yet enter is the true distance 8 and not 4,
    // because the direction is normalised.
    EXPECT_NEAR(8.0f, enter, 1e-5f);
    EXPECT_EQ(Vector3(0, 2, 0), Ray(Vector3(0, 10, 0), Vector3::down).GetPoint(enter));
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::up), enter));
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 10, 0), Vector3::right), enter));
    // After the parallel ray enter reads 0, not the 8 of the earlier hit, so the return value is
    // what tells a miss from a hit.
    EXPECT_EQ(0.0f, enter);
}

TEST(Geometry, A_component_index_out_of_range_warns_and_reads_the_last_component)
{
    LogCapture log;
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(3.0f, v[7]);
    EXPECT_EQ(1, log.Count(LogLevel::Warning, "Vector3"));
}

// ---- curves ----

TEST(AnimationCurve, Evaluate_at_keys_between_keys_and_outside)
{
    struct Case
    {
        const char* name;
        AnimationCurve curve;
        float time, expected;
    };
    // Two keys with flat tangents ease like SmoothStep; tangents of 1 between (0,0) and (1,1) give a line.
    const AnimationCurve flat({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0)});
    const AnimationCurve sloped({Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 1)});
    const AnimationCurve three({Keyframe(0, 0), Keyframe(1, 10), Keyframe(3, 4)});
    // An infinite tangent turns the segment into a step: the left value 2 holds until the next key
    // instead of being blended towards 5.
    const AnimationCurve stepped({Keyframe(0, 2, 0, Mathf::Infinity), Keyframe(1, 5, Mathf::Infinity, 0)});
    // Times outside the keys give the value of the nearest end key, and a curve without keys gives
    // 0. For the ease-in-out quarter, 0.5 of 2 seconds is a fraction of 0.25, which eases to
    // 0.15625 and scales by 10 to 1.5625.
    const std::vector<Case> cases = {
        {"empty", AnimationCurve(), 3.0f, 0.0f},
        {"single key before", AnimationCurve({Keyframe(2, 7)}), -5.0f, 7.0f},
        {"single key after", AnimationCurve({Keyframe(2, 7)}), 50.0f, 7.0f},
        {"flat at start", flat, 0.0f, 0.0f},
        {"flat middle", flat, 0.5f, 0.5f},
        {"flat quarter", flat, 0.25f, 0.15625f},
        {"flat at end", flat, 1.0f, 1.0f},
        {"sloped quarter", sloped, 0.25f, 0.25f},
        {"three at middle key", three, 1.0f, 10.0f},
        {"three between", three, 2.0f, 7.0f},
        {"before first key", three, -1.0f, 0.0f},
        {"after last key", three, 9.0f, 4.0f},
        {"stepped", stepped, 0.9f, 2.0f},
        {"linear", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3.0f},
        {"linear clamped", AnimationCurve::Linear(0, 0, 2, 4), 3.0f, 4.0f},
        {"constant", AnimationCurve::Constant(0, 5, 3), 2.0f, 3.0f},
        {"ease in out middle", AnimationCurve::EaseInOut(0, 0, 2, 10), 1.0f, 5.0f},
        {"ease in out quarter", AnimationCurve::EaseInOut(0, 0, 2, 10), 0.5f, 1.5625f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.expected, c.curve.Evaluate(c.time), 1e-5f) << c.name;
    }
}

TEST(AnimationCurve, Keys_stay_sorted_through_add_move_and_remove)
{
    AnimationCurve curve;
    EXPECT_EQ(0, curve.AddKey(2.0f, 20.0f));
    // The returned index is the sorted position, so adding an earlier key shifts the others and
    // makes indices held by callers stale.
    EXPECT_EQ(0, curve.AddKey(0.0f, 0.0f));
    EXPECT_EQ(1, curve.AddKey(1.0f, 5.0f));
    EXPECT_EQ(-1, curve.AddKey(1.0f, 9.0f)) << "a time already taken";
    EXPECT_EQ(3, curve.Length());
    // The slope from (0, 0) to (2, 20) is 10, whatever the key's own value of 5.
    EXPECT_NEAR(10.0f, curve.keys[1].out_tangent, 1e-5f) << "smooth tangent through the neighbours";
    // Moving the first key from time 0 to 3 carries it past the keys at 1 and 2, so its index
    // becomes 2.
    EXPECT_EQ(2, curve.MoveKey(0, Keyframe(3.0f, 30.0f)));
    EXPECT_EQ(1.0f, curve.keys[0].time);
    EXPECT_EQ(3.0f, curve.keys[2].time);
    // Time 2 already belongs to another key, so the move is refused.
    EXPECT_EQ(-1, curve.MoveKey(0, Keyframe(2.0f, 0.0f)));
    curve.RemoveKey(0);
    EXPECT_EQ(2, curve.Length());
    EXPECT_EQ(20.0f, curve.Evaluate(0.0f));

    // Capturing starts only here, so the two warnings counted below belong to the out-of-range
    // indices 5 and -1.
    LogCapture log;
    curve.RemoveKey(5);
    EXPECT_EQ(-1, curve.MoveKey(-1, Keyframe()));
    EXPECT_EQ(2, curve.Length());
    EXPECT_EQ(2, log.Count(LogLevel::Warning, "AnimationCurve"));
}
