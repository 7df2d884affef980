// The editor displays of the scene registry's places: spawn-area rectangles and town circles, drawn only while the
// debug panel's switch is on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/functions.hpp"
#include "engine/core/object.hpp"
#include "engine/render/debug_draw.hpp"
#include "tests/support/engine_fixture.hpp"
#include "world/sc_area.hpp"
#include "world/sc_spawn.hpp"

namespace {

using engine::Vector3;

// Calls the displays' Update, or the circle function itself, and counts the lines left in the
// engine's debug list, without rendering anything. The switch and the list outlive a test, so
// TearDown resets both; the first test relies on starting with the switch off.
class EditorDisplayTest : public kvtest::EngineTest
{
protected:
    void TearDown() override
    {
        TQ::Functions::editor_displays = false;
        engine::Debug::Clear();
        EngineTest::TearDown();
    }

    static std::vector<engine::DebugLine> Drawn()
    {
        // Copied out, so that a later Clear cannot take the lines away from a test still reading
        // them.
        const auto lines = engine::Debug::Lines();
        return {lines.begin(), lines.end()};
    }
};

TEST_F(EditorDisplayTest, A_spawn_area_draws_its_turned_rectangle_only_while_the_switch_is_on)
{
    engine::Object* o = engine::Object::Create("Area");
    o->transform.SetPosition({10, 0, 0});
    o->transform.SetEulerAngles({0, 90, 0});
    auto* area = o->AddComponent<TQ::SC_Spawn_Area>();
    // Full lengths and not half: 4 along x and 2 along z put the corners 2 and 1 from the centre
    // before turning.
    area->size = {4, 0, 2};
    engine::Debug::Clear();
    area->Update();
    EXPECT_TRUE(Drawn().empty()) << "switched off";

    TQ::Functions::editor_displays = true;
    area->Update();
    const auto lines = Drawn();
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) {
        // turned by 90 degrees, the 4 along x lies along z: every corner is 2 from the centre on z, 1 on x
        EXPECT_NEAR(std::fabs(line.from.x - 10.0f), 1.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(line.from.z), 2.0f, 1e-4f);
        EXPECT_EQ(line.color, engine::Color(1, 0, 0, 1));
    }
}

TEST_F(EditorDisplayTest, A_town_circle_draws_12_segments_on_its_radius)
{
    engine::Object* o = engine::Object::Create("Town");
    // The centre is raised to y 1, so a circle drawn on the ground would miss the radius check.
    o->transform.SetPosition({0, 1, 0});
    auto* circle = o->AddComponent<TQ::SC_Area_Circle>();
    circle->radius = 30;
    TQ::Functions::editor_displays = true;
    engine::Debug::Clear();
    circle->Update();
    const auto lines = Drawn();
    ASSERT_EQ(lines.size(), 12u);
    for (const auto& line : lines) {
        EXPECT_NEAR(Vector3::Distance(line.from, {0, 1, 0}), 30.0f, 1e-3f);
        EXPECT_NEAR(Vector3::Distance(line.to, {0, 1, 0}), 30.0f, 1e-3f);
    }
}

TEST_F(EditorDisplayTest, A_circle_of_fewer_than_4_segments_is_drawn_with_3)
{
    struct Case
    {
        int segments;
        std::size_t lines;
    };
    // Fewer than 3 segments cannot enclose anything, so 0 and 2 are both raised to 3, while 3, 4
    // and 12 are kept as given. The circle function is called directly and draws without the
    // switch being set.
    for (const Case& c : std::vector<Case>{{0, 3}, {2, 3}, {3, 3}, {4, 4}, {12, 12}}) {
        engine::Debug::Clear();
        TQ::Functions::GizmosDrawCircle({}, 5.0f, c.segments);
        EXPECT_EQ(Drawn().size(), c.lines) << c.segments << " segments";
    }
}

} // namespace
