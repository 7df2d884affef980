/*
 * Runs text labels through whole frames against a fake glyph source and checks the meshes, draw
 * records and build counts that come out. The fixture installs the source before a label exists; a
 * frame then asks it for quads in pixels through Build, and the label's mesh holds them scaled and
 * anchored in object units. The source keeps a generation number, a build count and the last
 * request, which the tests read or change to learn when a label is built again.
 */
#include <gtest/gtest.h>

#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/texture.hpp"
#include "tests/engine/render/render_test_support.hpp"

using namespace engine;
using kvtest::MakeCamera;

namespace {

// A glyph source of fixed-size glyphs: every character a 10 x 20 pixel quad, side by side on one line.
class BoxGlyphs final : public TextMeshGlyphSource
{
public:
    static constexpr float kWidth = 10;
    static constexpr float kHeight = 20;

    // Stands for the layout of the glyph texture: a label built under another number has to be
    // built again.
    std::uint64_t generation = 1;
    // Lets "grow" move the layout once only; without it, its second build would raise the
    // generation again and call for yet another.
    bool grown = false;
    // Counts the builds of all labels together, so a test with several labels has to add them up.
    int builds = 0;
    // Holds the most recent request only; with several labels it is that of the last one built.
    TextMeshRequest last;
    std::shared_ptr<Texture2D> texture = std::make_shared<Texture2D>(4, 4);

    std::uint64_t Generation() const override { return generation; }
    void Build(const TextMeshRequest& request, TextMeshGlyphs& out) override
    {
        ++builds;
        last = request;
        // the first build of this text grows the texture: the glyphs built before move
        if (request.text == "grow" && !grown) {
            grown = true;
            ++generation;
        }
        // Read after the possible rise above, so the first build of "grow" already writes 2 into
        // its quads, not 1.
        const auto u = static_cast<float>(generation);
        out.quads.clear();
        for (std::size_t i = 0; i < request.text.size(); ++i) {
            const float x = kWidth * static_cast<float>(i);
            TextMeshQuad q;
            // Corners run bottom left, top left, top right, bottom right. The line hangs below y =
            // 0, so glyph 1 covers x 10 to 20 and y -20 to 0.
            q.corners[0] = {x, -kHeight};
            q.corners[1] = {x, 0};
            q.corners[2] = {x + kWidth, 0};
            q.corners[3] = {x + kWidth, -kHeight};
            // the generation as u: which texture layout a quad was built for
            q.uvs[0] = {u, 1};
            q.uvs[1] = {u, 0};
            q.uvs[2] = {u, 0};
            q.uvs[3] = {u, 1};
            q.color = Color32(request.color);
            out.quads.push_back(q);
        }
        out.width = kWidth * static_cast<float>(request.text.size());
        out.height = request.text.empty() ? 0 : kHeight;
    }
    std::shared_ptr<Texture> GlyphTexture() override { return texture; }
};

// The source is set on the TextMesh class, not on one label, so all labels of a test share it.
// Each test gets a new fixture and with it a source at generation 1 with no builds.
class TextMeshTest : public kvtest::RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        TextMesh::SetGlyphSource(glyphs);
        MakeCamera("Main", Vector3(0, 0, -10));
    }

    // Nothing is built here: the build waits for the next Frames call, so a test can still set
    // other fields without costing a second build.
    TextMesh* MakeLabel(const std::string& text, const Vector3& position = Vector3::zero)
    {
        Object* o = Object::Create("Label");
        o->transform.SetPosition(position);
        auto* label = o->AddComponent<TextMesh>();
        label->text = text;
        return label;
    }

    // The test keeps its own share of the source, to read its counters and to change its
    // generation between frames.
    std::shared_ptr<BoxGlyphs> glyphs = std::make_shared<BoxGlyphs>();
};

