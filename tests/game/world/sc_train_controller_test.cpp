// The train: its arc-length table, distances on closed and open tracks, the pull of its bodies toward their places
// and the caps on it, the stops at stations with the bell, and the horn.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/game/world/train_fixture.hpp"

namespace {

using engine::Vector3;

// Trains are built on simple tracks whose distances can be worked out by hand, and the controller
// is checked at three levels: its distance arithmetic, the state of its bodies after a single
// frame, and whole runs over many frames. Settings are written before the first frame, because the
// controller prepares its table and bodies when frames begin to run; results are read after that.
// TrainRunTest adds two stations and sounds and gathers stops, rings and speeds frame by frame.
// The station test at the end uses no fixture and steps the engine loop itself.
class TrainControllerTest : public kvtest::TrainTest
{
};

// The tolerance applies to each axis on its own, so the points may lie up to about 1.7 times the
// tolerance apart.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(TrainControllerTest, The_table_has_at_least_sixteen_samples_and_measures_the_track)
{
    struct Case
    {
        int asked;
        int samples;
    };
    // Requests below 16, including negative ones, are raised to 16, while 16 and more are taken as
    // asked. The measured length must come out right even with the smallest table.
    for (const Case c : {Case{10, 16}, Case{-3, 16}, Case{16, 16}, Case{400, 400}}) {
        // Loop and physics are reset so that the train of the previous case does not run along
        // with this one.
        engine::Loop::Reset();
        engine::Physics::Reset();
        TQ::SC_Train_Controller* train = Train(SquareLoop(250), 1);
        train->distanceSamples = c.asked;
        Frames(1);
        EXPECT_EQ(train->SampleCount(), c.samples) << c.asked;
        // Four sides of 250 make 1000.
        EXPECT_NEAR(train->SplineLength(), 1000.0f, 0.01f) << c.asked;
        EXPECT_TRUE(train->loop) << "the closed flag comes from the spline";
    }
}

TEST_F(TrainControllerTest, Distance_to_parameter_is_linear_on_an_even_track_and_clamped_at_its_ends)
{
    TQ::SC_Train_Controller* train = Train(Track({{0, 0, 0}, {60, 0, 0}, {60, 0, 40}}, false), 1);
    Frames(1);
    ASSERT_NEAR(train->SplineLength(), 100.0f, 0.01f);
    EXPECT_FALSE(train->loop);
    struct Case
    {
        float distance;
        float t;
    };
    // The two legs are 60 and 40 long, but each covers half of the parameter range. So 12.5 gives
    // 12.5 / 60 * 0.5 = 0.1041667, and 61 gives 0.5 + 1 / 40 * 0.5 = 0.5125. Distances before the
    // start or past the end give 0 and 1.
    for (const Case c : {Case{0, 0}, Case{12.5f, 0.1041667f}, Case{60, 0.5f}, Case{61, 0.5125f}, Case{100, 1},
                         Case{-20, 0}, Case{150, 1}}) {
        EXPECT_NEAR(train->DistanceToT(c.distance), c.t, 1e-4f) << c.distance;
    }
    Vector3 position, tangent, up;
    train->EvaluateAtDistance(75, position, tangent, up);
    ExpectNear(position, Vector3(60, 0, 15), 1e-3f, "75 along lies 15 up the second leg");
    // The tangent is normalized before comparing, as only its direction is of interest here.
    ExpectNear(tangent.Normalized(), Vector3::forward, 1e-4f, "tangent of the second leg");
    ExpectNear(up, Vector3::up, 1e-4f, "up");
}

TEST_F(TrainControllerTest, Distances_wrap_on_a_closed_track_and_clamp_on_an_open_one)
{
    TQ::SC_Train_Controller* loop = Train(SquareLoop(250), 1);
    TQ::SC_Train_Controller* line = Train(Track({{0, 0, 500}, {1000, 0, 500}}, false), 1);
    Frames(1);
    struct Case
    {
        float distance;
        float on_loop;
        float on_line;
    };
    // Both tracks are 1000 long. On the loop -2015 needs three laps added to reach 985, so adding
    // the length once would not do; on the open line it is held at 0.
    for (const Case c : {Case{-15, 985, 0}, Case{1015, 15, 1000}, Case{500, 500, 500}, Case{-2015, 985, 0}}) {
        EXPECT_NEAR(loop->WrapDistance(c.distance), c.on_loop, 0.02f) << c.distance;
        EXPECT_NEAR(line->WrapDistance(c.distance), c.on_line, 0.02f) << c.distance;
    }
    // 985 along the square lies on its last side, 15 from the start
    Vector3 position, tangent, up;
    loop->EvaluateAtDistance(loop->WrapDistance(-15), position, tangent, up);
    ExpectNear(position, Vector3(0, 0, 15), 0.02f, "-15 on the loop");
    ExpectNear(tangent.Normalized(), Vector3::back, 1e-3f, "running back to the start");
}

TEST_F(TrainControllerTest, At_start_the_cars_stand_spaced_behind_the_locomotive_looking_along_the_track)
{
    TQ::SC_Train_Controller* train = Train(SquareLoop(250), 3);
    // With three cars, the locomotive starts at (3 - 1) * 12 = 24, which puts the last car at 0
    // and none behind the start of the track.
    train->wagonSpacing = 12;
    // scene data that a car started elsewhere, and under a parent
    engine::Object* holder = engine::Object::Create("Train");
    train->wagons[2].transform->transform.SetParent(&holder->transform, false);
    train->wagons[2].transform->transform.SetPosition({50, 20, 50});
    // A frame of zero length lets the start-up run without the train travelling, so the distances
    // can be compared exactly.
    Frames(1, 0.0f);
    EXPECT_FLOAT_EQ(train->Distance(), 24.0f) << "the last car starts at distance 0";
    // The first side of the square runs along x from the origin, so here a distance along the
    // track is also the x coordinate.
    const float distances[] = {24, 12, 0};
    for (int i = 0; i < 3; ++i) {
        const engine::Rigidbody* body = train->wagons[static_cast<std::size_t>(i)].rb.Get();
        ASSERT_NE(body, nullptr) << i;
        ExpectNear(body->Position(), Vector3(distances[i], 0, 0), 1e-3f, "on the track");
        ExpectNear(body->Rotation() * Vector3::forward, Vector3::right, 1e-4f, "along the track");
        // The last car was given a parent above; the start has to detach it, so that its body is
        // not also moved by a parent.
        EXPECT_EQ(train->wagons[static_cast<std::size_t>(i)].transform->transform.Parent(), nullptr) << i;
        EXPECT_EQ(body->Interpolation(), engine::RigidbodyInterpolation::Interpolate);
        EXPECT_EQ(body->GetCollisionDetectionMode(), engine::CollisionDetectionMode::ContinuousDynamic);
    }
}

TEST_F(TrainControllerTest, The_pull_on_a_body_far_from_its_place_is_capped)
{
    struct Case
    {
        float max_acceleration;
        float max_angular;
    };
    for (const Case c : {Case{80, 120}, Case{20, 30}}) {
        engine::Loop::Reset();
        engine::Physics::Reset();
        TQ::SC_Train_Controller* train = Train(SquareLoop(250), 1);
        train->maxAcceleration = c.max_acceleration;
        train->maxAngularAcceleration = c.max_angular;
        // a spring stiff enough that the cap holds at a quarter turn
        train->rotationStiffness = 200;
        // The set-up happens in this zero-length frame, which has to come before the body is
        // displaced, or the start would put it back on the track.
        Frames(1, 0.0f);
        engine::Rigidbody* body = train->GetLocomotiveRB();
        // far off to the side and turned a quarter away from the track
        body->SetPosition({0, 0, -200});
        // Without rotation the body looks along z while the track runs along x, which makes the
        // quarter turn.
        body->SetRotation(engine::Quaternion::Euler(0, 0, 0));
        // Without stations no stop can interfere with the pull being measured.
        train->stations.clear();
        Frames(1);
        const float dt = engine::Time::fixed_delta_time;
        // The body starts from rest and gets one step, so its speed is the capped acceleration
        // times the step. With a step of 0.02 s, a cap of 80 gives 1.6 and a cap of 20 gives 0.4;
        // the turning rate below follows the same way.
        EXPECT_NEAR(body->Velocity().Magnitude(), c.max_acceleration * dt, 0.02f * c.max_acceleration * dt)
            << c.max_acceleration;
        EXPECT_GT(body->Velocity().z, 0.0f) << "pulled toward the track";
        EXPECT_NEAR(body->AngularVelocity().Magnitude(), c.max_angular * dt, 0.02f * c.max_angular * dt)
            << c.max_angular;
    }
}

TEST_F(TrainControllerTest, Without_a_track_nothing_moves_and_a_missing_spline_pulls_the_train_to_the_start)
{
    TQ::SC_Train_Controller* no_track = Train(nullptr, 2);
    engine::Rigidbody* lonely = no_track->wagons[0].transform->GetComponent<engine::Rigidbody>();
    lonely->GetTransform().SetPosition({300, 0, 300});

    engine::LogCapture log;
    TQ::SC_Train_Controller* wrong = Train(SquareLoop(100), 1);
    // The index points past the track's spline, so this train has a track but no usable length,
    // unlike the first one, which has no track at all.
    wrong->splineIndex = 3;
    wrong->GetLocomotive()->transform.SetPosition({0, 0, 40});
    Frames(200);
    EXPECT_FALSE(no_track->IsReady());
    ExpectNear(lonely->Position(), Vector3(300, 0, 300), 1e-4f, "a train without track stays");
    // One warning is allowed for both trains together over all 200 frames.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(wrong->DistanceToT(50), 0.0f);
    // The body is drawn to its place by a spring rather than set there, hence the wide tolerance.
    ExpectNear(wrong->GetLocomotiveRB()->Position(), Vector3(0, 0, 0), 0.3f, "held at the track's start");
}

TEST_F(TrainControllerTest, Wheel_animation_speed_is_zero_for_settings_that_are_not_positive)
{
    struct Case
    {
        float speed, radius;
        int frames;
        float rate, expected;
    };
    // Speed over circumference gives the wheel's turns per second, 10 / 3.1416 = 3.183. A turn
    // drawn in 30 frames at 30 a second lasts one second, so that is also the playback speed; with
    // 60 frames the clip lasts two seconds and has to play twice as fast.
    const float turns = 10.0f / (2.0f * engine::Mathf::PI * 0.5f);
    for (const Case c : {Case{10, 0.5f, 30, 30, turns}, Case{10, 0.5f, 60, 30, turns * 2}, Case{10, 0, 30, 30, 0},
                         Case{10, 0.5f, 0, 30, 0}, Case{10, 0.5f, 30, -1, 0}}) {
        EXPECT_NEAR(TQ::SC_Train_Controller::CalculateWheelAnimationSpeed(c.speed, c.radius, c.frames, c.rate),
                    c.expected, 1e-4f)
            << c.radius << " " << c.frames << " " << c.rate;
    }
}

// The train circles a 400 m loop with a station at 0 and one at 100 along it.
class TrainRunTest : public TrainControllerTest
{
protected:
    // The two numbers are chances in percent: 100 stops the train on every pass and 0 on none. The
    // short horn interval gives even a run of a few seconds several chances to sound.
    void Build(int probability_at_0, int probability_at_100)
    {
        train = Train(SquareLoop(100), 3);
        at_0 = Station({0, 0, 0}, probability_at_0, 3);
        at_100 = Station({100, 0, 0}, probability_at_100, 3);
        train->stations = {at_0, at_100};
        bell = Source(*train->GetLocomotive(), "Bell");
        horn = Source(*train->GetLocomotive(), "Horn");
        train->bell_sound = bell;
        train->horn_sound = horn;
        train->horn_interval = 0.5f;
    }

