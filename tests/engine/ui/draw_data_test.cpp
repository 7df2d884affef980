/*
 * Checks UI drawing at two levels. The ImageGeometry tests call the mesh builders directly and
 * judge the result by covered area, positions and texture coordinates. The DrawDataTest cases
 * build canvases with images, masks and text, run a frame and then read the lists from
 * BuildDrawData: their order, commands, stencil levels, clipping and vertex colours. In both,
 * counts of indices stand for quads, at six indices a quad.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/font.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Image;
using engine::Rect;
using engine::UIDrawCommand;
using engine::UIMaskOp;
using engine::VertexHelper;

// Sums half the absolute cross product over the triangles, so the winding does not matter.
// Overlapping triangles count twice, which lets a fill that covers the same place again show up as
// too large an area.
float Area(const VertexHelper& vh)
{
    float area = 0;
    for (std::size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
        const auto& a = vh.vertices[vh.indices[i]].position;
        const auto& b = vh.vertices[vh.indices[i + 1]].position;
        const auto& c = vh.vertices[vh.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST(ImageGeometry, Filled_images_cover_the_share_their_fill_sweeps)
{
    using M = Image::FillMethod;
    struct Case
    {
        M method;
        int origin;
        float amount;
        // share of the square covered: linear fills by amount, radial ones by the swept angle
        float covered;
    };
    const float deg = engine::Mathf::Deg2Rad;
    // In the 252 degree case, 0.625 is the five eighths up to the corner at 225 degrees. The sweep
    // ends 18 degrees short of the bottom edge's middle, which leaves 1 / tan(72) = 0.325 of the
    // next eighth uncovered, so the share is 0.625 + 0.125 * 0.675 = 0.709.
    const std::vector<Case> cases = {
        {M::Horizontal, 0, 0.3f, 0.3f},
        {M::Vertical, 1, 0.6f, 0.6f},
        {M::Radial90, 0, 0.5f, 0.5f},
        // 22.5 degrees from the corner
        {M::Radial90, 2, 0.25f, 0.5f * std::tan(22.5f * deg)},
        {M::Radial180, 0, 0.5f, 0.5f},
        {M::Radial360, 0, 0.125f, 0.125f},
        // from the left edge, 252 degrees clockwise: three eighths, then a sliver toward the bottom
        {M::Radial360, 3, 0.7f, 0.625f + 0.125f * (1 - 1 / std::tan(72 * deg))},
        {M::Radial360, 0, 1.0f, 1.0f},
        {M::Radial360, 0, 0.0f, 0.0f},
    };
    // The sides of 100 turn a share into an area by a factor of 10000, and the uneven offset
    // exposes a fill that ignores the rectangle's position.
    const Rect rect(10, 20, 100, 100);
    for (const Case& c : cases) {
        VertexHelper vh;
        engine::ImageGeometry::Filled(vh, rect, Rect(0, 0, 1, 1), c.method, c.origin, c.amount, true,
                                      engine::Color32(255, 255, 255, 255));
        EXPECT_NEAR(Area(vh), 10000 * c.covered, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
        // The area alone would not notice a shape that sticks out of the rectangle, so the x
        // positions are held to its sides. An amount of 0 may leave nothing to loop over.
        for (const auto& v : vh.vertices) {
            EXPECT_GE(v.position.x, 10 - 1e-3);
            EXPECT_LE(v.position.x, 110 + 1e-3);
            // texture coordinates follow the position
            EXPECT_NEAR(v.uv.x, (v.position.x - 10) / 100, 1e-4);
        }
    }
}

TEST(ImageGeometry, A_horizontal_fill_from_the_right_keeps_the_right_edge)
{
    VertexHelper vh;
    engine::ImageGeometry::Filled(vh, Rect(0, 0, 200, 10), Rect(0, 0, 1, 1), Image::FillMethod::Horizontal,
                                  static_cast<int>(Image::OriginHorizontal::Right), 0.25f, true, {});
    float min_x = 1e9f;
    for (const auto& v : vh.vertices) {
        min_x = std::min(min_x, v.position.x);
    }
    // A quarter of 200 is 50 units, so a fill that keeps the right edge spans 150 to 200. With no
    // vertices min_x would stay at 1e9 and fail here too.
    EXPECT_NEAR(min_x, 150, 1e-3);
}

TEST(ImageGeometry, Sliced_images_keep_their_border_and_stretch_the_centre)
{
    VertexHelper vh;
    // 10-unit borders of a 0..1 sprite whose border is a tenth of it
    engine::ImageGeometry::Sliced(vh, Rect(0, 0, 300, 60), Rect(0, 0, 1, 1), {10, 10, 10, 10}, {0.1f, 0.1f, 0.1f, 0.1f},
                                  true, {});
    // Three columns by three rows make nine quads.
    EXPECT_EQ(vh.indices.size(), 9u * 6);
    EXPECT_NEAR(Area(vh), 300 * 60, 1e-2);
    // Records that the inner corner at (10, 10) exists; otherwise the coordinate checks in the
    // loop could pass without having run.
    bool corner_seen = false;
    for (const auto& v : vh.vertices) {
        if (std::abs(v.position.x - 10) < 1e-4 && std::abs(v.position.y - 10) < 1e-4) {
            corner_seen = true;
            EXPECT_NEAR(v.uv.x, 0.1f, 1e-5);
            EXPECT_NEAR(v.uv.y, 0.1f, 1e-5);
        }
    }
    EXPECT_TRUE(corner_seen);
    VertexHelper hollow;
    engine::ImageGeometry::Sliced(hollow, Rect(0, 0, 300, 60), Rect(0, 0, 1, 1), {10, 10, 10, 10},
                                  {0.1f, 0.1f, 0.1f, 0.1f}, false, {});
    // Without the centre, (300 - 20) * (60 - 20) = 11200 of the 18000 is missing, which leaves
    // 6800.
    EXPECT_NEAR(Area(hollow), 300 * 60 - 280 * 40, 1e-2);
    // a rectangle smaller than its borders shrinks them
    VertexHelper small;
    engine::ImageGeometry::Sliced(small, Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), {10, 10, 10, 10},
                                  {0.1f, 0.1f, 0.1f, 0.1f}, true, {});
    // Two borders of 10 do not fit into a side of 10. Unshrunk they would cross over, and the
    // overlapping parts would push the summed area above 100.
    EXPECT_NEAR(Area(small), 100, 1e-3);
}

TEST(ImageGeometry, Preserve_aspect_fits_the_sprite_inside_by_the_pivot)
{
    const Rect fitted = engine::ImageGeometry::PreserveAspect(Rect(0, 0, 200, 100), {50, 50}, {0, 0.5f});
    // A square sprite is limited by the height of 100, and the pivot's x of 0 puts the 100 units
    // of spare width on the right.
    EXPECT_EQ(fitted, Rect(0, 0, 100, 100));
    const Rect tall = engine::ImageGeometry::PreserveAspect(Rect(0, 0, 100, 200), {100, 50}, {0.5f, 1});
    // Here the width limits the size to 100 x 50. The spare height is 150, and the pivot's y of 1
    // places the whole of it below the sprite.
    EXPECT_EQ(tall, Rect(0, 150, 100, 50));
}

class DrawDataTest : public kvtest::UiTest
{
protected:
    const engine::UIDrawList& ListOf(const engine::UIDrawData& data, const char* name)
    {
        for (const auto& l : data.lists) {
            if (std::string(l.canvas_name) == name) {
                return l;
            }
        }
        ADD_FAILURE() << "no canvas " << name;
        return data.lists.front();
    }
};

TEST_F(DrawDataTest, Images_draw_in_screen_pixels_tinted_by_their_canvas_groups)
{
    Image* image = ImageAt("panel", {100, 50}, {200, 100});
    image->color = engine::Color(1, 0, 0, 1);
    auto* group = canvas->GetObject().AddComponent<engine::CanvasGroup>();
    group->alpha = 0.5f;
    Frames(1);
    const auto& data = engine::UI::BuildDrawData();
    ASSERT_EQ(data.lists.size(), 1u);
    const auto& list = data.lists[0];
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].texture.IsNone());
    EXPECT_EQ(list.commands[0].index_count, 6u);
    float x0 = 1e9f;
    float y1 = -1e9f;
    for (const auto& v : list.vertices) {
        x0 = std::min(x0, v.position.x);
        y1 = std::max(y1, v.position.y);
        // The group sits on the canvas object and still reaches the image below it: an alpha of 1
        // * 0.5 gives 127.5, rounded to 128.
        EXPECT_EQ(v.color, engine::Color32(255, 0, 0, 128));
    }
    EXPECT_NEAR(x0, 100, 1e-3);
    // ImageAt's position is the corner with the smallest x and y, so the top is at 50 + 100 = 150.
    EXPECT_NEAR(y1, 150, 1e-3);
}

TEST_F(DrawDataTest, Canvases_draw_in_sort_order_and_hidden_objects_draw_nothing)
{
    // Top is created before Bottom, so creation order alone could not give the expected result.
    // The fixture's own canvas sorts between -5 and 10.
    engine::Canvas* top = engine::UI::CreateCanvas("Top", 10);
    engine::Canvas* bottom = engine::UI::CreateCanvas("Bottom", -5);
    ImageAt("a", {0, 0}, {10, 10}, top->GetComponent<engine::RectTransform>());
    ImageAt("b", {0, 0}, {10, 10}, bottom->GetComponent<engine::RectTransform>());
    Image* hidden = ImageAt("c", {0, 0}, {10, 10});
    hidden->GetObject().SetActive(false);
    Frames(1);
    const auto& data = engine::UI::BuildDrawData();
    ASSERT_EQ(data.lists.size(), 3u);
    EXPECT_STREQ(data.lists[0].canvas_name, "Bottom");
    EXPECT_STREQ(data.lists[1].canvas_name, "Canvas");
    EXPECT_STREQ(data.lists[2].canvas_name, "Top");
    // A canvas with nothing visible keeps its list, but without commands.
    EXPECT_TRUE(data.lists[1].commands.empty());
}

TEST_F(DrawDataTest, A_mask_writes_the_stencil_around_its_children_and_clips_them)
{
    Image* window = ImageAt("window", {100, 100}, {100, 100});
    auto* mask = window->GetObject().AddComponent<engine::Mask>();
    mask->show_mask_graphic = false;
    Image* inside = ImageAt("inside", {10, 10}, {50, 50}, window->GetComponent<engine::RectTransform>());
    inside->color = engine::Color::green;
    Frames(1);
    const auto& list = engine::UI::BuildDrawData().lists.at(0);
    std::vector<UIMaskOp> ops;
    for (const UIDrawCommand& c : list.commands) {
        ops.push_back(c.op);
    }
    // the hidden mask graphic draws at zero alpha, then pushes, the child draws inside, then the pop
    ASSERT_EQ(ops, (std::vector<UIMaskOp>{UIMaskOp::Draw, UIMaskOp::PushMask, UIMaskOp::Draw, UIMaskOp::PopMask}));
    // first_index points into the index list, whose entry then picks the vertex, so this reads the
    // colour of the first command's first corner.
    EXPECT_EQ(list.vertices[list.indices[list.commands[0].first_index]].color.a, 0);
    // The push carries the level outside the mask, while the child and the pop carry the level
    // inside it. Nested masks depend on this count going up and down in step.
    EXPECT_EQ(list.commands[1].stencil_level, 0);
    EXPECT_EQ(list.commands[2].stencil_level, 1);
    EXPECT_TRUE(list.commands[2].clip_enabled);
    // The clip is the window's rectangle in screen pixels, not relative to the canvas or the
    // child.
    EXPECT_EQ(list.commands[2].clip_rect, Rect(100, 100, 100, 100));
    EXPECT_EQ(list.commands[3].stencil_level, 1);
}

TEST_F(DrawDataTest, A_rect_mask_culls_children_wholly_outside_it)
{
    Image* view = ImageAt("view", {100, 100}, {100, 100});
    view->GetObject().AddComponent<engine::RectMask2D>();
    ImageAt("inside", {0, 0}, {50, 50}, view->GetComponent<engine::RectTransform>());
    ImageAt("outside", {500, 0}, {50, 50}, view->GetComponent<engine::RectTransform>());
    Frames(1);
    const auto& list = engine::UI::BuildDrawData().lists.at(0);
    std::size_t drawn = 0;
    for (const auto& c : list.commands) {
        // Counts quads and not commands, because one command can hold several quads. The two
        // expected are the view's own image and the inside child; the outside one starts 500 units
        // along in a view 100 wide.
        drawn += c.index_count / 6;
    }
    EXPECT_EQ(drawn, 2u);
}

TEST_F(DrawDataTest, Texts_draw_glyph_quads_from_the_atlas_and_an_outline_adds_four_copies)
{
    engine::RectTransform* rect = MakeRect("label", {0, 0}, {300, 300}, {400, 60});
    auto* text = rect->GetObject().AddComponent<engine::Text>();
    // The Cyrillic letters take two bytes each in UTF-8, so the count of five below also shows
    // that the text is split by characters. The colour tags themselves draw nothing.
    text->text = "Жук <color=yellow>ok</color>";
    text->font_size = 24;
    Frames(1);
    const auto& list = engine::UI::BuildDrawData().lists.at(0);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].font_atlas, &engine::FontAtlas::Shared());
    // five visible characters, one quad each (the blank draws nothing)
    EXPECT_EQ(list.commands[0].index_count, 5u * 6);
    const auto& atlas = engine::FontAtlas::Shared();
    // One coverage value per pixel. The loop then counts the well-covered ones, so an atlas that
    // was never filled with glyphs fails.
    EXPECT_EQ(atlas.Pixels().size(), static_cast<std::size_t>(atlas.Width() * atlas.Height()));
    std::size_t covered = 0;
    for (const auto p : atlas.Pixels()) {
        covered += p > 128 ? 1 : 0;
    }
    EXPECT_GT(covered, 100u);
    // the yellow part comes in its own colour
    EXPECT_EQ(list.vertices.back().color, engine::Color32(255, 255, 0, 255));

    rect->GetObject().AddComponent<engine::Outline>();
    const auto& outlined = engine::UI::BuildDrawData().lists.at(0);
    // The original and four copies of five glyph quads make 5 * 5 * 6 = 150 indices, still in one
    // command. No frame runs in between: BuildDrawData itself picks up the new component.
    EXPECT_EQ(outlined.commands.at(0).index_count, 5u * 5 * 6);
}

} // namespace
