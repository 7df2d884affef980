// The camera depth texture: a camera whose depth_texture_mode has Depth draws its opaque draws' depth into a
// texture of its own before its colour pass, and shaders read it as "_CameraDepthTexture".

#include "engine/core/screen.hpp"
#include "engine/render/shader.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace kvtest {
namespace {

using namespace engine;

class DepthTextureTest : public RenderTest
{
};

TEST_F(DepthTextureTest, A_depth_camera_draws_its_opaque_depth_first_and_publishes_it_until_the_mode_goes_off)
{
    Screen::SetSize(320, 200);
    MakeMeshObject("Wall", MakeQuads("Quad", 1), std::make_shared<Material>("Standard"), Vector3(0, 0, 5));
    MakeMeshObject("Glass", MakeQuads("Quad", 1), std::make_shared<Material>("Unlit/Transparent"), Vector3(0, 0, 4));
    Camera* camera = MakeCamera("Camera", Vector3::zero);
    camera->depth_texture_mode = kDepthTexture;
    Frames(1);

    const std::shared_ptr<RenderTexture>& depth = camera->DepthTexture();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->Format(), RenderTextureFormat::Depth);
    EXPECT_EQ(depth->Width(), 320);
    EXPECT_EQ(depth->Height(), 200);
    EXPECT_EQ(LastFrame().globals.GetTexture(PropertyToId("_CameraDepthTexture")), depth);

    std::vector<std::string> order;
    for (const DrawRecord& d : LastFrame().draws) {
        order.push_back(d.object + (d.target.empty() ? "" : " -> " + d.target));
    }
    const std::vector<std::string> expected = {"Wall -> _CameraDepthTexture", "Wall", "Glass"};
    EXPECT_EQ(order, expected) << "opaque depth first, transparent draws never into it";

    camera->depth_texture_mode = kDepthTextureNone;
    Frames(1);
    EXPECT_EQ(camera->DepthTexture(), nullptr);
    EXPECT_EQ(LastFrame().globals.GetTexture(PropertyToId("_CameraDepthTexture")), nullptr);
    EXPECT_EQ(LastFrame().draws.size(), 2u);
}

} // namespace
} // namespace kvtest
