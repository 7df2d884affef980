// The player's horse follower and the bird.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/world/animal_fixture.hpp"
#include "world/sc_bird.hpp"
#include "world/sc_horse.hpp"
#include "world/sc_horse_player.hpp"
#include "world/sc_rider.hpp"
#include "world/sc_vehicle.hpp"

namespace {

using TQ::SC_Horse_Player;

TEST(SC_Horse_PlayerRules, The_gait_by_distance_and_the_angle_limits)
{
    struct Case
    {
        float distance;
        int level;
    };
    // The rows are not sorted; each stands alone. The pair 29.9 and 35 places the change from
    // level 2 to 3 between them, and 9 and 80 give the slowest and the fastest level tested.
    for (const Case& c : {Case{35, 3}, Case{29.9f, 2}, Case{20, 2}, Case{15, 1}, Case{9, 0}, Case{80, 4}}) {
        EXPECT_EQ(SC_Horse_Player::GetDistanceSpeedLevel(c.distance), c.level) << c.distance;
    }
    // The limit includes 45 itself and holds to both sides: 45 keeps gait 3, -46 drops it to 0.
    // The throttle below works the same way with 90 and -91.
    EXPECT_EQ(SC_Horse_Player::ClampSpeedLevelAngle(3, 45.0f), 3);
    EXPECT_EQ(SC_Horse_Player::ClampSpeedLevelAngle(3, -46.0f), 0);
    EXPECT_EQ(SC_Horse_Player::ClampThrotleAngle(1.0f, 90.0f), 1.0f);
    EXPECT_EQ(SC_Horse_Player::ClampThrotleAngle(1.0f, -91.0f), 0.0f);
    // The points differ by 2 in height alone, and with the factor 0.5 that counts as a distance of
    // 1.
    EXPECT_FLOAT_EQ(SC_Horse_Player::TargetDistance(engine::Vector3(0, 0, 0), engine::Vector3(0, 2, 0), 0.5f), 1.0f);
}

class SC_Horse_PlayerTest : public kvtest::AnimalTest
{
protected:
    // Places horse and man, then runs one frame, in which the follower writes its decision into
    // the horse's input. The tests read that input and not the horse's movement.
    void Scene(const engine::Vector3& man_at)
    {
        horse = Animal<TQ::SC_Horse>(engine::Vector3(0, 0, 0));
        // A kinematic body is not moved by gravity or forces, so the distance and angle to the man
        // stay as the test set them.
        horse->GetObject().GetComponent<engine::Rigidbody>()->SetKinematic(true);
        vehicle = horse->GetObject().AddComponent<TQ::SC_Vehicle>();
        follower = horse->GetObject().AddComponent<SC_Horse_Player>();
        man = engine::Object::Create("Man");
        man->transform.SetPosition(man_at);
        follower->target = man;
        Frames(1);
    }