    // frames until the time, noting each stop (the station that holds the train) and each ring; near the end of
    // each hold the locomotive stands at its station
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / 0.02f);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const TQ::SC_Train_Station* holding = at_0->activate ? at_0 : at_100->activate ? at_100 : nullptr;
            // A stop is noted only in the frame where the holding station changes, so a hold of
            // many frames counts once. The comparison needs the value of the previous frame, which
            // is why held is updated after it.
            if (holding != nullptr && holding != held) {
                stops.push_back(holding == at_0 ? 0 : 100);
            }
            if (holding != nullptr && holding->timer > holding->stop_time - 0.1f) {
                EXPECT_LT(train->GetLocomotiveRB()->Velocity().Magnitude(), 0.2f) << "standing";
                const Vector3 where = train->GetLocomotive()->transform.Position();
                // The train may be held as soon as it is within 10 of the station, so it can stand
                // almost that far away; the extra 0.5 is slack.
                EXPECT_LT((where - holding->GetTransform().Position()).Magnitude(), 10.5f) << "at its station";
            }
            held = holding;
            bells += Rang(bell) ? 1 : 0;
            if (Rang(horn)) {
                ++horns;
                // The speed is taken in the same frame as the sound, so a test can check
                // afterwards that each sounding happened on the move.
                horn_speeds.push_back(train->CurrentMagnitude());
            }
        }
    }

    TQ::SC_Train_Controller* train = nullptr;
    TQ::SC_Train_Station* at_0 = nullptr;
    TQ::SC_Train_Station* at_100 = nullptr;
    engine::AudioSource* bell = nullptr;
    engine::AudioSource* horn = nullptr;
    std::vector<int> stops;
    const TQ::SC_Train_Station* held = nullptr;
    int bells = 0;
    int horns = 0;
    std::vector<float> horn_speeds;
};

