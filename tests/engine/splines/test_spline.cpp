// Splines: known shapes give known lengths, tangents, up vectors and nearest points, and a track comes back from
// its data as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/splines/spline_container.hpp"
#include "engine/splines/splines.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

// A straight run along x through the given stations, each curve's tangents a third of its length (even speed).
Spline Straight(std::vector<float> stations)
{
    Spline spline;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        // Each handle reaches a third of the way to its neighbour, which makes x grow evenly with
        // the curve's parameter. For stations 0, 2, 10 the middle knot gets 2/3 behind and 8/3
        // ahead. The outer sides of the first and last knots have no neighbour and stay zero.
        const float before = i > 0 ? (stations[i] - stations[i - 1]) / 3.0f : 0.0f;
        const float after = i + 1 < stations.size() ? (stations[i + 1] - stations[i]) / 3.0f : 0.0f;
        spline.knots.emplace_back(Vector3(stations[i], 0, 0), Vector3(-before, 0, 0), Vector3(after, 0, 0));
    }
    return spline;
}

// A closed ring of radius r about the y axis, counter-clockwise seen from above (from +x toward +z), four knots.
Spline Ring(float r)
{
    // Handle length, as a share of the radius, that brings a cubic Bezier quarter turn onto the
    // circle halfway along. With radius 1 the midpoint's x is (1 + 3 + 3 * 0.5522847) / 8 =
    // 0.70711, the cosine of 45 degrees. Between knots and midpoints the curve strays slightly, so
    // ring checks need looser tolerances than straight ones.
    constexpr float kCircle = 0.5522847f;
    Spline spline;
    spline.closed = true;
    for (int i = 0; i < 4; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 2.0f;
        const Vector3 position(r * std::cos(angle), 0, r * std::sin(angle));
        // The unit direction of travel at the knot, a quarter turn on from its position: at angle
        // 0 the knot is (r, 0, 0) and the run heads along +z. The incoming handle points back
        // against it.
        const Vector3 along(-std::sin(angle), 0, std::cos(angle));
        spline.knots.emplace_back(position, along * (-kCircle * r), along * (kCircle * r));
    }
    return spline;
}

// Compares axis by axis, so the tolerance bounds each component, not the distance between the
// points. A tolerance of 0 demands equal values. Failures are reported from inside this helper, so
// the label is what tells the calls apart, and the test carries on after one.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(Spline, A_straight_run_has_its_length_direction_and_nearest_points)
{
    const Spline line = Straight({0, 10});
    EXPECT_NEAR(line.GetLength(), 10.0f, 1e-4f);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const SplineSample sample = line.Evaluate(t);
        ExpectNear(sample.position, Vector3(10 * t, 0, 0), 1e-4f, "position");
        // Only the direction is checked, since the tangent's length depends on the handles.
        ExpectNear(sample.tangent.Normalized(), Vector3::right, 1e-5f, "tangent");
        ExpectNear(sample.up, Vector3::up, 1e-5f, "up");
    }
    struct Case
    {
        Vector3 point;
        Vector3 nearest;
        float t;
    };
    // One point beside the run and one past each end. The first drops straight down to x = 4, so t
    // is 4 / 10. The other two must stop at the end knots, with t held at 0 and 1, instead of
    // following the line beyond them.
    for (const Case& c : std::vector<Case>{
             {{4, 5, 0}, {4, 0, 0}, 0.4f}, {{-3, 1, 0}, {0, 0, 0}, 0.0f}, {{12, 0, 2}, {10, 0, 0}, 1.0f}}) {
        const SplineNearest nearest = line.GetNearestPoint(c.point);
        ExpectNear(nearest.position, c.nearest, 1e-3f, "nearest point");
        EXPECT_NEAR(nearest.t, c.t, 1e-4f);
        EXPECT_NEAR(nearest.distance, Vector3::Distance(c.point, c.nearest), 1e-3f);
    }
}

TEST(Spline, Parameters_share_curves_equally_while_distances_follow_the_length)
{
    // two curves of 2 and 8 units
    const Spline line = Straight({0, 2, 10});
    // Each curve takes half of the parameter range whatever its length, so 0.5 lands on x = 2 and
    // not on x = 5.
    ExpectNear(line.EvaluatePosition(0.5f), Vector3(2, 0, 0), 1e-4f, "half the parameter is the middle knot");
    // Five units is 3 units into the second curve, 3/8 of its 8, so the matching parameter is 0.5
    // + 0.5 * 3/8 = 0.6875.
    ExpectNear(line.EvaluateAtDistance(5).position, Vector3(5, 0, 0), 1e-3f, "5 units along");
    EXPECT_NEAR(line.TToDistance(line.DistanceToT(7.5f)), 7.5f, 1e-3f);
    ExpectNear(line.EvaluateAtDistance(-4).position, Vector3::zero, 1e-4f, "an open run clamps");
    ExpectNear(line.EvaluateAtDistance(40).position, Vector3(10, 0, 0), 1e-4f, "an open run clamps");
}

