// The UI's draw data as the window draws it: text through the glyph atlas's coverage, images, masks through the
// stencil and rectangle masks through the scissor, all in screen pixels.

#include <gtest/gtest.h>

#include "engine/app/window_runner.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace engine;

// Turns a small canvas into the overlay batches the window would draw and checks them as data,
// without opening a window. Each test places objects with Rectangle, adds UI components and calls
// Build, which runs one frame, takes the UI's draw data and converts its first list for the
// current screen size. The canvas is made anew in SetUp after the UI, input and screen are reset,
// so tests do not see each other's objects.
class UIOverlay : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        UI::Install();
        UI::Reset();
        Input::Reset();
        Screen::Reset();
        canvas = UI::CreateCanvas("HUD");
    }
    void TearDown() override
    {
        UI::Reset();
        EngineTest::TearDown();
    }

    Object* Rectangle(const char* name, const Rect& r, Transform* parent = nullptr)
    {
        Object* o = UI::CreateObject(name, parent != nullptr ? parent : &canvas->GetObject().transform);
        auto* rect = o->GetComponent<RectTransform>();
        // Anchors and pivot at zero make the position count from the parent's bottom-left corner:
        // a child at (0, 0) of a parent at (10, 10) starts at screen pixel (10, 10).
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({r.width, r.height});
        rect->SetAnchoredPosition({r.x, r.y});
        return o;
    }

    OverlayBuild Build()
    {
        Frames(1);
        const UIDrawData& data = UI::BuildDrawData();
        // ASSERT cannot be used in a function that returns a value, so the check below guards
        // front() and an empty build is returned instead.
        EXPECT_EQ(data.lists.size(), 1u);
        OverlayBuild out;
        if (!data.lists.empty()) {
            WindowRunner::BuildUIOverlay(data.lists.front(), Screen::width, Screen::height, Matrix4x4::identity, out);
        }
        return out;
    }

    Canvas* canvas = nullptr;
};

