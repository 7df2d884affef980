// Text labels and debug lines in a real window (under Xvfb in CTest): where they project, hidden by what stands in
// front of them unless they ask to be drawn over everything.

#include "engine/render/camera.hpp"
#include "engine/render/debug_draw.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "tests/engine/render/window/window_fixture.hpp"

namespace kvtest {
namespace {

using namespace engine;

const Color kBackground(0.1f, 0.1f, 0.12f, 1.0f);
const Color kWall(0.1f, 0.3f, 0.9f, 1.0f);
const Color kLabel(1.0f, 0.9f, 0.0f, 1.0f);
const Color kHiddenLabel(0.0f, 1.0f, 1.0f, 1.0f);
const Color kMagenta(1.0f, 0.0f, 1.0f, 1.0f);

class GlWindow_WorldText : public WindowTest
{
protected:
    // a wall facing the camera: x -1..1, y 1.5..3.5, at z 2
    static void AddWall()
    {
        auto mesh = std::make_shared<Mesh>("Wall");
        mesh->SetVertices({{-1, 1.5f, 2}, {-1, 3.5f, 2}, {1, 3.5f, 2}, {1, 1.5f, 2}});
        const int triangles[] = {0, 1, 2, 0, 2, 3};
        mesh->SetTriangles(triangles);
        auto material = std::make_shared<Material>("Unlit/Color");
        material->SetColor("_Color", kWall);
        Object* wall = Object::Create("Wall");
        wall->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        wall->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }

    static TextMesh* AddLabel(const std::string& name, const std::string& text, const Vector3& position,
                              const Color& color)
    {
        Object* o = Object::Create(name);
        o->transform.SetPosition(position);
        auto* label = o->AddComponent<TextMesh>();
        label->text = text;
        label->font_size = 64;
        label->character_size = 0.12f;
        label->anchor = TextAnchor::MiddleCenter;
        label->color = color;
        return label;
    }

    // the pixels around a point's projection that are near a colour
    static int CountAround(const Picture& shot, const Vector3& world, const Color& color, float tolerance = 0.3f)
    {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world);
        return shot.CountNear(Rect(std::round(p.x) - 4, std::round(p.y) - 4, 9, 9), color, tolerance);
    }

    // the screen rectangle of a renderer's world bounds
    static Rect ScreenRect(const Renderer& renderer)
    {
        const Bounds b = renderer.GetBounds();
        float x0 = 1e9f;
        float y0 = 1e9f;
        float x1 = -1e9f;
        float y1 = -1e9f;
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner(i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y,
                                 i & 4 ? b.Max().z : b.Min().z);
            const Vector3 p = Camera::Main()->WorldToScreenPoint(corner);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
};

TEST_F(GlWindow_WorldText, Labels_and_debug_lines_appear_where_they_project_and_hide_behind_a_wall)
{
    OpenWindow();
    Object* camera_object = Object::Create("Main Camera");
    camera_object->SetTag("MainCamera");
    camera_object->transform.SetPosition({0.0f, 1.0f, -6.0f});
    camera_object->transform.LookAt(Vector3(0.0f, 1.0f, 0.0f));
    auto* camera = camera_object->AddComponent<Camera>();
    camera->clear_flags = CameraClearFlags::SolidColor;
    camera->background_color = kBackground;
    AddWall();
    const TextMesh* label = AddLabel("Name", "KOLVANE", Vector3(0.0f, -0.8f, 0.0f), kLabel);
    const TextMesh* hidden = AddLabel("Hidden Name", "SHERIFF", Vector3(0.0f, 2.5f, 5.0f), kHiddenLabel);
    hidden->GetTransform().SetLocalScale(Vector3(0.5f, 0.5f, 1.0f));
    Debug::DrawLine(Vector3(-3, 0, 0), Vector3(3, 0, 0), Color::red, 10.0f);
    Debug::DrawLine(Vector3(-3, 2.5f, 4), Vector3(3, 2.5f, 4), Color::green, 10.0f);
    Debug::DrawLine(Vector3(-3, 3.2f, 4), Vector3(3, 3.2f, 4), kMagenta, 10.0f, false);

    const Picture shot = RunAndCapture(3, "world_text.png");
    ASSERT_FALSE(shot.Empty());

    // a line in the open, all along its length
    for (const float x : {-2.0f, 0.0f, 2.0f}) {
        EXPECT_GE(CountAround(shot, Vector3(x, 0, 0), Color::red), 3) << "red line at x " << x;
    }
    // behind the wall: seen beside it, hidden where the wall stands in front
    for (const float x : {-2.5f, 2.5f}) {
        EXPECT_GE(CountAround(shot, Vector3(x, 2.5f, 4), Color::green), 3) << "green line at x " << x;
    }
    EXPECT_EQ(CountAround(shot, Vector3(0, 2.5f, 4), Color::green), 0) << "the wall does not hide the line";
    EXPECT_GE(CountAround(shot, Vector3(0, 2.5f, 4), kWall, 0.1f), 40);
    // drawn over everything: seen on the wall
    EXPECT_GE(CountAround(shot, Vector3(0, 3.2f, 4), kMagenta), 3) << "the line without depth test is hidden";

    // the label's glyphs fill a good share of its projected box, in its colour, and nothing of it lies beside it
    const Rect box = ScreenRect(*label);
    EXPECT_GT(box.width, 100.0f);
    const int inked = shot.CountNear(box, kLabel, 0.25f);
    EXPECT_GT(inked, static_cast<int>(box.width * box.height * 0.1f)) << "no label where it projects";
    EXPECT_LT(inked, static_cast<int>(box.width * box.height * 0.9f)) << "a block, not glyphs";
    const Rect beside(box.x + box.width + 10, box.y, box.width, box.height);
    EXPECT_EQ(shot.CountNear(beside, kLabel, 0.25f), 0);
    // the label behind the wall is hidden by it
    const Rect behind = ScreenRect(*hidden);
    EXPECT_EQ(shot.CountNear(behind, kHiddenLabel, 0.3f), 0) << "the wall does not hide the label";
    EXPECT_GT(shot.CountNear(behind, kWall, 0.1f), static_cast<int>(behind.width * behind.height * 0.5f));
}

} // namespace
} // namespace kvtest
