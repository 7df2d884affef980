/*
 * Parses a small HUD scene from JSON, instantiates it and checks that plain fields, a reference by
 * id and a screen rectangle arrive in the live components. A frame runs before the checks, and the
 * draw data built at the end shows the same objects as they are handed on for drawing. The font
 * and the sprite it names do not exist, so the fallbacks are covered too.
 */
#include <gtest/gtest.h>

#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

class ComponentDataTest : public kvtest::UiTest
{
};

TEST_F(ComponentDataTest, A_hud_template_builds_with_its_rectangles_and_references)
{
    const char* json = R"({"objects": [
        {"id": 1, "name": "Hud", "components": [
            {"type": "RectTransform", "id": 2, "fields": {}},
            {"type": "Canvas", "id": 3, "fields": {"sort_order": 4}},
            {"type": "CanvasGroup", "id": 4, "fields": {"alpha": 0.3}}]},
        {"id": 5, "name": "Money", "parent": 1, "components": [
            {"type": "RectTransform", "id": 6, "fields": {
                "anchor_min": {"x": 1, "y": 1}, "anchor_max": {"x": 1, "y": 1},
                "pivot": {"x": 1, "y": 1}, "size_delta": {"x": 200, "y": 40}}},
            {"type": "Text", "id": 7, "fields": {"text": "100$", "font": "NoSuchFont", "font_size": 22}},
            {"type": "Button", "id": 8, "fields": {"target_graphic": 7}},
            {"type": "Image", "id": 9, "fields": {"sprite": "Icons/money", "type": 3, "fill_amount": 0.5}}]}]})";
    // Opened before parsing, so warnings from both parsing and instantiating are counted.
    engine::LogCapture log;
    std::string error;
    const auto parsed = engine::Template::Parse(engine::Json::parse(json), "content/Scenes/Hud.json", &error);
    ASSERT_TRUE(parsed) << error;
    engine::Object* hud = engine::Instantiate(*parsed);
    Frames(1);
    engine::Object* money = hud->transform.Find("Money") ? &hud->transform.Find("Money")->GetObject() : nullptr;
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(hud->GetComponent<engine::Canvas>()->sort_order, 4);
    // The 7 in the data is the id of the Text component, and it has to become a pointer to the
    // Text of this instance.
    EXPECT_EQ(money->GetComponent<engine::Button>()->target_graphic.Get(), money->GetComponent<engine::Text>());
    EXPECT_EQ(money->GetComponent<engine::Image>()->type, engine::Image::Type::Filled);
    const engine::Rect screen = kvtest::ScreenRectOf(*money->GetComponent<engine::RectTransform>());
    // Anchors and pivot sit at the top right of a 1280 x 720 screen, so the corner is 1280 - 200 =
    // 1080 and 720 - 40 = 680, with y growing upward.
    EXPECT_EQ(screen, engine::Rect(1080, 680, 200, 40));
    // a missing font and a missing sprite are warnings naming the file; the defaults stand in
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "content/Scenes/Hud.json"), 2);
    EXPECT_EQ(money->GetComponent<engine::Text>()->font, engine::Font::Default());
    EXPECT_EQ(money->GetComponent<engine::Image>()->sprite, nullptr);
    // drawn in the hud's own list, above the fixture's canvas, at the group's alpha
    const auto& list = engine::UI::BuildDrawData().lists.back();
    EXPECT_STREQ(list.canvas_name, "Hud");
    ASSERT_FALSE(list.vertices.empty());
    // 0.3 * 255 is 76.5, so the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(list.vertices.front().color.a, 0.3 * 255, 1);
}

} // namespace
