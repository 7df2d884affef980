// The game's drawing in a real window (under Xvfb in CTest): the world with its men, particle and HUD, the
// resolution factor, render textures through image effects, every shader variant compiling, and a broken shader.

#include <fstream>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/loop.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl_backend.hpp"
#include "engine/render/gl_window.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/shader.hpp"
#include "tests/engine/render/window/gl_world_scene.hpp"
#include "tests/engine/render/window/window_fixture.hpp"

namespace kvtest {
namespace {

using namespace engine;
namespace ws = world_scene;

// Draws scenes in a real window, reads the result back as a picture and compares chosen pixels
// with what the scene should show there. World positions go through the camera's
// WorldToScreenPoint to find the pixel to look at, while HUD positions come straight from the
// scene's rectangles; both count from the bottom-left corner. Lit surfaces are judged by how their
// channels or luminance compare, flat colours by a tolerance. The last test opens its own window
// and backend, because it needs a different shader folder, and so also sizes and tears them down
// itself.
float Luminance(const Color& c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

class GlWindow_World : public WindowTest
{
};

TEST_F(GlWindow_World, The_world_shows_a_skinned_man_his_shadow_a_particle_and_the_HUD_over_them)
{
    OpenWindow();
    ws::Build(1);
    const Picture shot = RunAndCapture(4, "world.png");
    ASSERT_FALSE(shot.Empty());
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_LT(shot.LargestColorShare(), 0.8) << "the frame is (nearly) one colour";

    const Camera& camera = *Camera::Main();
    // the sky behind everything, the lit ground in front
    EXPECT_TRUE(Picture::Near(shot.At(640, 700), ws::kSky, 0.05f));
    // Light and ambient scale the ground's colour, so only the order of its channels is checked:
    // kGround has 0.55 green against 0.35 red and 0.25 blue.
    const Color ground = shot.At(camera.WorldToScreenPoint(Vector3(-3.0f, 0.0f, -3.0f)));
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.g, ground.b);

    // the man stands where his bones put him, not at his object
    const Color torso = shot.At(
        camera.WorldToScreenPoint(ws::kFirstManPosition + ws::kFirstManBoneOffset + Vector3(0.0f, 1.2f, -0.25f)));
    // The sample lies at z = -0.25, just in front of the torso box, whose face towards the camera
    // is at z = -0.2.
    EXPECT_GT(torso.r, 0.3f);
    EXPECT_GT(torso.r, torso.g + 0.15f) << "shirt red from the combined body's first texture";
    const Color head = shot.At(
        camera.WorldToScreenPoint(ws::kFirstManPosition + ws::kFirstManBoneOffset + Vector3(0.0f, 1.85f, -0.2f)));
    EXPECT_GT(head.g, torso.g + 0.15f) << "skin from the second texture, where the UVs were shifted by one";
    // With his arms the man reaches 0.6 to each side, so the offset of 1.5 puts him between x =
    // 0.9 and 2.1. The camera stands at x = 0 and looks past him at this point.
    const Color empty_spot = shot.At(camera.WorldToScreenPoint(ws::kFirstManPosition + Vector3(0.0f, 1.2f, 0.0f)));
    EXPECT_FALSE(Picture::Near(empty_spot, torso, 0.1f));

    // his shadow falls on the ground away from the sun
    const Transform& sun = Object::Find("Sun")->transform;
    // Follow the sunlight from the upper torso down to y = 0. The step length is height over
    // downward speed, so the sun must point down: at 50 degrees along.y is about -0.77, and 1.4 /
    // 0.77 gives about 1.8 units.
    const Vector3 top = ws::kFirstManPosition + ws::kFirstManBoneOffset + Vector3(0.0f, 1.4f, 0.0f);
    const Vector3 along = sun.Forward();
    const Vector3 shadow_point = top + along * (top.y / -along.y);
    const Color shadowed = shot.At(camera.WorldToScreenPoint(shadow_point));
    // Ambient light still reaches shadowed ground, so it is compared with the lit ground rather
    // than with black.
    EXPECT_LT(Luminance(shadowed), 0.8f * Luminance(ground)) << "no darker ground where the shadow should be";

    // the particle, facing the camera
    const Color spark = shot.At(camera.WorldToScreenPoint(ws::kParticlePosition));
    EXPECT_TRUE(Picture::Near(spark, ws::kParticle, 0.12f));

    // the HUD: the orange panel, the white label on it, the dark debug box in the corner
    EXPECT_TRUE(Picture::Near(shot.At(static_cast<int>(ws::kPanelRect.x) + 4, static_cast<int>(ws::kPanelRect.y) + 4),
                              ws::kPanel, 0.05f));
    EXPECT_GT(shot.CountNear(ws::kLabelRect, Color::white, 0.1f), 300) << "no text on the panel";
    EXPECT_TRUE(Picture::Near(shot.At(static_cast<int>(ws::kIconRect.x + ws::kIconRect.width / 2),
                                      static_cast<int>(ws::kIconRect.y + ws::kIconRect.height / 2)),
                              Color(ws::kIcon), 0.03f))
        << "the icon's sprite texture";
    const Rect box = ws::kDebugBoxRect;
    // The debug box counts y from the top and the picture from the bottom: 720 - 10 - 4 = 706 is
    // four pixels below the box's top edge.
    const Color box_pixel = shot.At(static_cast<int>(box.x) + 4, 720 - static_cast<int>(box.y) - 4);
    // Black at 0.8 alpha lets about a fifth of the sky through, which stays under the limit of
    // 0.35.
    EXPECT_LT(Luminance(box_pixel), 0.35f * Luminance(ws::kSky)) << "no debug panel";
    // The flipped rectangle starts at the box's lower edge, hence the height is subtracted too:
    // 720 - 10 - 60 = 650.
    const Rect box_from_bottom(box.x, 720.0f - box.y - box.height, box.width, box.height);
    EXPECT_GT(shot.CountNear(box_from_bottom, Color::white, 0.15f), 50) << "no text in the debug panel";

    const GlFrameStats& stats = runner.Backend()->LastFrameStats();
    // These are lower bounds, so draws may be split or merged differently as long as each pass
    // drew its share.
    EXPECT_GE(stats.draw_calls, 3);
    EXPECT_GE(stats.shadow_draw_calls, 1);
    EXPECT_GE(stats.overlay_draw_calls, 3);
}

TEST_F(GlWindow_World, A_resolution_factor_draws_a_smaller_screen_stretched_over_the_window)
{
    QualitySettings::resolution_scaling_fixed_dpi_factor = 0.5f;
    OpenWindow();
    ws::Build(0);
    const Picture shot = RunAndCapture(2, "half.png");
    ASSERT_EQ(shot.width, 1280);
    // The window keeps its 1280 x 720 pixels while the screen has half of that each way. The
    // panel's right edge at 340 therefore lands at 680, and the pixel probed at (672, 48) is
    // orange only if the image was stretched.
    EXPECT_EQ(Screen::width, 640);
    EXPECT_EQ(Screen::height, 360);
    // the panel is placed in screen pixels: twice as far out in the window
    EXPECT_TRUE(Picture::Near(shot.At(2 * static_cast<int>(ws::kPanelRect.x + ws::kPanelRect.width) - 8,
                                      2 * static_cast<int>(ws::kPanelRect.y) + 8),
                              ws::kPanel, 0.05f));
}

// Draws the image of another camera's render texture in place of its own camera's image.
class ShowTexture final : public ImageEffect
{
    KV_COMPONENT(ShowTexture, ImageEffect)
public:
    // Must be set before the first frame is drawn, since OnRenderImage passes it to Blit without a
    // check.
    std::shared_ptr<RenderTexture> texture;
    void OnRenderImage(RenderTexture&, RenderTexture* destination) override
    {
        Graphics::Blit(texture.get(), destination);
    }
};

TEST_F(GlWindow_World, A_camera_drawing_into_a_render_texture_reaches_the_screen_through_an_image_effect)
{
    OpenWindow();
    auto texture = std::make_shared<RenderTexture>(256, 256, 24);
    texture->name = "Mirror";
    Object* mirror = Object::Create("Mirror Camera");
    auto* mirror_camera = mirror->AddComponent<Camera>();
    mirror_camera->clear_flags = CameraClearFlags::SolidColor;
    // Nothing else is in the scene, so each camera's image is one flat colour. Pink at the centre
    // can only have come through the texture, as the main camera clears to blue.
    mirror_camera->background_color = Color(0.9f, 0.1f, 0.6f, 1.0f);
    mirror_camera->target_texture = texture;
    // A lower depth draws earlier, so the texture is already filled when the main camera's effect
    // reads it.
    mirror_camera->depth = -1;
    Object* main = Object::Create("Main Camera");
    auto* main_camera = main->AddComponent<Camera>();
    main_camera->clear_flags = CameraClearFlags::SolidColor;
    main_camera->background_color = Color(0.1f, 0.2f, 0.9f, 1.0f);
    main->AddComponent<ShowTexture>()->texture = texture;

    const Picture shot = RunAndCapture(2, "mirror.png");
    EXPECT_TRUE(Picture::Near(shot.At(640, 360), mirror_camera->background_color, 0.02f));
}

TEST_F(GlWindow_World, Every_variant_of_every_shader_with_a_program_compiles_and_links)
{
    OpenWindow();
    // The capture has to start before the warm-up, because a failed compile is noticed here only
    // through the errors it logs.
    LogCapture log;
    for (const Shader* shader : Shader::All()) {
        for (const ShaderVariant& variant : shader->AllVariants()) {
            runner.Backend()->WarmUp(variant);
        }
    }
    // the forms only the environment asks for: fog and received shadows
    RenderSettings::fog = true;
    // The sun in this world casts soft shadows, which brings in the shadow-receiving forms. The
    // picture itself is not examined, only the log.
    ws::Build(3);
    RunAndCapture(2, "fog.png");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
}

// A shader folder of its own: the engine's files and one GLSL file with a mistake in it.
std::filesystem::path BrokenShaderFolder()
{
    const auto folder = TempFile("broken-shaders");
    // Leftovers of an earlier run must go first, as the recursive copy fails on files that already
    // exist.
    std::filesystem::remove_all(folder);
    std::filesystem::copy(Resources::ContentRoot() / "shaders", folder, std::filesystem::copy_options::recursive);
    // The mistake is in the fragment half, which assigns a vec3 to kv_FragColor. The temporary
    // stream closes at the end of the statement, so the file is complete before the backend reads
    // it.
    std::ofstream(folder / "broken.glsl") << "#include \"common.glsl\"\n"
                                             "#ifdef VERTEX\nvoid main() { gl_Position = vec4(kv_Position, 1.0); }\n"
                                             "#endif\n#ifdef FRAGMENT\nvoid main() { kv_FragColor = vec3(1.0); }\n"
                                             "#endif\n";
    // Replaces the copied catalogue. The error shader must stay listed, because the broken one is
    // drawn with it.
    std::ofstream(folder / "shaders.json") << R"({"shaders": [
        {"name": "Hidden/InternalErrorShader", "file": "error.glsl"},
        {"name": "Test/Broken", "file": "broken.glsl"}]})";
    return folder;
}