TEST_F(TrainRunTest, The_train_stops_at_both_stations_in_turn_with_the_bell_on_each_stop_and_start)
{
    Build(100, 100);
    // two laps and a bit: 100 to the first station, 400 a lap, at 10 a second with three stops of 3 s
    Run(110.0f);
    // From the station at 100 it is 300 on to the one at 0, then 100 back to the first. The four
    // legs after the first stop add up to 800, which is 80 s at 10 a second, so the fifth stop
    // falls within the 110 s.
    EXPECT_EQ(stops, (std::vector<int>{100, 0, 100, 0, 100}));
    // every stop and every start rings; the last stop has not ended
    EXPECT_EQ(bells, 2 * static_cast<int>(stops.size()) - (train->stop ? 1 : 0));
    EXPECT_GT(horns, 0);
    for (const float speed : horn_speeds) {
        EXPECT_GE(speed, 1.0f) << "the horn sounds only on the move";
    }
}

TEST_F(TrainRunTest, A_station_that_never_stops_the_train_blocks_itself_while_it_passes_and_rings_no_bell)
{
    Build(0, 0);
    bool blocked_seen = false;
    // This is 1000 frames or 20 s, about 200 along the track at cruising speed, enough to pass the
    // station at 100.
    for (int i = 0; i < 20 * 50; ++i) {
        Frames(1);
        EXPECT_FALSE(train->stop);
        EXPECT_FALSE(at_0->activate || at_100->activate);
        // The flag is gathered over the run, because the station need not still be blocked when
        // the run ends.
        blocked_seen = blocked_seen || at_100->blocked;
        EXPECT_FALSE(Rang(bell));
    }
    EXPECT_TRUE(blocked_seen) << "passing the station at 100 blocks it";
    EXPECT_NEAR(train->CurrentMagnitude(), 10.0f, 1.0f) << "at cruising speed all along";
}

