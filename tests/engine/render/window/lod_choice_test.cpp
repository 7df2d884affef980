// Which combined-body program a man is drawn with: the full one up close, the far-level one in the distance,
// chosen by his LOD group, without a window (the recording backend shows what the OpenGL one would be given).

#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "engine/assets/resources.hpp"
#include "engine/render/gl_shader_source.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render.hpp"
#include "tests/engine/render/window/gl_world_scene.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace engine;
namespace ws = kvtest::world_scene;

// Checks that a man's distance from the camera decides which combined-body shader he is drawn
// with, and that this shader leads to the right program defines. The fixture installs Render over
// the engine's base setup and resets it before and after each test. The test draws one frame,
// looks up the recorded draws by renderer name and passes their shader and keywords through the
// catalogue to GlProgramDefines.
class LodChoice : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Render::Install();
        Render::Reset();
    }
    void TearDown() override
    {
        Render::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(LodChoice, A_near_man_draws_the_full_body_program_and_a_far_one_the_far_level_program)
{
    GlShaderCatalog catalog;
    std::string error;
    ASSERT_TRUE(catalog.LoadFile(Resources::ContentRoot() / "shaders" / GlShaderCatalog::kFileName, error)) << error;
    Object* camera = Object::Create("Main Camera");
    camera->AddComponent<Camera>();
    const auto mesh = ws::ManMesh();
    const auto near_material = ws::BodyMaterial(false);
    const auto far_material = ws::BodyMaterial(true);
    // The group's reference point is 1 above the man, so y = -1 puts it on the camera's axis. With
    // a 60 degree field of view and no bias, his 2 units fill about 0.87 of the height at distance
    // 2, above 0.6, and about 0.014 at 120, between 0.01 and 0.3.
    ws::AddMan("Near", Vector3(0, -1, 2), Vector3::zero, mesh, near_material, far_material);
    ws::AddMan("Far", Vector3(0, -1, 120), Vector3::zero, mesh, near_material, far_material);
    Frames(1);

    const FrameRecord& frame = Graphics::Recording()->LastFrame();
    struct Case
    {
        const char* renderer;
        bool drawn;
        const char* shader;
    };
    // Both men have renderers with these names, so each count covers the two together: one draw
    // for the near level, none for the middle, one for the far.
    const std::vector<Case> cases = {
        {"Combine Mesh 0", true, "QD/Standard/Multiple/SH_Multiple_Skinned_2_Textures"},
        {"Combine Mesh 1", false, ""},
        {"Combine Mesh 2", true, "QD/Standard/Multiple/SH_Multiple_Skinned_2_Textures_LOD"},
    };
    for (const Case& c : cases) {
        const auto draws = frame.DrawsOf(c.renderer);
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u) << c.renderer;
        if (!c.drawn) {
            continue;
        }
        EXPECT_EQ(draws[0]->shader, c.shader);
        EXPECT_EQ(draws[0]->skin_matrices.size(), 2u) << "skinned on the GPU from the renderer's bones";
        const Shader* shader = Shader::Find(draws[0]->shader);
        // Using the recorded keywords ties the defines to the variant this draw asked for.
        const auto defines =
            GlProgramDefines(*catalog.Find(draws[0]->shader), ShaderVariant(shader, draws[0]->keywords), 0, {});
        const bool far_program = std::find(defines.begin(), defines.end(), "FAR_LOD") != defines.end();
        EXPECT_EQ(far_program, std::string(c.renderer) == "Combine Mesh 2") << c.renderer;
    }
}

} // namespace