TEST_F(UIOverlay, Text_samples_the_glyph_atlas_as_coverage_where_its_glyphs_were_inked)
{
    Object* label = Rectangle("Label", Rect(100, 100, 400, 80));
    auto* text = label->AddComponent<Text>();
    text->text = "Kolvane";
    text->font_size = 40;
    const OverlayBuild out = Build();

    // Read only after Build, since drawing the text is what puts its glyphs into the shared atlas.
    const FontAtlas& atlas = FontAtlas::Shared();
    const OverlayBatch* glyphs = nullptr;
    for (const OverlayBatch& b : out.batches) {
        // A single channel marks the atlas's coverage.
        if (b.image.channels == 1) {
            glyphs = &b;
        }
    }
    ASSERT_NE(glyphs, nullptr) << "no batch draws from the glyph atlas";
    EXPECT_EQ(glyphs->image.id, atlas.Id());
    EXPECT_EQ(glyphs->image.version, atlas.Version());
    // The batch points at the atlas's own pixels rather than a copy, so it is good only while the
    // atlas keeps that storage.
    EXPECT_EQ(glyphs->image.pixels, atlas.Pixels().data());
    EXPECT_EQ(glyphs->image.width, atlas.Width());
    EXPECT_EQ(glyphs->image.height, atlas.Height());
    ASSERT_EQ(glyphs->index_count % 6, 0u);
    EXPECT_EQ(glyphs->index_count / 6, 7u) << "one quad per letter";

    // every letter's quad covers inked texels of the atlas, and lies inside the label's rectangle
    for (std::uint32_t q = 0; q < glyphs->index_count / 6; ++q) {
        // The bounds start inside out, so the quad's first vertex replaces both.
        Vector2 uv_min(1, 1);
        Vector2 uv_max(0, 0);
        for (std::uint32_t i = 0; i < 6; ++i) {
            // A batch owns a range of the shared index list: for letter 2 and i = 3 the entry is
            // first_index + 15.
            const OverlayVertex& v = out.vertices[out.indices[glyphs->first_index + q * 6 + i]];
            uv_min = Vector2::Min(uv_min, v.uv);
            uv_max = Vector2::Max(uv_max, v.uv);
            // The label spans x = 100 to 500; one pixel of slack is allowed on each side.
            EXPECT_GE(v.position.x, 99.0f);
            EXPECT_LE(v.position.x, 501.0f);
        }
        int inked = 0;
        // UVs times the atlas size give the quad's texel range.
        for (int y = static_cast<int>(uv_min.y * atlas.Height()); y < static_cast<int>(uv_max.y * atlas.Height());
             ++y) {
            for (int x = static_cast<int>(uv_min.x * atlas.Width()); x < static_cast<int>(uv_max.x * atlas.Width());
                 ++x) {
                // One byte per texel, stored row by row; above 128 the texel is more than half
                // covered.
                inked += atlas.Pixels()[static_cast<std::size_t>(y * atlas.Width() + x)] > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 10) << "letter " << q;
    }
    // screen pixels from the bottom left onto the whole clip space
    const Vector3 origin = out.projection.MultiplyPoint(Vector3::zero);
    // The reset screen is taken to be 1280 x 720, so its far corner must map to (1, 1).
    const Vector3 corner = out.projection.MultiplyPoint(Vector3(1280, 720, 0));
    EXPECT_EQ(Vector2(origin.x, origin.y), Vector2(-1, -1));
    EXPECT_EQ(Vector2(corner.x, corner.y), Vector2(1, 1));
    EXPECT_FALSE(out.depth_test);
}

TEST_F(UIOverlay, A_mask_draws_its_children_inside_a_stencil_push_and_pop_and_a_rect_mask_clips_by_scissor)
{
    Object* round = Rectangle("Minimap", Rect(10, 10, 200, 200));
    round->AddComponent<Image>();
    // Hiding the graphic must not drop the mask: its shape still has to reach the stencil.
    round->AddComponent<Mask>()->show_mask_graphic = false;
    Rectangle("Map", Rect(0, 0, 200, 200), &round->transform)->AddComponent<Image>()->color = Color::red;
    // Made after the minimap so that its row comes last in the batches. The list has no image of
    // its own and adds no batch.
    Object* list = Rectangle("List", Rect(300, 10, 200, 100));
    list->AddComponent<RectMask2D>();
    // The row is 300 high in a list of 100, so it would spill out without the clip.
    Rectangle("Row", Rect(0, 0, 200, 300), &list->transform)->AddComponent<Image>();
    const OverlayBuild out = Build();

    // the mask's own graphic first raises the stencil (drawing nothing), the map draws one level up, the mask lowers
    // it again
    std::size_t push = 0;
    while (push < out.batches.size() && out.batches[push].stencil != OverlayStencil::Push) {
        ++push;
    }
    // The two batches after the push are read next, so both must exist.
    ASSERT_LT(push + 2, out.batches.size());
    EXPECT_EQ(out.batches[push].stencil_level, 0);
    EXPECT_EQ(out.batches[push + 1].stencil, OverlayStencil::Draw);
    EXPECT_EQ(out.batches[push + 1].stencil_level, 1) << "the map draws inside the mask";
    EXPECT_EQ(out.batches[push + 2].stencil, OverlayStencil::Pop);
    EXPECT_EQ(out.batches[push + 2].stencil_level, 0);
    const OverlayBatch& row = out.batches.back();
    // Back at level zero, the row is not affected by the mask drawn before it.
    EXPECT_EQ(row.stencil_level, 0);
    EXPECT_TRUE(row.clip);
    // The clip is the list's rectangle in screen pixels, not the row's larger one.
    EXPECT_EQ(row.clip_rect, Rect(300, 10, 200, 100));
    EXPECT_EQ(row.image.id, 0u) << "an image without a sprite draws plain white times its colour";
}

} // namespace