TEST(Spline, A_closed_ring_has_the_circle_s_length_tangents_and_nearest_points_and_wraps)
{
    const float r = 5.0f;
    const Spline ring = Ring(r);
    const float circle = 2.0f * std::numbers::pi_v<float> * r;
    EXPECT_NEAR(ring.GetLength(), circle, circle * 1e-3f);
    // Closing adds a curve from the last knot back to the first, so four knots give four curves,
    // not three.
    EXPECT_EQ(ring.CurveCount(), 4);
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f;
        // Even steps land on knots and odd ones in the middle of a curve, so both are compared
        // with the true circle.
        const SplineSample sample = ring.EvaluateAtDistance(circle * static_cast<float>(i) / 8.0f);
        const std::string at = "at " + std::to_string(i) + "/8";
        ExpectNear(sample.position, Vector3(r * std::cos(angle), 0, r * std::sin(angle)), 0.02f, at);
        ExpectNear(sample.tangent.Normalized(), Vector3(-std::sin(angle), 0, std::cos(angle)), 0.01f, at);
        ExpectNear(sample.up, Vector3::up, 1e-4f, at);
    }
    ExpectNear(ring.EvaluateAtDistance(-circle / 4).position, Vector3(0, 0, -r), 0.02f, "a ring wraps backwards");
    // 1.25 wraps to 0.25, the end of the first of four curves, which is the knot at +z.
    ExpectNear(ring.EvaluatePosition(1.25f), Vector3(0, 0, r), 1e-4f, "and by parameter");

    const float angle = std::numbers::pi_v<float> / 6.0f;
    // Thirty degrees round, twice the radius out and 3 up. The nearest ring point is therefore 5
    // away level and 3 away in height, sqrt(34) or about 5.83, and lies a twelfth of the way
    // round.
    const Vector3 outside(2 * r * std::cos(angle), 3, 2 * r * std::sin(angle));
    const SplineNearest nearest = ring.GetNearestPoint(outside);
    ExpectNear(nearest.position, Vector3(r * std::cos(angle), 0, r * std::sin(angle)), 0.02f, "nearest point");
    EXPECT_NEAR(nearest.distance, std::sqrt(r * r + 9), 0.02f);
    EXPECT_NEAR(ring.TToDistance(nearest.t), circle / 12, 0.05f);
}

TEST(Spline, The_up_vector_turns_from_knot_to_knot_and_stays_square_to_the_run)
{
    Spline line = Straight({0, 10});
    // the far knot rolled a quarter turn about the run
    line.knots[1].rotation = Quaternion::AngleAxis(90, Vector3::right);
    // The handle lies on the axis of the roll, so turning about x cannot bend the run.
    line.knots[1].tangent_in = Vector3(-10.0f / 3.0f, 0, 0);
    ExpectNear(line.EvaluateUpVector(0), Vector3::up, 1e-4f, "start");
    ExpectNear(line.EvaluateUpVector(1), Vector3::forward, 1e-4f, "end");
    const float half = std::sqrt(0.5f);
    // Half of the quarter turn is 45 degrees, which splits up evenly between +y and +z.
    ExpectNear(line.EvaluateUpVector(0.5f), Vector3(0, half, half), 1e-3f, "halfway");

    // a bend: the up vector leans off the knots' up to stay square to the run
    Spline bend;
    // The run leaves at 45 degrees upward, so plain up is not perpendicular to it here and has to
    // be tilted.
    bend.knots.emplace_back(Vector3::zero, Vector3::zero, Vector3(0, 3, 3));
    bend.knots.emplace_back(Vector3(10, 0, 0), Vector3(-3, 0, 0), Vector3::zero);
    // Steps of 0.125 add up exactly in binary floating point, so both end knots are sampled.
    for (float t = 0; t <= 1.0f; t += 0.125f) {
        const SplineSample sample = bend.Evaluate(t);
        EXPECT_NEAR(Vector3::Dot(sample.up, sample.tangent.Normalized()), 0, 1e-4f) << t;
        EXPECT_NEAR(sample.up.Magnitude(), 1, 1e-4f) << t;
    }
}