    TQ::SC_Horse* horse = nullptr;
    TQ::SC_Vehicle* vehicle = nullptr;
    SC_Horse_Player* follower = nullptr;
    engine::Object* man = nullptr;
};

TEST_F(SC_Horse_PlayerTest, Without_a_mesh_the_horse_walks_straight_at_the_man_at_the_gait_of_the_distance)
{
    Scene(engine::Vector3(10, 0, 30));
    const TQ::ClassInput& input = *horse->move.input;
    EXPECT_EQ(follower->nav_mash_path, nullptr);
    // The man is sqrt(10 * 10 + 30 * 30) = 31.6 away, which gives gait 3, and his angle is below
    // 45 so the gait is kept. The steering is the angle over 30, here 18.4 / 30 = 0.61.
    EXPECT_EQ(input.speed_level, 3);
    EXPECT_EQ(input.axis.z, 1.0f);
    // 18.4 degrees to the right
    EXPECT_NEAR(input.axis.x, std::atan2(10.0f, 30.0f) * engine::Mathf::Rad2Deg / 30.0f, 1e-3f);
}

TEST_F(SC_Horse_PlayerTest, A_man_straight_behind_makes_the_horse_turn_on_the_spot)
{
    // At this distance the gait would be 3, but the man is about 179 degrees off, so both angle
    // limits cut gait and throttle to 0.
    Scene(engine::Vector3(0.5f, 0, -35));
    const TQ::ClassInput& input = *horse->move.input;
    EXPECT_EQ(input.speed_level, 0);
    EXPECT_EQ(input.axis.z, 0.0f);
    // The steering is held to 1 although 179 / 30 is far more. Only its size is checked, not the
    // side.
    EXPECT_EQ(std::fabs(input.axis.x), 1.0f);
}

TEST_F(SC_Horse_PlayerTest, Within_10_m_the_call_completes)
{
    // At 35 the call is still open, which shows that the drop to 9 is what ends it.
    Scene(engine::Vector3(0, 0, 35));
    EXPECT_NE(follower->target.Get(), nullptr);
    man->transform.SetPosition(engine::Vector3(0, 0, 9));
    Frames(1);
    EXPECT_EQ(follower->target.Get(), nullptr);
    // The input is cleared along with the target; otherwise the horse would go on walking with the
    // last axis written.
    EXPECT_EQ(horse->move.input->axis, engine::Vector3::zero);
}

// a saddle whose driver the test sets
class RiddenSaddle : public TQ::SC_Vehicle
{
    KV_COMPONENT(RiddenSaddle, TQ::SC_Vehicle)

public:
    // Null means that nobody rides.
    TQ::SC_Man* rider = nullptr;
    TQ::SC_Man* GetDriver() const override { return rider; }
};

TEST_F(SC_Horse_PlayerTest, While_ridden_the_follower_waits_and_the_call_completes_once_the_rider_is_off_beside_it)
{
    // Scene is not used here because it adds a plain SC_Vehicle, and this horse needs the saddle
    // whose driver can be set.
    horse = Animal<TQ::SC_Horse>(engine::Vector3(0, 0, 0));
    horse->GetObject().GetComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* saddle = horse->GetObject().AddComponent<RiddenSaddle>();
    saddle->rider = engine::Object::Create("Rider")->AddComponent<TQ::SC_Man>();
    follower = horse->GetObject().AddComponent<SC_Horse_Player>();
    man = engine::Object::Create("Man");
    // Far enough for gait 3 if the horse were free, so a zero axis can only come from the rider.
    man->transform.SetPosition(engine::Vector3(0, 0, 35));
    follower->target = man;
    Frames(2);
    EXPECT_EQ(horse->move.input->axis, engine::Vector3::zero) << "a ridden horse is not walked";
    EXPECT_EQ(follower->target.Get(), man) << "the call waits";
    // The man now stands sqrt(1 + 4) = 2.2 away, within the 10 that complete a call. Until the
    // rider is cleared too, the follower would go on waiting.
    man->transform.SetPosition(engine::Vector3(1, 0, 2));
    saddle->rider = nullptr;
    Frames(1);
    EXPECT_EQ(follower->target.Get(), nullptr);
}

TEST_F(SC_Horse_PlayerTest, A_saddle_drives_its_horse_by_its_own_input_until_it_lets_go)
{
    TQ::SC_Horse* mare = Animal<TQ::SC_Horse>(engine::Vector3(0, 0, 0));
    auto* saddle = mare->GetObject().AddComponent<TQ::SC_Rider>();
    Frames(1);
    // Horse and saddle share one input object, so what is written to the saddle's input steers the
    // horse.
    EXPECT_EQ(mare->move.input, saddle->move.input);
    saddle->SetAnimal(nullptr);
    // After letting go the horse has an input of its own. It must not be left null, since the
    // input is read through this pointer.
    EXPECT_NE(mare->move.input, saddle->move.input);
    EXPECT_NE(mare->move.input, nullptr);
}

TEST(SC_BirdTest, A_bird_glides_3_units_a_second_and_has_its_first_call_in_its_first_frame)
{
    // There is no fixture here, so the test clears the loop itself, before and after, to keep
    // objects from leaking between tests.
    engine::Loop::Reset();
    engine::Object* object = engine::Object::Create("Bird");
    // A yaw of 90 degrees turns forward from z to x, so the glide must show in x while z stays 0.
    object->transform.SetEulerAngles(engine::Vector3(0, 90, 0));
    auto* bird = object->AddComponent<TQ::SC_Bird>();
    engine::Loop::Step(0.02);
    // The pause to the next call is drawn between 5 and 10 seconds. The lower bound allows for the
    // 0.02 of this frame having been taken off already.
    EXPECT_GE(bird->timer, 5.0f - 0.02f);
    EXPECT_LE(bird->timer, 10.0f);
    // With the step above this makes 50 steps of 0.02, one second in all, hence 3 units.
    for (int i = 0; i < 49; ++i) {
        engine::Loop::Step(0.02);
    }
    EXPECT_NEAR(object->transform.Position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(object->transform.Position().z, 0.0f, 1e-3f);
    engine::Loop::Reset();
}

} // namespace
