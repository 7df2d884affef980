// The scene utilities: timers (once, again, reset, landing on 0), camera-distance events that fire once per
// crossing, the three ways an events controller fires, labels that follow their target and read the right way
// round, map icons online, snapping of chosen axes, child-count switches and ignored collider pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/forward_services.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/text_mesh.hpp"
#include "player_ui/sc_camera_main_settings.hpp"
#include "tests/support/engine_fixture.hpp"
#include "world/register_use.hpp"
#include "world/sc_camera_distance_events.hpp"
#include "world/sc_events_controller.hpp"
#include "world/sc_ignore_colliders.hpp"
#include "world/sc_look_to_camera.hpp"
#include "world/sc_map_icon.hpp"
#include "world/sc_text_mesh.hpp"
#include "world/sc_timer_event.hpp"
#include "world/sc_transform_functions.hpp"
#include "world/sc_transform_snap.hpp"

namespace {

using engine::Vector3;

// counts the calls its events make, by name
class Counter : public engine::Component
{
    // Bind looks these methods up by the names "Counter", "Hit" and "Miss", so renaming the class
    // or a method here means changing the strings passed there too.
    KV_COMPONENT(Counter, engine::Component)
    KV_METHODS(KV_METHOD(Hit), KV_METHOD(Miss))

public:
    int hits = 0;
    int misses = 0;
    // Holds the engine time of each Hit in firing order, so the timer test can measure both the
    // first delay and the gaps between later firings.
    std::vector<double> hit_times;

    void Hit()
    {
        ++hits;
        hit_times.push_back(engine::Time::time);
    }
    void Miss() { ++misses; }
};

class SceneUtilitiesTest : public kvtest::EngineTest
{
protected:
    // The component types are registered before a test adds any. The random seed is fixed so that
    // the random part of each timer's length is the same on every run.
    void SetUp() override
    {
        EngineTest::SetUp();
        TQ::RegisterUseComponents();
        engine::Random::InitState(5);
        counter = engine::Object::Create("Counter")->AddComponent<Counter>();
    }

    // Adds one more call to the event and replaces none. The call is stored by component and
    // method name, the way scene data holds it, not as a C++ function pointer.
    void Bind(engine::Event<>& event, const char* method) const
    {
        engine::PersistentCall call;
        call.target = &counter->GetObject();
        call.component = "Counter";
        call.method = method;
        event.persistent_calls.push_back(call);
    }