TEST(Spline, Knots_without_tangents_empty_splines_and_a_single_knot_still_answer)
{
    Spline bare;
    bare.knots.emplace_back(Vector3::zero, Vector3::zero, Vector3::zero);
    bare.knots.emplace_back(Vector3(10, 0, 0), Vector3::zero, Vector3::zero);
    EXPECT_NEAR(bare.GetLength(), 10, 1e-3f);
    // With zero handles the Bezier derivative vanishes at both ends, so a direction must come from
    // elsewhere than the derivative there.
    ExpectNear(bare.EvaluateTangent(0).Normalized(), Vector3::right, 1e-4f, "the run leaves its first knot");
    ExpectNear(bare.EvaluateTangent(1).Normalized(), Vector3::right, 1e-4f, "and reaches its last");

    const Spline empty;
    EXPECT_EQ(empty.GetLength(), 0);
    // There is no length to divide by, and the answer must still be a plain 0.
    EXPECT_EQ(empty.DistanceToT(5), 0);
    ExpectNear(empty.Evaluate(0.5f).up, Vector3::up, 0, "empty");

    Spline single;
    single.knots.emplace_back(Vector3(1, 2, 3), Vector3::zero, Vector3::zero);
    // Closed on purpose of the check below: a lone knot has no other knot to run to, so closing it
    // adds no curve.
    single.closed = true;
    EXPECT_EQ(single.CurveCount(), 0);
    ExpectNear(single.EvaluateAtDistance(3).position, Vector3(1, 2, 3), 0, "single knot");
    EXPECT_NEAR(single.GetNearestPoint(Vector3(1, 2, 7)).distance, 4, 1e-5f);

    // a length table follows edits of the knots
    Spline line = Straight({0, 10});
    // Reading the length before the edits matters: a table kept from this call and not renewed
    // would give 10 again at the end.
    EXPECT_NEAR(line.GetLength(), 10, 1e-3f);
    line.knots[1].position = Vector3(20, 0, 0);
    line.knots[1].tangent_in = Vector3(-20.0f / 3.0f, 0, 0);
    line.knots[0].tangent_out = Vector3(20.0f / 3.0f, 0, 0);
    EXPECT_NEAR(line.GetLength(), 20, 1e-3f);
}

class SplineData : public kvtest::EngineTest
{
protected:
    // The base fixture is set up first, then the splines are installed, before a test body builds
    // a SplineContainer from data. The plain tests above work on Spline values alone and need
    // neither.
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        Splines::Install();
    }
};

TEST_F(SplineData, A_track_round_trips_through_its_template_and_is_placed_by_its_transform)
{
    // The first spline is 12 long with handles of 4, a third of it. Its end knot is rolled 45
    // degrees about x (0.38268343 and 0.9238795 are the sine and cosine of 22.5), which gives the
    // copy's up vectors something to lose. Several knot fields are left out, and the second spline
    // is closed with no knots.
    const auto parsed = Template::Parse(Json::parse(R"({"objects": [{"id": 1, "name": "Track",
        "position": {"x": 100, "y": 0, "z": 0}, "rotation": {"x": 0, "y": 90, "z": 0},
        "components": [{"type": "SplineContainer", "id": 2, "fields": {"splines": [
            {"knots": [{"position": {"x": 0, "y": 0, "z": 0}, "tangent_out": {"x": 4, "y": 0, "z": 0}},
                       {"position": {"x": 12, "y": 0, "z": 0}, "tangent_in": {"x": -4, "y": 0, "z": 0},
                        "rotation": {"x": 0.38268343, "y": 0, "z": 0, "w": 0.9238795}}], "closed": false},
            {"knots": [], "closed": true}]}}]}]})"),
                                        "track.json", nullptr);
    ASSERT_NE(parsed, nullptr);
    LogCapture log;
    Object* track = parsed->Build().front();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    const auto* container = track->GetComponent<SplineContainer>();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->SplineCount(), 2);
    EXPECT_TRUE(container->GetSpline(1)->closed);
    EXPECT_EQ(container->GetSpline(2), nullptr);
    EXPECT_NEAR(container->GetSpline(0)->GetLength(), 12, 1e-3f);

    // the track turned a quarter about y at x = 100: its local +x runs along world -z
    const SplineSample end = container->EvaluateWorld(0, 1.0f);
    ExpectNear(end.position, Vector3(100, 0, -12), 1e-3f, "end in the world");
    ExpectNear(end.tangent.Normalized(), Vector3::back, 1e-4f, "tangent in the world");

    // The built object is written to JSON, parsed and built a second time, so the comparison
    // covers both directions.
    const auto copy = Template::Parse(Template::FromObject(*track)->ToJson(), "copy", nullptr);
    ASSERT_NE(copy, nullptr);
    const auto* again = copy->Build().front()->GetComponent<SplineContainer>();
    ASSERT_EQ(again->SplineCount(), 2);
    const Spline& a = *container->GetSpline(0);
    const Spline& b = *again->GetSpline(0);
    ASSERT_EQ(b.knots.size(), a.knots.size());
    EXPECT_EQ(b.closed, a.closed);
    for (float t = 0; t <= 1.0f; t += 0.1f) {
        const SplineSample x = a.Evaluate(t);
        const SplineSample y = b.Evaluate(t);
        // Zero tolerance: positions and up vectors must come back with no rounding from the trip
        // through JSON.
        ExpectNear(y.position, x.position, 0, "position");
        ExpectNear(y.up, x.up, 0, "up");
    }
}

} // namespace
