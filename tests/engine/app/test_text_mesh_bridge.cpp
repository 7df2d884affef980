/*
 * Checks how text labels become drawn meshes. A test makes labels, runs frames so the bridge fills
 * their meshes, then compares vertices, texture coordinates and colours with the shared font atlas
 * that the draw call samples. The recording backend keeps the last frame's draws, so a draw can be
 * looked up by its object's name. Rendering, the bridge and a camera have to be in place before
 * the first frame runs, and the mesh is read after it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/text_mesh_bridge.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/font.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

// The base fixture comes up first and goes down first, so the scene objects are made after
// rendering is installed and the renderer is reset last. The camera stands ten units back on z,
// while labels stay at the origin.
class TextMeshBridgeTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Render::Install();
        Render::Reset();
        InstallTextMeshBridge();
        Object* camera = Object::Create("Main");
        camera->transform.SetPosition(Vector3(0, 0, -10));
        camera->AddComponent<Camera>();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Render::Reset();
    }

    // The object's name matters: the tests look for the draw "Label" and for a warning that
    // mentions 'Label'. The mesh is to be read only after a frame has run with the new text and
    // size.
    static TextMesh* MakeLabel(const std::string& text, int font_size)
    {
        auto* label = Object::Create("Label")->AddComponent<TextMesh>();
        label->text = text;
        label->font_size = font_size;
        return label;
    }

    // x extent of quads [first, first + count) of a mesh
    static std::pair<float, float> Extent(const Mesh& mesh, int first, int count)
    {
        // A quad owns four vertices in a row, so first 2 and count 4 cover vertices 8 to 23. With
        // a count of 0 the loop is skipped and the reversed bounds 1e9 and -1e9 come back.
        float low = 1e9f;
        float high = -1e9f;
        for (int v = first * 4; v < (first + count) * 4; ++v) {
            low = std::min(low, mesh.Vertices()[static_cast<std::size_t>(v)].x);
            high = std::max(high, mesh.Vertices()[static_cast<std::size_t>(v)].x);
        }
        return {low, high};
    }
};

TEST_F(TextMeshBridgeTest, Each_glyph_is_a_quad_of_its_atlas_size_that_samples_its_inked_pixels)
{
    TextMesh* label = MakeLabel("Hi", 40);
    label->color = Color(1, 1, 0, 1);
    Frames(1);

    const Mesh& mesh = *label->GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 8);
    const DrawRecord* draw = Graphics::Recording()->LastFrame().FindDraw("Label");
    ASSERT_NE(draw, nullptr);
    // The property holds a general texture, so the cast yields null if something other than a
    // Texture2D is bound.
    const auto texture = std::dynamic_pointer_cast<Texture2D>(draw->properties.GetTexture(PropertyToId("_MainTex")));
    ASSERT_NE(texture, nullptr);
    FontAtlas& atlas = FontAtlas::Shared();
    EXPECT_EQ(texture->Width(), atlas.Width());
    EXPECT_EQ(texture->Height(), atlas.Height());

    const std::vector<Vector3>& v = mesh.Vertices();
    const std::u32string codes = U"Hi";
    for (int i = 0; i < 2; ++i) {
        // Asks the atlas for the same font, character and size as the label used, so its rectangle
        // can be held against the quad built from it.
        const FontAtlas::Glyph g = atlas.Get(*Font::Default(), codes[static_cast<std::size_t>(i)], 40);
        ASSERT_TRUE(g.drawable);
        const auto at = static_cast<std::size_t>(4 * i);
        // one atlas pixel is a tenth of a unit at character size 1
        EXPECT_NEAR(v[at + 2].x - v[at].x, g.width * 0.1f, 1e-4f) << "glyph " << i;
        EXPECT_NEAR(v[at + 1].y - v[at].y, g.height * 0.1f, 1e-4f) << "glyph " << i;
        // Corner 1 lies above corner 0 and carries u0 and v0, so v0 is the top of the glyph and v
        // grows downwards in the atlas.
        EXPECT_NEAR(mesh.UV()[at + 1].x, g.u0, 1e-6f);
        EXPECT_NEAR(mesh.UV()[at + 1].y, g.v0, 1e-6f);
        // the texture holds the glyph's ink where the quad samples it
        const int x0 = static_cast<int>(g.u0 * static_cast<float>(texture->Width()));
        const int x1 = static_cast<int>(g.u1 * static_cast<float>(texture->Width()));
        const int y0 = static_cast<int>(g.v0 * static_cast<float>(texture->Height()));
        const int y1 = static_cast<int>(g.v1 * static_cast<float>(texture->Height()));
        int inked = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                inked += texture->GetPixel(x, y).a > 0.5f ? 1 : 0;
            }
        }
        // At least a fifth of the rectangle must be ink: a 10 by 30 glyph needs more than 60 such
        // pixels. A quad that samples an empty part of the atlas counts 0 and fails.
        EXPECT_GT(inked, (x1 - x0) * (y1 - y0) / 5) << "glyph " << i;
    }
    // the 'i' follows the 'H'; both hang below the block's top edge, at the object's origin
    EXPECT_GT(v[4].x, v[2].x);
    EXPECT_LT(v[1].y, 0.0f);
    EXPECT_GT(v[1].y, -0.5f * label->Size().y);
    // One line of text makes a block one line high. The tolerance of 0.05 units is half an atlas
    // pixel.
    EXPECT_NEAR(label->Size().y, Font::Default()->LineHeight(40) * 0.1f, 0.05f);
    for (const Color& c : mesh.Colors()) {
        EXPECT_EQ(Color32(c), Color32(label->color));
    }
}

TEST_F(TextMeshBridgeTest, Lines_line_up_on_the_left_the_centre_or_the_right_within_the_block)
{
    struct Case
    {
        TextAlignment alignment;
        // 0 left edges, 1 centres, 2 right edges of the lines agree
        int edge;
    };
    const std::vector<Case> cases = {{TextAlignment::Left, 0}, {TextAlignment::Center, 1}, {TextAlignment::Right, 2}};
    // One label serves the three cases, so a change of alignment alone must rebuild the mesh by
    // the next frame.
    TextMesh* label = MakeLabel("ii\nWWWW", 40);
    for (const Case& c : cases) {
        label->alignment = c.alignment;
        Frames(1);
        const Mesh& mesh = *label->GetMesh();
        // Six letters make 24 vertices; the line break adds no quad. Quads follow the order of the
        // text, so 0 and 1 are "ii" and 2 to 5 are "WWWW".
        ASSERT_EQ(mesh.VertexCount(), 24);
        const auto [short_left, short_right] = Extent(mesh, 0, 2);
        const auto [long_left, long_right] = Extent(mesh, 2, 4);
        const float short_at = c.edge == 0 ? short_left : c.edge == 1 ? (short_left + short_right) / 2 : short_right;
        const float long_at = c.edge == 0 ? long_left : c.edge == 1 ? (long_left + long_right) / 2 : long_right;
        // the ink of 'i' and 'W' starts a few pixels apart from their pens
        EXPECT_NEAR(short_at, long_at, 0.6f) << "alignment " << static_cast<int>(c.alignment);
        // the block starts at the object's origin (upper left anchor)
        EXPECT_GT(long_left, -0.3f);
        // The slack of 0.3 units on either side equals three atlas pixels, for ink that reaches a
        // little past the measured block.
        EXPECT_LT(long_right, label->Size().x + 0.3f);
    }
}

TEST_F(TextMeshBridgeTest, Colour_tags_colour_their_glyphs_and_an_unknown_font_is_one_warning_and_the_default_font)
{
    LogCapture log;
    TextMesh* label = MakeLabel("<color=red>A</color>B", 30);
    label->font = "NoSuchFont";
    TextMesh* other = MakeLabel("C", 30);
    other->font = "NoSuchFont";
    // Two labels over two frames give four chances to warn. A count of 1 shows that the warning
    // repeats neither per frame nor per label.
    Frames(2);
    const Mesh& mesh = *label->GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 8) << "the tags are not drawn";
    // Vertex 0 belongs to A and vertex 4 to B, so the second check shows that the closing tag
    // brings back the label's own colour.
    EXPECT_EQ(Color32(mesh.Colors()[0]), Color32(Color::red));
    EXPECT_EQ(Color32(mesh.Colors()[4]), Color32(Color::white));
    EXPECT_EQ(log.Count(LogLevel::Warning, "NoSuchFont"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "TextMesh on 'Label'"), 1);
    EXPECT_EQ(other->GetMesh()->VertexCount(), 4);
}

} // namespace
