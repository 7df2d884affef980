// World markers: made from the factory's templates by index, their icon hidden near the camera rig, following
// their target and dying with it, turning toward the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "player_ui/markers_3d.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_camera_main_settings.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Vector3;
using TQ::Markers_3D;
using TQ::SC_3D_Marker;

// Sets up a camera rig and a marker factory with one usable template, at index 1.
class MarkersTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // markers are copied from their templates by their registered types
        TQ::RegisterHudExtrasComponents();
        rig = engine::Object::Create("Camera Rig");
        rig->AddComponent<TQ::SC_Camera>();
        engine::Object* factory = engine::Object::Create("Markers");
        Markers_3D* markers = factory->AddComponent<Markers_3D>();
        // template 1: a marker with its icon, waiting inactive in the scene
        engine::Object* prefab = engine::Object::Create("Marker_Mission");
        prefab->AddComponent<SC_3D_Marker>()->hide_distance = 3.0f;
        engine::Object::Create(SC_3D_Marker::kIconName, prefab->transform);
        prefab->SetActive(false);
        // Index 0 is deliberately empty, so 1 is the only index that makes a marker and 2 is the
        // first one past the end.
        markers->prefabs = {nullptr, prefab};
        SetCamera(Vector3(0, 0, -10));
    }
    void TearDown() override
    {
        // The camera position is static and would otherwise carry over into the next test.
        TQ::SC_Camera_Main_Settings::position = Vector3::zero;
        EngineTest::TearDown();
    }

    // the rig and its main camera stand together here
    void SetCamera(const Vector3& at)
    {
        // The rig's transform and the static camera position are separate values. Moving only one
        // would let hiding and turning work from different places.
        rig->transform.SetPosition(at);
        TQ::SC_Camera_Main_Settings::position = at;
    }
    static bool IconShown(const SC_3D_Marker& marker) { return marker.icon.Get()->ActiveSelf(); }

    engine::Object* rig = nullptr;
};

TEST_F(MarkersTest, The_icon_hides_within_the_hide_distance_given_or_else_the_templates)
{
    struct Case
    {
        float given;
        float camera_distance;
        bool shown;
    };
    // A given distance of 0 falls back to the template's 3, so the icon is hidden at 2.5 and shown
    // at 3.5. A given 5 replaces it: 4.5 is hidden although it lies beyond 3, and 5.5 is shown.
    for (const Case c :
         {Case{0.0f, 2.5f, false}, Case{0.0f, 3.5f, true}, Case{5.0f, 4.5f, false}, Case{5.0f, 5.5f, true}}) {
        SC_3D_Marker* marker = Markers_3D::Create(1, Vector3(0, 0, 0), c.given);
        ASSERT_NE(marker, nullptr);
        // The marker stands at the origin, so the camera's offset along z is exactly the distance
        // under test.
        SetCamera(Vector3(0, 0, -c.camera_distance));
        Frames(1);
        EXPECT_EQ(IconShown(*marker), c.shown) << c.given << " " << c.camera_distance;
        // Removed in each round, so that the factory's list can be checked for being empty after
        // the loop.
        Markers_3D::Destroy(marker);
        Frames(1);
    }
    EXPECT_TRUE(Markers_3D::Instance->markers.empty());
}

TEST_F(MarkersTest, An_index_outside_the_table_makes_nothing_with_one_warning_and_index_0_makes_nothing)
{
    engine::LogCapture log;
    EXPECT_EQ(Markers_3D::Create(0, 0.0f), nullptr);
    // A negative index is treated like 0, as a request for no marker, and is not warned about;
    // only an index past the end is.
    EXPECT_EQ(Markers_3D::Create(-2, 0.0f), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(Markers_3D::Create(2, 0.0f), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(Markers_3D::Instance->markers.empty());
}

TEST_F(MarkersTest, A_marker_follows_its_target_hides_while_the_target_is_hidden_and_dies_with_it)
{
    engine::Object* man = engine::Object::Create("Man");
    man->transform.SetPosition(Vector3(10, 0, 10));
    SC_3D_Marker* marker = Markers_3D::Create(1, man, Vector3(0, 2.2f, 0), 0.0f);
    ASSERT_NE(marker, nullptr);
    // The camera is still at (0, 0, -10) from SetUp, about 22 units from the marker, far outside
    // the hide distance of 3.
    Frames(1);
    EXPECT_TRUE(IconShown(*marker));
    // The target moves and is hidden before the same frame, which shows that a marker keeps
    // following a hidden target: it must end at (20, 2.2, 10), the target plus the offset.
    man->transform.SetPosition(Vector3(20, 0, 10));
    man->SetActive(false);
    Frames(1);
    EXPECT_FALSE(IconShown(*marker));
    EXPECT_LT(Vector3::Distance(marker->GetTransform().Position(), Vector3(20, 2.2f, 10)), 1e-4f);

    // A Ref reads as null once its marker is destroyed, whereas the raw pointer would be left
    // dangling.
    const engine::Ref<SC_3D_Marker> watched(marker);
    engine::Destroy(man);
    Frames(2);
    EXPECT_EQ(watched.Get(), nullptr);
    // the marker that destroyed itself has left the factory's list
    EXPECT_TRUE(Markers_3D::Instance->markers.empty());
}

TEST_F(MarkersTest, A_marker_turned_only_about_the_vertical_axis_faces_away_from_the_camera_upright)
{
    SC_3D_Marker* marker = Markers_3D::Create(1, Vector3(10, 0, 0), 0.0f);
    ASSERT_NE(marker, nullptr);
    // The axis works as a mask on the Euler angles: only the turn about y is kept, and x and z
    // stay 0.
    marker->rotate_axis = Vector3(0, 1, 0);
    // the camera low and to the left: a full turn would tilt the marker
    SetCamera(Vector3(0, -5, 0));
    Frames(1);
    const Vector3 euler = marker->GetTransform().EulerAngles();
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
    // Seen from above, the direction from the camera at x = 0 to the marker at x = 10 is +x, which
    // is a yaw of 90 degrees.
    EXPECT_NEAR(euler.y, 90.0f, 1e-2f);

    marker->rotate_axis = Vector3(1, 1, 1);
    Frames(1);
    // With all axes free the marker tilts by atan(5 / 10), about 27 degrees. DeltaAngle is used
    // because the same tilt may be reported as about 333.
    EXPECT_GT(std::fabs(engine::Mathf::DeltaAngle(marker->GetTransform().EulerAngles().x, 0.0f)), 10.0f);
}

} // namespace