TEST_F(GlWindow_World, A_shader_that_does_not_compile_is_an_error_naming_it_and_draws_in_the_error_colour)
{
    GlWindow window;
    std::string error;
    ASSERT_TRUE(window.Open(window_settings, error)) << error;
    LogCapture log;
    // The window must be open by now: the GL functions are looked up through ProcAddress and need
    // its context.
    auto backend = GlBackend::Create(&GlWindow::ProcAddress, BrokenShaderFolder(), error);
    ASSERT_NE(backend, nullptr) << error;
    // Graphics takes ownership below; this plain pointer stays valid until another backend is set.
    GlBackend* gl = backend.get();
    Graphics::SetBackend(std::move(backend));
    int width = 0;
    int height = 0;
    window.DrawableSize(width, height);
    Screen::SetSize(width, height);
    gl->SetWindowSize(width, height, width, height);

    // The name alone links this description to the catalogue entry in the broken folder, and the
    // material below asks for the same name.
    ShaderDesc broken;
    broken.name = "Test/Broken";
    Shader::Register(broken);
    Object* camera_object = Object::Create("Camera");
    camera_object->transform.SetPosition(Vector3(0, 0, -3));
    auto* camera = camera_object->AddComponent<Camera>();
    camera->clear_flags = CameraClearFlags::SolidColor;
    camera->background_color = Color::black;
    auto quad = std::make_shared<Mesh>("Quad");
    quad->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    // Seen from the camera at z = -3 both triangles run clockwise, so the quad shows its front.
    const int triangles[] = {0, 2, 1, 0, 3, 2};
    quad->SetTriangles(triangles);
    Object* wall = Object::Create("Wall");
    wall->AddComponent<MeshFilter>()->SetSharedMesh(quad);
    wall->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Test/Broken"));

    // Two frames make the counts below meaningful: an error repeated on every draw would be logged
    // more than once.
    Frames(2);
    gl->PresentToWindow();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(gl->ReadWindowPixels(rgba, width, height));
    // Four bytes per pixel, row after row: at 1280 x 720 the centre is (360 * 1280 + 640) * 4 =
    // 1845760.
    const std::size_t centre =
        (static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width) + static_cast<std::size_t>(width / 2)) *
        4;
    // The background is black, so magenta here can only come from the wall.
    EXPECT_EQ(rgba[centre], 255);
    EXPECT_EQ(rgba[centre + 1], 0);
    EXPECT_EQ(rgba[centre + 2], 255);
    EXPECT_EQ(log.Count(LogLevel::Error, "shader 'Test/Broken'"), 1) << "reported once, naming the shader";
    EXPECT_EQ(log.Count(LogLevel::Error, "broken.glsl"), 1) << "and the file with the driver's message";

    // The order matters: the scene is reset first, then replacing the backend destroys the OpenGL
    // one while its context still exists, and the window closes last.
    Loop::Reset();
    Graphics::SetBackend(std::make_unique<RecordingBackend>());
    window.Close();
}

} // namespace
} // namespace kvtest
