/*
 * Checks the Functions helpers that are plain calculations or text handling, then those that read
 * the frame time or walk an object tree. The first kind runs without the engine fixture; the
 * second derives from it, because objects and frame time must start fresh for each test. Many
 * tests are tables of input and expected answer, whose telling rows are the ends of a range,
 * malformed input and empty input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/functions.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Vector3;
using TQ::Functions;

TEST(Functions, AngleSingle180_folds_once_into_plus_minus_180)
{
    struct Case
    {
        float angle;
        float folded;
    };
    // A full turn is taken off or added: 181 - 360 = -179 and -400 + 360 = -40. Both 180 and -180
    // count as inside the range and stay as they are, so the two ends are not merged into one.
    const std::vector<Case> cases = {
        {181, -179}, {-181, 179}, {180, 180}, {-180, -180}, {540, 180}, {-400, -40}, {90, 90}, {359, -1}, {0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Functions::AngleSingle180(c.angle), c.folded) << c.angle;
        EXPECT_FLOAT_EQ(Functions::AngleSingle180Abs(c.angle), std::fabs(c.folded)) << c.angle;
    }
    EXPECT_EQ(Functions::Angle180(Vector3(350, 10, 190)), Vector3(-10, 10, -170));
    EXPECT_EQ(Functions::Angle180Abs(Vector3(350, 10, 190)), Vector3(10, 10, 170));
}

// The scale is (1 - dot) * 90, so dots of 1, 0 and -1 give 0, 90 and 180. Between those points it
// departs from the true angle: a dot of 0.5 gives 45, where the arc cosine gives 60. Both
// directions must have unit length for the numbers to hold.
TEST(Functions, DotToAngle_is_a_linear_measure_of_unit_directions)
{
    EXPECT_FLOAT_EQ(Functions::DotToAngle(Vector3::forward, Vector3::forward), 0);
    EXPECT_FLOAT_EQ(Functions::DotToAngle(Vector3::forward, Vector3::right), 90);
    EXPECT_FLOAT_EQ(Functions::DotToAngle(Vector3::forward, Vector3::back), 180);
}

TEST(Functions, Directions_map_unknown_values_to_forward)
{
    EXPECT_EQ(Functions::GetDirection(TQ::EnumDirection::Down), Vector3::down);
    EXPECT_EQ(Functions::GetDirection(TQ::EnumDirection::Left), Vector3::left);
    // 9 is outside the declared directions and has to fall back to forward instead of failing.
    EXPECT_EQ(Functions::GetDirection(static_cast<TQ::EnumDirection>(9)), Vector3::forward);
    const std::vector<std::pair<int, TQ::EnumDirection>> ints = {
        {0, TQ::EnumDirection::Forward}, {1, TQ::EnumDirection::Back},    {2, TQ::EnumDirection::Left},
        {3, TQ::EnumDirection::Right},   {4, TQ::EnumDirection::Forward}, {-1, TQ::EnumDirection::Forward}};
    for (const auto& [value, direction] : ints) {
        EXPECT_EQ(Functions::IntToDirection(value), direction) << value;
    }
}

TEST(Functions, Random_directions_stay_inside_their_shapes)
{
    // The results are drawn at random, so each property is checked over 200 draws.
    for (int i = 0; i < 200; ++i) {
        const Vector3 point = Functions::RandomPointOnCircle(Vector3(1, 2, 3), 5);
        EXPECT_FLOAT_EQ(point.y, 2);
        // The third argument weights the axes: with (1, 0, 1) the height is ignored and the
        // distance is measured on the ground plane, where the circle lies.
        EXPECT_NEAR(Functions::Distance(point, Vector3(1, 2, 3), Vector3(1, 0, 1)), 5, 1e-4);

        const Vector3 spread = Functions::RandomDirectionSquare(Vector3(0, 0, 10), 20);
        EXPECT_NEAR(spread.Magnitude(), 1, 1e-5);
        // each axis of the square cone stays within the half-angle
        EXPECT_LE(std::fabs(std::atan2(spread.x, spread.z)) * engine::Mathf::Rad2Deg, 20.001f);
        EXPECT_LE(std::fabs(std::atan2(spread.y, spread.z)) * engine::Mathf::Rad2Deg, 20.001f);
    }
}

TEST(Functions, Limits_wrap_and_clamp)
{
    // The limits are inclusive and wrap to the opposite end: 5 is past 4 and gives 0, while 4
    // itself stays; -1 is below 0 and gives 4.
    EXPECT_EQ(Functions::ValueLimitMax(5, 0, 4), 0);
    EXPECT_EQ(Functions::ValueLimitMax(4, 0, 4), 4);
    EXPECT_EQ(Functions::ValueLimitMin(-1, 0, 4), 4);
    EXPECT_EQ(Functions::ValueLimitMin(0, 0, 4), 0);
    // With the limits the wrong way round, the lower one wins: 7 between 5 and 2 gives 5.
    EXPECT_EQ(Functions::Clamp(7, 5, 2), 5);
    EXPECT_EQ(Functions::Clamp(-3, 0, 4), 0);
    EXPECT_EQ(Functions::Clamp(9, 0, 4), 4);
    EXPECT_FLOAT_EQ(Functions::Clamp(7.5f, 5.0f, 2.0f), 5.0f);
    EXPECT_FLOAT_EQ(Functions::Clamp(0.5f, 0.0f, 1.0f), 0.5f);
    // Leaving out y, the difference is 3 and 4, hence 5.
    EXPECT_FLOAT_EQ(Functions::Distance(Vector3(0, 5, 0), Vector3(3, -7, 4), Vector3(1, 0, 1)), 5);
    // The ends must be certain: 0 percent never succeeds and 100 percent cannot fail, whatever is
    // drawn.
    EXPECT_FALSE(Functions::RandomPercent(0));
    EXPECT_TRUE(Functions::RandomPercent(100));
    EXPECT_EQ(Functions::RandomInt({7}), 7);
}

// MoveTowards takes its step from the engine's frame time, so its test needs a fixture that can
// step a frame.
class FunctionsFrame : public kvtest::EngineTest
{
};

TEST_F(FunctionsFrame, MoveTowards_moves_by_speed_times_frame_time_and_never_past)
{
    Frames(1, 0.5);
    // The expected step uses the frame time the engine published, not the 0.5 asked for, so the
    // check does not depend on how the engine treats a long frame.
    EXPECT_FLOAT_EQ(Functions::MoveTowards(0, 10, 4), 4 * engine::Time::delta_time);
    // The full step from 9.9 would pass 10, so the value has to stop on the target.
    EXPECT_FLOAT_EQ(Functions::MoveTowards(9.9f, 10, 4), 10);
    EXPECT_FLOAT_EQ(Functions::MoveTowards(10, 10, 4), 10);
}

TEST(Functions, IntPack_round_trips_signed_high_and_unsigned_low_halves)
{
    // The first number goes into the upper 16 bits: 7 * 65536 + 12 = 458764.
    EXPECT_EQ(Functions::IntPack(7, 12), 458764);
    struct Case
    {
        int a;
        int b;
        int a_back;
        int b_back;
    };
    // The high half comes back signed and the low half unsigned, so -1 survives as a but returns
    // as 65535 from b. Anything above 16 bits in b is cut off and must not spill into a: 65536 + 4
    // returns as 4 and leaves 19 alone.
    const std::vector<Case> cases = {
        {-1, 5, -1, 5},         {3, -1, 3, 65535}, {0, 0, 0, 0}, {-32768, 0, -32768, 0}, {32767, 65535, 32767, 65535},
        {19, 65536 + 4, 19, 4},
    };
    for (const Case& c : cases) {
        const int packed = Functions::IntPack(c.a, c.b);
        EXPECT_EQ(Functions::IntUnpackA(packed), c.a_back) << c.a << "," << c.b;
        EXPECT_EQ(Functions::IntUnpackB(packed), c.b_back) << c.a << "," << c.b;
    }
}

TEST(Functions, Physics_material_names_compare_exactly_in_table_order)
{
    // Three names share index 7, and 0 stands for a name that is not in the table. The match is
    // exact in case and spelling: Metall with two l's is the known name, so Metal and water both
    // give 0.
    const std::vector<std::pair<std::string, int>> cases = {
        {"Concrete", 1}, {"Brick", 2},  {"Metall", 3},
        {"Wood", 4},     {"Glass", 5},  {"Grass", 6},
        {"Flesh", 7},    {"Player", 7}, {"Player (Instance)", 7},
        {"Ground", 8},   {"Water", 9},  {"water", 0},
        {"Metal", 0},    {"", 0},
    };
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(Functions::GetPhysicsMaterialIndexByName(name), index) << name;
    }
}

TEST(Functions, Navmesh_search_tries_growing_radii)
{
    // The end radius is included when a step lands on it, as 1 + 3 * 3 = 10 does. From 0 to 5 by 2
    // the next radius would be 6, so the list stops at 4.
    EXPECT_EQ(Functions::Navmesh::SearchRadii(1, 10, 3), (std::vector<float>{1, 4, 7, 10}));
    EXPECT_EQ(Functions::Navmesh::SearchRadii(0, 5, 2), (std::vector<float>{0, 2, 4}));
    EXPECT_TRUE(Functions::Navmesh::SearchRadii(5, 1, 1).empty());
    // A step of 0 would never reach the end, so it gives no radii at all.
    EXPECT_TRUE(Functions::Navmesh::SearchRadii(0, 5, 0).empty());
}

TEST(Functions, Navmesh_sampling_without_a_mesh_keeps_the_position_or_answers_false)
{
    const Vector3 start(3, 1, 2);
    EXPECT_EQ(Functions::Navmesh::SamplePosition(start, 5, -1), start);
    // The point starts with a value that must not survive: on failure the call overwrites it with
    // zero, so a caller cannot count on its old content.
    Vector3 point(9, 9, 9);
    EXPECT_FALSE(Functions::Navmesh::SamplePosition(start, point, 1, 10, 3, -1));
    EXPECT_EQ(point, Vector3::zero);
}

TEST(Functions, TextParseIntArray_keeps_the_parts_that_read_as_integers)
{
    struct Case
    {
        std::string text;
        std::vector<int> values;
    };
    // Blanks around a number and a leading plus are accepted. A part that is empty, not a whole
    // number or too large for an int is dropped without a placeholder, so later values move up:
    // 2147483647 is kept, 2147483648 is not.
    const std::vector<Case> cases = {
        {"7||x|-3|", {7, -3}},
        {"   ", {}},
        {"", {}},
        {" 12 |+4|2147483647|2147483648|1.5", {12, 4, 2147483647}},
        {"-2147483648", {-2147483648}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Functions::TextParseIntArray(c.text, "|"), c.values) << "'" << c.text << "'";
    }
}

TEST(Functions, TextChangeParseValue_replaces_one_part_and_keeps_the_trailing_separator)
{
    struct Case
    {
        std::string text;
        int index;
        std::string result;
    };
    // The text after the last separator in "1|2|3|" is not a part, so index 3 is out of range and
    // changes nothing. Negative indices and blank text also return the input unchanged.
    const std::vector<Case> cases = {
        {"1|2|3|", 1, "1|9|3|"}, {"1|2|3|", 3, "1|2|3|"}, {"1|2|3", 2, "1|2|9"},
        {"1|2|3", -1, "1|2|3"},  {"  ", 0, "  "},         {"5", 0, "9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Functions::TextChangeParseValue(c.text, c.index, 9, "|"), c.result) << c.text << " @" << c.index;
    }
}

TEST(Functions, TextLimitCharacters_cuts_by_characters_not_bytes)
{
    EXPECT_EQ(Functions::TextLimitCharacters("hello", 3), "hel");
    EXPECT_EQ(Functions::TextLimitCharacters("hi", 3), "hi");
    EXPECT_EQ(Functions::TextLimitCharacters("hello", 0), "");
    EXPECT_EQ(Functions::TextLimitCharacters("", 5), "");
    // Each of these letters takes two bytes in UTF-8, so a limit of 2 has to keep four bytes;
    // cutting after two bytes would leave one letter.
    EXPECT_EQ(Functions::TextLimitCharacters("Привет", 2), "Пр");
}

TEST(Functions, ColorFirstLetter_wraps_the_first_character_in_a_colour_tag)
{
    EXPECT_EQ(Functions::ColorFirstLetter("Wanted", engine::Color(1, 0, 0, 1)), "<color=#FF0000>W</color>anted");
    EXPECT_EQ(Functions::ColorFirstLetter("", engine::Color(1, 0, 0, 1)), "");
    // The two-byte first letter must go into the tag whole, and the alpha of 0.5 does not appear
    // in the colour code.
    EXPECT_EQ(Functions::ColorFirstLetter("Ёж", engine::Color(0, 0, 1, 0.5f)), "<color=#0000FF>Ё</color>ж");
    const engine::Color moved =
        Functions::ColorMoveTowards(engine::Color(0, 0.5f, 1, 1), engine::Color(1, 0.55f, 0, 1), 0.1f);
    // Each channel moves by at most 0.1 on its own: 0 goes to 0.1 and 1 to 0.9, while 0.5 is only
    // 0.05 away and stops on 0.55.
    EXPECT_EQ(moved, engine::Color(0.1f, 0.55f, 0.9f, 1));
}

TEST(Functions, NormalizeCurve_scales_key_times_to_the_last_key)
{
    // The last key is at 4, so its time becomes 4 / 4 = 1. Its value 5 and incoming tangent 6 are
    // carried over unscaled.
    const engine::AnimationCurve curve({engine::Keyframe(0, 1, 2, 3), engine::Keyframe(4, 5, 6, 7)});
    const engine::AnimationCurve normal = Functions::NormalizeCurve(&curve);
    ASSERT_EQ(normal.Length(), 2);
    EXPECT_FLOAT_EQ(normal[1].time, 1);
    EXPECT_FLOAT_EQ(normal[1].value, 5);
    EXPECT_FLOAT_EQ(normal[1].in_tangent, 6);
    EXPECT_EQ(Functions::NormalizeCurve(nullptr).Length(), 0);
    // The only key is at time 0, which leaves no length to divide by; the curve still has to keep
    // its key.
    const engine::AnimationCurve single({engine::Keyframe(0, 3)});
    EXPECT_EQ(Functions::NormalizeCurve(&single).Length(), 1);
}

class FunctionsHierarchy : public kvtest::EngineTest
{
};

TEST_F(FunctionsHierarchy, SetLayerToChilds_leaves_inactive_children_on_their_layer)
{
    engine::Object* root = engine::Object::Create("root");
    engine::Object* active = engine::Object::Create("active", root->transform);
    engine::Object* inactive = engine::Object::Create("inactive", root->transform);
    engine::Object* deep = engine::Object::Create("deep", active->transform);
    inactive->SetActive(false);
    // The layer goes down through every active level, so the grandchild gets 23 as well.
    Functions::SetLayerToChilds(root->transform, 23);
    EXPECT_EQ(root->Layer(), 23);
    EXPECT_EQ(active->Layer(), 23);
    EXPECT_EQ(deep->Layer(), 23);
    EXPECT_EQ(inactive->Layer(), 0);
}

TEST_F(FunctionsHierarchy, Parents_and_children_are_listed_in_order)
{
    engine::Object* root = engine::Object::Create("root");
    engine::Object* a = engine::Object::Create("a", root->transform);
    engine::Object* b = engine::Object::Create("b", root->transform);
    engine::Object* c = engine::Object::Create("c", a->transform);
    // Children are the direct ones only, so c is missing here. Parents run from the nearest up to
    // the root and do not include the object itself.
    EXPECT_EQ(Functions::GetChilds(root->transform), (std::vector<engine::Transform*>{&a->transform, &b->transform}));
    EXPECT_EQ(Functions::GetParents(c->transform), (std::vector<engine::Transform*>{&a->transform, &root->transform}));
    EXPECT_TRUE(Functions::GetParents(root->transform).empty());
}

TEST_F(FunctionsHierarchy, SetParent_resets_the_local_pose_or_takes_the_given_one)
{
    engine::Object* parent = engine::Object::Create("parent");
    parent->transform.SetPosition(Vector3(10, 0, 0));
    parent->transform.SetLocalScale(Vector3(2, 2, 2));
    engine::Object* child = engine::Object::Create("child");
    child->transform.SetPosition(Vector3(0, 5, 0));
    // Without a pose the child gives up its world position and scale: it lands on the parent's
    // origin with local scale 1, and so appears at the parent's double size.
    Functions::SetParent(child->transform, &parent->transform);
    EXPECT_EQ(child->transform.Position(), Vector3(10, 0, 0));
    EXPECT_EQ(child->transform.LocalScale(), Vector3::one);

    engine::Object* other = engine::Object::Create("other");
    // The given position and angles are local to the parent.
    Functions::SetParent(other->transform, &parent->transform, Vector3(1, 0, 0), Vector3(0, 90, 0));
    EXPECT_EQ(other->transform.LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(other->transform.LocalEulerAngles(), Vector3(0, 90, 0));
    // the world scale is kept by the re-parenting
    EXPECT_EQ(other->transform.LossyScale(), Vector3::one);
}

// Carries no behaviour; it only gives the component search a type that nothing else in the tree
// has.
class Marker : public engine::Component
{
    KV_COMPONENT(Marker, engine::Component)
};

TEST_F(FunctionsHierarchy, GetComponentsInChildrens_leaves_out_the_root_unless_asked)
{
    engine::Object* root = engine::Object::Create("root");
    engine::Object* child = engine::Object::Create("child", root->transform);
    engine::Object* hidden = engine::Object::Create("hidden", root->transform);
    Marker* own = root->AddComponent<Marker>();
    Marker* below = child->AddComponent<Marker>();
    Marker* off = hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    EXPECT_EQ(Functions::GetComponentsInChildrens<Marker>(&root->transform, false, false),
              (std::vector<Marker*>{below}));
    // With both flags set the root's own component comes first, then the children's in order, the
    // inactive one included.
    EXPECT_EQ(Functions::GetComponentsInChildrens<Marker>(&root->transform, true, true),
              (std::vector<Marker*>{own, below, off}));
    EXPECT_TRUE(Functions::GetComponentsInChildrens<Marker>(nullptr, true, true).empty());
}

TEST_F(FunctionsHierarchy, BonePose_sums_the_angles_before_blending)
{
    engine::Object* a = engine::Object::Create("a");
    engine::Object* b = engine::Object::Create("b");
    a->transform.SetLocalEulerAngles(Vector3(0, 90, 0));
    const std::vector<engine::Transform*> bones = {&a->transform, &b->transform};
    const std::vector<Vector3> positions = {Vector3(0, 1, 0), Vector3::zero};
    const std::vector<Vector3> rotations = {Vector3::zero, Vector3::zero};
    // The return value is what was left to turn before this call: 90 for the first bone plus 0 for
    // the second, not their average of 45. A blend of 1 then puts the bones fully into the pose,
    // so the second call returns 0.
    EXPECT_NEAR(Functions::BonePose(bones, positions, rotations, 1.0f), 90, 1e-2);
    EXPECT_EQ(a->transform.LocalPosition(), Vector3(0, 1, 0));
    EXPECT_NEAR(Functions::BonePose(bones, positions, rotations, 1.0f), 0, 1e-2);
    EXPECT_FLOAT_EQ(Functions::BonePose({}, positions, rotations, 0.5f), 0);
}

} // namespace