    Counter* counter = nullptr;
};

TEST_F(SceneUtilitiesTest, A_timer_fires_2_to_3_s_after_start_once_or_again_and_a_reset_once_timer_stops)
{
    // Both bounds are inclusive and count the firings over the whole 10 s.
    struct Case
    {
        bool once;
        int fired_after_10_s_min;
        int fired_after_10_s_max;
    };
    // 500 frames of 0.02 s make 10 s. A repeating timer of 2 to 3 s fires at most 10 / 2 = 5 times
    // and at least 3 times, since three of the longest runs take 9 s. A once-timer fires exactly
    // once.
    for (const Case& c : {Case{true, 1, 1}, Case{false, 3, 5}}) {
        counter->hits = 0;
        counter->hit_times.clear();
        auto* timer = engine::Object::Create("Timer")->AddComponent<TQ::SC_Timer_Event>();
        timer->time = 2.0f;
        // The random part is added to time, which gives a length between 2 + 0 and 2 + 1 seconds.
        timer->time_random = engine::Vector2(0.0f, 1.0f);
        timer->once = c.once;
        Bind(timer->end_event, "Hit");
        const double start = engine::Time::time;
        Frames(500, 0.02);
        EXPECT_GE(counter->hits, c.fired_after_10_s_min) << c.once;
        EXPECT_LE(counter->hits, c.fired_after_10_s_max) << c.once;
        // This has to be fatal, because the next checks read hit_times[0].
        ASSERT_FALSE(counter->hit_times.empty());
        // A timer can only complete on a frame, so each bound is widened by one frame of 0.02 s
        // and a further 0.001 s for rounding.
        EXPECT_GE(counter->hit_times[0] - start, 2.0 - 0.021) << c.once;
        EXPECT_LE(counter->hit_times[0] - start, 3.0 + 0.021) << c.once;
        for (std::size_t i = 1; i < counter->hit_times.size(); ++i) {
            EXPECT_GE(counter->hit_times[i] - counter->hit_times[i - 1], 2.0 - 0.021);
            EXPECT_LE(counter->hit_times[i] - counter->hit_times[i - 1], 3.0 + 0.021);
        }
        // The frame after Destroy lets the object go before the next case. That case clears the
        // counter first, so nothing from this timer carries over into its counts.
        engine::Destroy(&timer->GetObject());
        Frames(1);
    }

    auto* timer = engine::Object::Create("Timer")->AddComponent<TQ::SC_Timer_Event>();
    timer->once = true;
    Frames(1);
    // Nobody called StartTimer here, so a positive value shows that the timer began by itself
    // within its first frame.
    EXPECT_GT(timer->timer, 0.0f);
    timer->ResetTimer();
    EXPECT_EQ(timer->timer, 0.0f) << "a reset once-timer is stopped";

    // 0.5 s in steps of 0.25 lands exactly on 0, and that completes
    counter->hits = 0;
    timer->time = 0.5f;
    timer->time_random = engine::Vector2(0.0f, 0.0f);
    Bind(timer->end_event, "Hit");
    // The reset left the once-timer stopped, so it has to be started again by hand. With both
    // random bounds at 0 the length is exactly 0.5, and 0.25 is exact in binary, so no rounding
    // remainder can hide the landing on 0.
    timer->StartTimer();
    Frames(2, 0.25);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(SceneUtilitiesTest, Camera_distance_events_fire_once_as_the_camera_crosses_10_m_each_way)
{
    engine::Object* camera = engine::Object::Create("Main Camera");
    camera->AddComponent<engine::Camera>();
    // The camera is tagged before the events component is added, because the check right after
    // AddComponent expects the main camera to have been found already.
    camera->SetTag("MainCamera");
    camera->transform.SetPosition(Vector3(20, 0, 0));
    auto* events = engine::Object::Create("Post")->AddComponent<TQ::SC_Camera_Distance_Events>();
    ASSERT_NE(events->camera_transform.Get(), nullptr) << "the engine's main camera without a rig";
    events->time = 0.1f;
    // The component was first enabled with its default time. Switching it off and on enables it
    // again with 0.1 s in place.
    events->SetEnabled(false);
    events->SetEnabled(true);
    Bind(events->true_events, "Hit");
    Bind(events->false_events, "Miss");
    // from 20 m in to 5 m, a metre a frame of 0.05 s, then out again
    for (float x = 20.0f; x >= 5.0f; x -= 1.0f) {
        // The measuring object stays at the origin, so x is the distance itself. The mode and the
        // limit are left at their defaults.
        camera->transform.SetPosition(Vector3(x, 0, 0));
        Frames(1, 0.05);
    }
    // These 40 frames add 2 s, about twenty checks at 0.1 s each. The count staying at 1 shows
    // that a condition which goes on holding doesn't fire again.
    Frames(40, 0.05);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(counter->misses, 0) << "nothing fires for the first check that is not met";
    // One jump back out past the limit ends the condition. That must fire the false events once
    // and leave the true events' count alone.
    camera->transform.SetPosition(Vector3(30, 0, 0));
    Frames(40, 0.05);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(counter->misses, 1);

    using Mode = TQ::SC_Camera_Distance_Events::EnumMode;
    struct Case
    {
        Mode mode;
        float measured;
        bool holds;
    };
    // The limit is 10 in each row. Less and Greater are strict, so a distance of exactly 10 meets
    // neither, and a mode outside the enum (7) never holds, here with a distance of 3.
    for (const Case& c : {Case{Mode::Less, 10, false}, Case{Mode::Less, 9.9f, true}, Case{Mode::Greater, 10, false},
                          Case{Mode::Greater, 10.1f, true}, Case{Mode::Equals, 10, true},
                          Case{Mode::Not_Equals, 10, false}, Case{static_cast<Mode>(7), 3, false}}) {
        EXPECT_EQ(TQ::SC_Camera_Distance_Events::Holds(c.mode, c.measured, 10.0f), c.holds)
            << static_cast<int>(c.mode) << " " << c.measured;
    }
}

TEST_F(SceneUtilitiesTest, An_events_controller_fires_at_creation_at_its_first_frame_or_only_on_demand)
{
    using Type = TQ::SC_Events_Controller::EnumType;
    // The second count includes the first: an Awake controller stays at 1 after the frame because
    // it doesn't fire again.
    struct Case
    {
        Type type;
        int at_creation;
        int after_a_frame;
    };
    for (const Case& c :
         {Case{Type::Awake, 1, 1}, Case{Type::Start, 0, 1}, Case{Type::Timer, 0, 0}, Case{Type::External, 0, 0}}) {
        counter->hits = 0;
        engine::Object* o = engine::Object::Create("Events");
        TQ::SC_Events_Controller* controller = nullptr;
        {
            // as a template builds it: the fields are there before the object wakes
            const engine::CreationBatch batch;
            controller = o->AddComponent<TQ::SC_Events_Controller>();
            controller->type = c.type;
            // The binding belongs inside the batch. Made after it, the Awake row would already
            // have fired with no calls attached and counted 0.
            Bind(controller->events, "Hit");
        }
        EXPECT_EQ(counter->hits, c.at_creation) << static_cast<int>(c.type);
        Frames(1);
        EXPECT_EQ(counter->hits, c.after_a_frame) << static_cast<int>(c.type);
        // A direct call fires whatever the type is, on top of what has already fired: Awake goes
        // from 1 to 2, Timer and External from 0 to 1.
        controller->InvokeEvents();
        EXPECT_EQ(counter->hits, c.after_a_frame + 1) << static_cast<int>(c.type);
    }
}

TEST_F(SceneUtilitiesTest, A_label_follows_its_target_reads_the_right_way_round_and_takes_the_mans_name)
{
    engine::Object* man = engine::Object::Create("Man");
    man->transform.SetPosition(Vector3(3, 0, 4));
    engine::Object* label_object = engine::Object::Create("Name");
    auto* label = label_object->AddComponent<TQ::SC_Text_Mesh>();
    label->text_mesh = label_object->AddComponent<engine::TextMesh>();
    label->target = man;
    label->target_offset = Vector3(0, 2.1f, 0);
    // The label turns by this static position, so the test needs no camera object. The point has
    // the label's own x and height and lies 10 m behind it on z, which makes the expected forward
    // exactly +z.
    TQ::SC_Camera_Main_Settings::position = Vector3(3, 2.1f, -6);

    TQ::ForwardServices::TextMeshSetText(label_object, "Sheriff");
    Frames(1);
    EXPECT_EQ(label->text_mesh->text, "Sheriff");
    // The expected place is the target's (3, 0, 4) plus the offset (0, 2.1, 0).
    EXPECT_LT(Vector3::Distance(label_object->transform.Position(), Vector3(3, 2.1f, 4)), 1e-4f);
    // the camera looks along the label's forward: the text reads left to right
    const Vector3 forward = label_object->transform.Forward();
    EXPECT_GT(Vector3::Dot(forward, Vector3(0, 0, 1)), 0.999f);

    TQ::ForwardServices::TextMeshActivate(label_object, false);
    EXPECT_FALSE(label_object->ActiveSelf());
    // This call has to work on a label whose object is inactive at that moment, since the service
    // has just switched it off.
    label->Activate(true);
    EXPECT_TRUE(label_object->ActiveSelf());
}

TEST_F(SceneUtilitiesTest, Map_icons_are_made_offline_and_online_only_when_marked)
{
    struct Case
    {
        int icon;
        bool online_flag;
        bool marked_online;
        bool shown;
    };
    // An icon number of 0 or below is never shown, even when marked. For icon 5 the mark matters
    // only when the online flag is set.
    for (const Case& c : {Case{5, false, false, true}, Case{5, true, false, false}, Case{5, true, true, true},
                          Case{0, false, true, false}, Case{-1, false, true, false}}) {
        EXPECT_EQ(TQ::SC_Map_Icon::Shown(c.icon, c.online_flag, c.marked_online), c.shown)
            << c.icon << c.online_flag << c.marked_online;
    }
}

TEST_F(SceneUtilitiesTest, Snapping_world_y_and_local_x_copies_only_the_world_y_angle_and_positions_by_axis)
{
    engine::Object* target = engine::Object::Create("Target");
    target->transform.SetPosition(Vector3(7, 8, 9));
    target->transform.SetEulerAngles(Vector3(30, 50, 0));
    engine::Object* o = engine::Object::Create("Snapped");
    o->transform.SetPosition(Vector3(1, 2, 3));
    o->transform.SetEulerAngles(Vector3(10, 0, 0));
    auto* snap = o->AddComponent<TQ::SC_Transform_Snap>();
    snap->target = target;
    // Only x and z are chosen, so the object ends at (7, 2, 9): the target's 7 and 9 with its own
    // height of 2.
    snap->position_x = snap->position_z = true;
    snap->rotation_y = true;
    snap->local_rotation_x = true;
    Frames(1);
    EXPECT_LT(Vector3::Distance(o->transform.Position(), Vector3(7, 2, 9)), 1e-4f);
    const Vector3 e = o->transform.EulerAngles();
    // Local x is chosen as well, yet the angle stays at the object's own 10 and doesn't become the
    // target's 30. In this combination the world choice decides.
    EXPECT_NEAR(e.x, 10.0f, 0.01f);
    EXPECT_NEAR(e.y, 50.0f, 0.01f);

    // local rotation: each chosen axis takes the named axis of the target, plus the offset
    snap->position_x = snap->position_z = snap->rotation_y = false;
    // The world rotation was switched off just above and local x goes off here, so that the local
    // y choice alone decides the next result.
    snap->local_rotation_x = false;
    snap->local_rotation_y = true;
    snap->target_local_rotation_y = TQ::SC_Transform_Snap::EnumAxis::X;
    snap->local_rotation_offset = Vector3(0, 5, 0);
    Frames(1);
    // The target's x angle of 30 plus the y offset of 5 gives 35. The target's own y angle of 50
    // plays no part.
    EXPECT_NEAR(o->transform.LocalEulerAngles().y, 35.0f, 0.01f);
    EXPECT_NEAR(o->transform.LocalEulerAngles().x, 10.0f, 0.01f) << "the recorded angle on the other axes";
}

TEST_F(SceneUtilitiesTest, A_switch_shows_its_object_while_the_child_count_compares_and_looks_keep_axes_at_0)
{
    engine::Object* shelf = engine::Object::Create("Shelf");
    engine::Object::Create("Bottle", shelf->transform);
    engine::Object::Create("Bottle", shelf->transform);
    engine::Object* sign = engine::Object::Create("Sign");
    auto* rule = engine::Object::Create("Rule")->AddComponent<TQ::SC_Transform_Functions>();
    // AC_edit is the object that gets shown or hidden, and AC_target is the one whose children are
    // counted.
    rule->AC_edit = sign;
    rule->AC_target = shelf;
    rule->AC_child_count = 2;
    using Compare = TQ::SC_Transform_Functions::EnumCompare;
    struct Case
    {
        Compare compare;
        bool shown;
    };
    // Two bottles are compared with a count of 2, so only the equality row shows the sign. Less
    // and Greater are strict, and a value outside the enum (9) hides it.
    for (const Case& c :
         {Case{Compare::EqualsTrue, true}, Case{Compare::NotEqualsFalse, false}, Case{Compare::Less, false},
          Case{Compare::Greater, false}, Case{static_cast<Compare>(9), false}}) {
        rule->AC_compare = c.compare;
        Frames(1);
        EXPECT_EQ(sign->ActiveSelf(), c.shown) << static_cast<int>(c.compare);
    }
    rule->AC_child_count = 3;
    // Two children are fewer than 3, so Less now holds. This fixes the direction of the
    // comparison, child count on the left, and shows that a hidden sign is switched on again.
    rule->AC_compare = Compare::Less;
    Frames(1);
    EXPECT_TRUE(sign->ActiveSelf());

    engine::Object* camera = engine::Object::Create("Main Camera");
    camera->AddComponent<engine::Camera>();
    camera->SetTag("MainCamera");
    camera->transform.SetPosition(Vector3(0, 10, -10));
    engine::Object* board = engine::Object::Create("Board");
    // Only y is kept. The direction away from the camera, (10, -10, 10), also points down, but the
    // board must stay upright with x and z at 0.
    board->AddComponent<TQ::SC_Look_To_Camera>()->axis = Vector3(0, 1, 0);
    board->transform.SetPosition(Vector3(10, 0, 0));
    Frames(1);
    const Vector3 e = board->transform.EulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 0.01f);
    EXPECT_NEAR(e.z, 0.0f, 0.01f);
    // facing away from the camera on the ground: along (10, 0, 10)
    EXPECT_NEAR(e.y, 45.0f, 0.01f);
}

TEST_F(SceneUtilitiesTest, Listed_colliders_are_ignored_by_the_objects_collider)
{
    engine::Object* o = engine::Object::Create("Gate");
    auto* own = o->AddComponent<engine::BoxCollider>();
    auto* post = engine::Object::Create("Post")->AddComponent<engine::BoxCollider>();
    auto* wall = engine::Object::Create("Wall")->AddComponent<engine::BoxCollider>();
    // The empty entry checks that a hole in the list is passed over. The wall is left out of the
    // list as the control, so its pair must go on colliding.
    o->AddComponent<TQ::SC_Ignore_Colliders>()->colliders = {post, nullptr};
    Frames(1);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(own, post));
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(own, wall));
}

} // namespace