// One label goes through all the anchors, so a changed anchor also has to reach the mesh within a
// single frame. MiddleCenter, for example, moves the 2 x 1 block left by 1 and up by 0.5, from (0,
// -1) to (-1, -0.5).
TEST_F(TextMeshTest, The_anchor_puts_that_point_of_the_text_at_the_origin_and_the_size_scales_it)
{
    struct Case
    {
        TextAnchor anchor;
        // the block's corners in the object's space: min x, min y, max x, max y
        Vector4 box;
    };
    // "abcd": 40 x 20 pixels; character size 0.5: 0.05 units a pixel, a block of 2 x 1
    const std::vector<Case> cases = {
        {TextAnchor::UpperLeft, {0, -1, 2, 0}},
        {TextAnchor::UpperCenter, {-1, -1, 1, 0}},
        {TextAnchor::UpperRight, {-2, -1, 0, 0}},
        {TextAnchor::MiddleLeft, {0, -0.5f, 2, 0.5f}},
        {TextAnchor::MiddleCenter, {-1, -0.5f, 1, 0.5f}},
        {TextAnchor::LowerRight, {-2, 0, 0, 1}},
        // a value from data that names no anchor is the upper left
        {static_cast<TextAnchor>(42), {0, -1, 2, 0}},
    };
    TextMesh* label = MakeLabel("abcd");
    label->character_size = 0.5f;
    for (const Case& c : cases) {
        label->anchor = c.anchor;
        Frames(1);
        const Bounds bounds = label->GetMesh()->GetBounds();
        const int anchor = static_cast<int>(c.anchor);
        EXPECT_NEAR(bounds.Min().x, c.box.x, 1e-5f) << "anchor " << anchor;
        EXPECT_NEAR(bounds.Min().y, c.box.y, 1e-5f) << "anchor " << anchor;
        EXPECT_NEAR(bounds.Max().x, c.box.z, 1e-5f) << "anchor " << anchor;
        EXPECT_NEAR(bounds.Max().y, c.box.w, 1e-5f) << "anchor " << anchor;
        // The size does not depend on the anchor: 40 x 0.05 = 2 and 20 x 0.05 = 1 in each case.
        EXPECT_EQ(label->Size(), Vector2(2, 1));
    }
}

TEST_F(TextMeshTest, Its_quads_are_drawn_in_the_transparent_queue_at_the_objects_pose_with_the_glyph_texture)
{
    TextMesh* label = MakeLabel("ab", Vector3(1, 2, 3));
    label->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    label->color = Color(1, 0.8f, 0, 1);
    Frames(1);

    const DrawRecord* draw = LastFrame().FindDraw("Label");
    ASSERT_NE(draw, nullptr) << "the label is in the camera's view";
    EXPECT_EQ(draw->shader, "GUI/Text Shader");
    EXPECT_EQ(draw->render_queue, kQueueTransparent);
    EXPECT_EQ(draw->properties.GetTexture(PropertyToId("_MainTex")), glyphs->texture);
    EXPECT_EQ(draw->local_to_world, label->GetTransform().LocalToWorldMatrix());
    const Mesh& mesh = *label->GetMesh();
    EXPECT_EQ(draw->mesh_id, mesh.Id());
    // Two glyphs of four corners make 8 vertices; two triangles for each make 12 indices.
    EXPECT_EQ(draw->vertex_count, 8);
    EXPECT_EQ(draw->index_count, 12);
    // the second glyph's top-right corner: 20 pixels right, at the top; turned a quarter about y it points to -z
    const Vector3 world = draw->local_to_world.MultiplyPoint(mesh.Vertices()[6]);
    // Vertex 6 is corner 2 of glyph 1. At the default character size a pixel is 0.1 units, so it
    // lies at (2, 0, 0) in the object's space and, once turned, at (1, 2, 3 - 2).
    EXPECT_NEAR((world - Vector3(1, 2, 1)).Magnitude(), 0.0f, 1e-4f);
    for (const Color& c : mesh.Colors()) {
        // The source has rounded the colour to bytes, so both sides are compared as bytes.
        EXPECT_EQ(Color32(c), Color32(label->color));
    }
    EXPECT_EQ(glyphs->last.font_size, TextMesh::kDefaultFontSize);
}

