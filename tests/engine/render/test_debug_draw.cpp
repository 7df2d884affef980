/*
 * Checks the debug shapes from the call that makes them to the lines a camera records. Shapes are
 * kept in a shared list, which Debug::Lines shows, and each frame's draw pass hands them to the
 * cameras that draw to the screen and drops those that have run out. The tests cover the geometry,
 * how long a shape lasts, and the limit on the list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.hpp"
#include "engine/render/debug_draw.hpp"
#include "engine/render/render_texture.hpp"
#include "tests/engine/render/render_test_support.hpp"

using namespace engine;
using kvtest::MakeCamera;

namespace {

class DebugDrawTest : public kvtest::RenderTest
{
};

bool Near(const Vector3& a, const Vector3& b)
{
    return (a - b).Magnitude() < 1e-4f;
}

TEST_F(DebugDrawTest, Lines_boxes_and_spheres_are_drawn_as_lines_by_the_cameras_that_draw_to_the_screen)
{
    MakeCamera("Main", Vector3(0, 0, -10));
    // Depth -1 puts this camera before Main, so the lines it leaves out must still be there for
    // the camera after it.
    Camera* mirror = MakeCamera("Mirror", Vector3(0, 0, -10), -1);
    mirror->target_texture = std::make_shared<RenderTexture>(64, 64, 16);

    Debug::DrawLine(Vector3(0, 0, 0), Vector3(1, 2, 3), Color::red, 0.0f, false);
    const Vector3 box_center(1, 2, 3);
    const Quaternion box_rotation = Quaternion::Euler(0, 90, 30);
    Debug::DrawBox(box_center, Vector3(2, 4, 6), box_rotation, Color::green);
    const Vector3 sphere_center(-4, 1, 0);
    Debug::DrawSphere(sphere_center, 2.0f, Color::blue);
    Frames(1);

    EXPECT_TRUE(LastFrame().LinesOf("Mirror").empty()) << "a camera drawing into a texture leaves them out";
    const std::vector<DebugLine> lines = LastFrame().LinesOf("Main");
    // Lines keep the order of the calls, and the indices below rest on that: 0 is the single line,
    // 1 to 12 are the box, and the sphere starts at 13.
    ASSERT_EQ(lines.size(), 1u + 12u + 3u * Debug::kSphereSegments);

    EXPECT_TRUE(Near(lines[0].from, Vector3::zero));
    EXPECT_TRUE(Near(lines[0].to, Vector3(1, 2, 3)));
    EXPECT_EQ(lines[0].color, Color::red);
    EXPECT_FALSE(lines[0].depth_test);

    // the box: twelve edges between its turned corners, four of each of its three lengths
    std::vector<Vector3> corners;
    // DrawBox takes full side lengths, so the size (2, 4, 6) reaches 1, 2 and 3 to either side of
    // the centre. The corners are turned first and moved to the centre afterwards.
    for (const float x : {-1.0f, 1.0f}) {
        for (const float y : {-2.0f, 2.0f}) {
            for (const float z : {-3.0f, 3.0f}) {
                corners.push_back(box_center + box_rotation * Vector3(x, y, z));
            }
        }
    }
    const auto is_corner = [&](const Vector3& p) {
        return std::any_of(corners.begin(), corners.end(), [&](const Vector3& c) { return Near(c, p); });
    };
    std::map<int, int> edges_by_length;
    for (std::size_t i = 1; i <= 12; ++i) {
        EXPECT_TRUE(is_corner(lines[i].from) && is_corner(lines[i].to)) << "edge " << i;
        EXPECT_EQ(lines[i].color, Color::green);
        EXPECT_TRUE(lines[i].depth_test);
        // Lengths are rounded to whole numbers so that float error from the rotation can't split
        // one length over several keys.
        ++edges_by_length[static_cast<int>(std::lround((lines[i].to - lines[i].from).Magnitude()))];
    }
    EXPECT_EQ(edges_by_length, (std::map<int, int>{{2, 4}, {4, 4}, {6, 4}}));

    // the sphere: three closed circles of its radius, each in a plane through the centre along two world axes
    for (int circle = 0; circle < 3; ++circle) {
        Vector3 normal_spread;
        for (int s = 0; s < Debug::kSphereSegments; ++s) {
            const DebugLine& l = lines[13 + static_cast<std::size_t>(circle * Debug::kSphereSegments + s)];
            EXPECT_NEAR((l.from - sphere_center).Magnitude(), 2.0f, 1e-4f);
            EXPECT_NEAR((l.to - sphere_center).Magnitude(), 2.0f, 1e-4f);
            const Vector3 d = l.to - sphere_center;
            // Absolute values are summed because signed offsets would cancel out around a full
            // circle and make every axis look flat.
            normal_spread += Vector3(std::fabs(d.x), std::fabs(d.y), std::fabs(d.z));
        }
        // exactly one axis stays at the centre's coordinate
        const int flat = (normal_spread.x < 1e-3f) + (normal_spread.y < 1e-3f) + (normal_spread.z < 1e-3f);
        EXPECT_EQ(flat, 1) << "circle " << circle;
        const DebugLine& first = lines[13 + static_cast<std::size_t>(circle * Debug::kSphereSegments)];
        const DebugLine& last = lines[13 + static_cast<std::size_t>((circle + 1) * Debug::kSphereSegments - 1)];
        // The end of the last segment has to meet the start of the first; with the circle's index
        // c, its segments run from 13 + c * kSphereSegments.
        EXPECT_TRUE(Near(first.from, last.to)) << "circle " << circle << " is not closed";
    }
}

// Draws one line in its first Update, as game code does.
class DrawsOnce final : public Component
{
    KV_COMPONENT(DrawsOnce, Component)
public:
    float duration = 0;
    bool done = false;
    void Update() override
    {
        // The flag keeps later updates from adding fresh lines, which would hide the moment the
        // first one runs out.
        if (!done) {
            done = true;
            Debug::DrawLine(Vector3::zero, Vector3::up, Color::white, duration);
        }
    }
};

TEST_F(DebugDrawTest, A_shape_lasts_its_duration_of_game_time_and_at_least_one_draw_pass)
{
    struct Case
    {
        float duration;
        int frames_drawn;
    };
    // frames of 0.02 s: drawn at the frame it was made and while the frame's time is before its end
    const std::vector<Case> cases = {{0.0f, 1}, {-1.0f, 1}, {0.05f, 3}, {0.07f, 4}};
    // With 0.05 s the line is drawn at 0, 0.02 and 0.04 s after it was made, so 3 frames; 0.07 s
    // adds the one at 0.06. Zero and negative durations still get their one frame.
    for (const Case& c : cases) {
        // The cases share one test, so the scene and the renderer are cleared by hand, and the
        // camera has to be made again each time.
        Loop::Reset();
        Render::Reset();
        MakeCamera("Main", Vector3(0, 0, -10));
        // Lets game time move on before the line is made, so its end is measured from a running
        // clock and not from zero.
        Frames(2);
        Object::Create("Marker")->AddComponent<DrawsOnce>()->duration = c.duration;
        int drawn = 0;
        for (int frame = 0; frame < 10; ++frame) {
            Frames(1);
            drawn += LastFrame().LinesOf("Main").empty() ? 0 : 1;
        }
        EXPECT_EQ(drawn, c.frames_drawn) << "duration " << c.duration;
        EXPECT_TRUE(Debug::Lines().empty()) << "duration " << c.duration;
    }
}

TEST_F(DebugDrawTest, A_frame_without_a_camera_still_uses_up_the_shapes_of_that_frame)
{
    Debug::DrawLine(Vector3::zero, Vector3::one);
    Frames(1);
    MakeCamera("Main", Vector3(0, 0, -10));
    // The line was made before the first frame, which had no camera, so this second frame must
    // find nothing left to draw.
    Frames(1);
    EXPECT_TRUE(LastFrame().LinesOf("Main").empty());
}

TEST_F(DebugDrawTest, Past_the_limit_new_shapes_are_dropped_with_one_warning_and_the_kept_ones_stay)
{
    LogCapture log;
    for (int i = 0; i < Debug::kMaxLines; ++i) {
        // The long duration doesn't matter for the count, as no frame runs here, but it shows that
        // the reset drops lines with time left.
        Debug::DrawLine(Vector3::zero, Vector3::one, Color::white, 100.0f);
    }
    Debug::DrawLine(Vector3::zero, Vector3::up);
    Debug::DrawBox(Vector3::zero, Vector3::one);
    Debug::DrawSphere(Vector3::zero, 1.0f);
    // All three refused shapes leave the count exactly at the limit, so none of them is added in
    // part.
    EXPECT_EQ(Debug::Lines().size(), static_cast<std::size_t>(Debug::kMaxLines));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Debug:"), 1);
    Render::Reset();
    EXPECT_TRUE(Debug::Lines().empty()) << "a reset forgets every shape";
}

} // namespace