TEST_F(TrainRunTest, The_horn_is_silent_while_the_train_stands_or_crawls)
{
    struct Case
    {
        float speed;
        bool heard;
    };
    // The speed of 0.6 is the telling case: the train moves, but below the speed of 1 from which
    // the horn may sound.
    for (const Case c : {Case{0, false}, Case{0.6f, false}, Case{4, true}}) {
        engine::Loop::Reset();
        engine::Physics::Reset();
        // All cases share one fixture object, so the horn records of the case before have to be
        // cleared by hand.
        horns = 0;
        horn_speeds.clear();
        Build(0, 0);
        train->targetSpeed = c.speed;
        Run(6.0f);
        EXPECT_EQ(horns > 0, c.heard) << c.speed;
    }
}

TEST(TrainStationTest, A_stop_lasts_its_time_then_lets_the_train_pass_for_as_long)
{
    // This test has no fixture, so it resets the engine loop itself, here and again at its end.
    engine::Loop::Reset();
    auto* station = engine::Object::Create("Station")->AddComponent<TQ::SC_Train_Station>();
    station->stop_time = 1.0f;
    auto* train = engine::Object::Create("Train")->AddComponent<TQ::SC_Train_Controller>();
    train->GetTransform().SetPosition({0, 0, 5});
    EXPECT_TRUE(station->CheckStation(train)) << "within 10 at 100 percent";
    train->GetTransform().SetPosition({0, 0, 50});
    // Once a station holds the train, the distance no longer matters: at 50 the answer is still
    // true.
    EXPECT_TRUE(station->CheckStation(train)) << "held wherever the train is";
    // 51 steps of 0.02 s make 1.02 s, one step more than the stop time of 1 s, so rounding in the
    // summed time cannot leave the hold unfinished.
    for (int i = 0; i < 51; ++i) {
        engine::Loop::Step(0.02);
    }
    EXPECT_FALSE(station->activate);
    EXPECT_TRUE(station->blocked);
    // The train is back at 5, where the station would hold it, so the refusal can only come from
    // the block.
    train->GetTransform().SetPosition({0, 0, 5});
    EXPECT_FALSE(station->CheckStation(train)) << "passing";
    station->Reset();
    EXPECT_FALSE(station->blocked);
    EXPECT_TRUE(station->CheckStation(train)) << "free again";
    train->GetTransform().SetPosition({0, 0, 10});
    // The check before made the station hold the train again, and a holding station says yes at
    // any distance. It has to be released before the limit itself can be tested.
    station->Reset();
    station->Reset();
    EXPECT_FALSE(station->CheckStation(train)) << "exactly at the stop distance is too far";
    engine::Loop::Reset();
}

} // namespace