TEST_F(TextMeshTest, It_is_built_again_when_its_text_its_settings_or_the_glyph_generation_change_and_only_then)
{
    TextMesh* label = MakeLabel("Sheriff");
    Frames(3);
    // Three frames with nothing changed cost one build.
    EXPECT_EQ(glyphs->builds, 1);
    label->text = "Deputy";
    Frames(2);
    EXPECT_EQ(glyphs->builds, 2);
    EXPECT_EQ(label->GetMesh()->VertexCount(), 24);
    label->alignment = TextAlignment::Right;
    label->font_size = 40;
    Frames(1);
    // Two settings changed between frames are picked up together, by one build.
    EXPECT_EQ(glyphs->builds, 3);
    EXPECT_EQ(glyphs->last.alignment, TextAlignment::Right);
    EXPECT_EQ(glyphs->last.font_size, 40);
    // A jump from 1 to 7 shows that a different number is enough; it need not be the next one.
    glyphs->generation = 7;
    Frames(2);
    EXPECT_EQ(glyphs->builds, 4);
    label->text.clear();
    Frames(1);
    EXPECT_EQ(LastFrame().FindDraw("Label"), nullptr) << "an empty text draws nothing";
}

TEST_F(TextMeshTest, A_build_that_moves_the_glyphs_builds_the_labels_built_before_it_again_in_the_same_frame)
{
    const TextMesh* first = MakeLabel("abc");
    const TextMesh* second = MakeLabel("grow");
    Frames(1);
    ASSERT_EQ(glyphs->generation, 2u);
    // "abc", "grow" twice (its first build moved the glyphs), "abc" again: all before the frame's draws
    EXPECT_EQ(glyphs->builds, 4);
    for (const TextMesh* label : {first, second}) {
        // The source wrote its generation into u, so a 1 here would betray a quad left from before
        // the move.
        for (const Vector2& uv : label->GetMesh()->UV()) {
            EXPECT_EQ(uv.x, 2.0f) << label->text << ": drawn with quads of the old texture";
        }
    }
    const int builds = glyphs->builds;
    Frames(2);
    EXPECT_EQ(glyphs->builds, builds) << "nothing left to build";
}

TEST_F(TextMeshTest, A_label_is_read_from_data_with_every_field)
{
    const auto json = Json::parse(R"({"objects": [{"id": 1, "name": "Label", "position": {"x": 0, "y": 2, "z": 0},
        "components": [{"type": "TextMesh", "id": 2, "fields": {"text": "Doc", "font": "DejaVuSans-Bold",
            "font_size": 48, "character_size": 0.25, "line_spacing": 1.5, "anchor": 7, "alignment": 1,
            "rich_text": false, "color": {"r": 1, "g": 0, "b": 0, "a": 1}}}]}]})");
    std::string error;
    const auto parsed = Template::Parse(json, "memory", &error);
    ASSERT_TRUE(parsed) << error;
    Object* object = Instantiate(*parsed);
    auto* label = object->GetComponent<TextMesh>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Doc");
    EXPECT_EQ(label->font, "DejaVuSans-Bold");
    EXPECT_EQ(label->font_size, 48);
    EXPECT_FLOAT_EQ(label->character_size, 0.25f);
    EXPECT_FLOAT_EQ(label->line_spacing, 1.5f);
    // Enums are stored as numbers in the data: 7 comes back as LowerCenter and 1, below, as
    // Center.
    EXPECT_EQ(label->anchor, TextAnchor::LowerCenter);
    EXPECT_EQ(label->alignment, TextAlignment::Center);
    EXPECT_FALSE(label->rich_text);
    EXPECT_EQ(label->color, Color::red);
    // The request is filled only when the label is built, so a frame has to run before the source
    // can show which fields reached it.
    Frames(1);
    EXPECT_EQ(glyphs->last.font, "DejaVuSans-Bold");
    EXPECT_FALSE(glyphs->last.rich_text);
    EXPECT_FLOAT_EQ(glyphs->last.line_spacing, 1.5f);
}

TEST_F(TextMeshTest, Without_a_glyph_source_nothing_is_drawn_and_one_warning_says_so)
{
    TextMesh::SetGlyphSource(nullptr);
    LogCapture log;
    MakeLabel("one");
    MakeLabel("two");
    Frames(2);
    EXPECT_EQ(LastFrame().draw_count, 0);
    // Two labels over two frames could warn four times; the warning must come once for all of
    // them.
    EXPECT_EQ(log.Count(LogLevel::Warning, "TextMesh"), 1);
}

} // namespace
