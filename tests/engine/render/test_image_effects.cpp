/*
 * Checks image effects, camera command lists, immediate mesh drawing and the pool of temporary
 * textures by what a rendered frame leaves in its record. A test sets up its objects, calls
 * Frames, then reads the blits and draws of LastFrame. Textures are compared by name there, and an
 * empty name stands for the screen. PassEffect supplies effects whose blits can be told apart by
 * material and keyword. Temporaries are counted across the whole RenderTexture class, so the blit
 * tests also check that none stays in use after the frame.
 */
#include <gtest/gtest.h>

#include "engine/render/command_buffer.hpp"
#include "engine/render/render_texture.hpp"
#include "tests/engine/render/render_test_support.hpp"

using namespace engine;
using kvtest::MakeCamera;
using kvtest::MakeMeshObject;
using kvtest::MakeQuads;

namespace {

// Blits its source into its destination through its material, switching a keyword on the way.
class PassEffect : public ImageEffect
{
    KV_COMPONENT(PassEffect, ImageEffect)
public:
    std::shared_ptr<Material> material;
    std::string keyword;

    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override
    {
        // The keyword has to be on before Blit for the recorded blit to carry it. An empty keyword
        // leaves the material as it is.
        if (!keyword.empty()) {
            material->EnableKeyword(keyword);
        }
        Graphics::Blit(&source, destination, material.get(), 0);
    }
};

} // namespace

class ImageEffectTest : public kvtest::RenderTest
{
protected:
    std::shared_ptr<Material> MakeMaterial(const std::string& shader, const std::string& name)
    {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        // The blit records identify a material by this name, so each effect in a test needs its
        // own.
        m->name = name;
        return m;
    }
};

TEST_F(ImageEffectTest, Effects_chain_from_the_camera_image_to_the_screen_in_the_order_added)
{
    Camera* camera = MakeCamera("Main", Vector3(0, 0, -10));
    auto* blur = camera->GetObject().AddComponent<PassEffect>();
    blur->material = MakeMaterial("Mobile Render/Post Process/Horizontal Blur", "blur");
    auto* compose = camera->GetObject().AddComponent<PassEffect>();
    compose->material = MakeMaterial("Mobile Render/Post Process/Compose", "compose");
    compose->keyword = "PRECOMPOSE_ON";
    MakeMeshObject("wall", MakeQuads("quad", 1), MakeMaterial("Standard", "wall"));

    Frames(1);

    const auto& blits = LastFrame().blits;
    // Stops the test here on a wrong count, because the lines below index both blits.
    ASSERT_EQ(blits.size(), 2u);
    // The name of the camera's image is not chosen by the test, so it is taken from where the wall
    // was drawn. The chain is then followed link by link: image to blur, blur's destination to
    // compose, compose to the screen.
    const std::string image = LastFrame().FindDraw("wall")->target;
    EXPECT_FALSE(image.empty()) << "the scene is drawn into the camera's image, not the screen";
    EXPECT_EQ(blits[0].source, image);
    EXPECT_EQ(blits[0].material, "blur");
    EXPECT_EQ(blits[1].source, blits[0].destination);
    EXPECT_EQ(blits[1].destination, "");
    EXPECT_EQ(blits[1].shader, "Mobile Render/Post Process/Compose");
    EXPECT_EQ(blits[1].keywords, (std::vector<std::string>{"PRECOMPOSE_ON"}));
    // Blit binds its source as _MainTex, so the second pass must sample exactly what the first one
    // wrote.
    EXPECT_EQ(blits[1].properties.GetTexture(PropertyToId("_MainTex"))->name, blits[0].destination);
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);

    // a disabled effect leaves the chain
    blur->SetEnabled(false);
    compose->SetEnabled(false);
    Frames(1);
    // With no effect left there is no need for an image in between, and the wall goes straight to
    // the screen.
    EXPECT_TRUE(LastFrame().blits.empty());
    EXPECT_EQ(LastFrame().FindDraw("wall")->target, "");
}

TEST_F(ImageEffectTest, Command_lists_copy_the_camera_image_through_a_temporary_at_their_event)
{
    Camera* camera = MakeCamera("Main", Vector3(0, 0, -10));
    auto copy = std::make_shared<RenderTexture>(640, 360, 0);
    copy->name = "MainCameraCopyRT";
    // The list knows its temporary by this property id: the request, both blits and the release
    // must use the same one.
    const int temp = PropertyToId("_SSR_FullTemp");
    auto commands = std::make_shared<CommandBuffer>("Copy CameraTarget -> SSR RT");
    commands->GetTemporaryRT(temp, -1, -1, 0, FilterMode::Bilinear, RenderTextureFormat::ARGB32);
    commands->Blit(BuiltinRenderTextureType::CurrentActive, RenderTargetIdentifier(temp));
    commands->Blit(RenderTargetIdentifier(temp), copy);
    commands->ReleaseTemporaryRT(temp);
    // Last command in the list, so finding the value set after the frame shows that the list ran
    // to its end.
    commands->SetGlobalFloat("_CopyDone", 1.0f);
    camera->AddCommandBuffer(CameraEvent::AfterEverything, commands);

    Frames(1);

    const auto& blits = LastFrame().blits;
    ASSERT_EQ(blits.size(), 2u);
    // The camera has no effects, so the active target at this event is the screen, recorded with
    // an empty name.
    EXPECT_EQ(blits[0].source, "");
    EXPECT_EQ(blits[1].source, blits[0].destination);
    EXPECT_EQ(blits[1].destination, "MainCameraCopyRT");
    EXPECT_EQ(Shader::GetGlobalFloat("_CopyDone"), 1.0f);
    EXPECT_EQ(RenderTexture::TemporariesInUse(), 0);

    // Removal needs the same event the list was added under, and finds the list by its address.
    camera->RemoveCommandBuffer(CameraEvent::AfterEverything, commands.get());
    Frames(1);
    EXPECT_TRUE(LastFrame().blits.empty());
}

TEST_F(ImageEffectTest, DrawMeshNow_draws_into_the_active_texture_with_the_pass_set)
{
    auto target = std::make_shared<RenderTexture>(256, 144, 0);
    target->name = "Pre Compose";
    auto material = MakeMaterial("Mobile Render/Post Process/PreCompose", "precompose");
    material->EnableKeyword("VIGNETTE_ON");
    material->SetVector("_VignetteShape", Vector4(4, -0.1f, 0, 0));
    auto quad = MakeQuads("Fullscreen Quad", 1);

    // The order matters: DrawMeshNow takes its target from the active texture and its shader state
    // from the last SetPass. Frames then completes the frame so that the draw can be read from
    // LastFrame. The scene has no camera, so this is the one draw expected.
    RenderTexture::SetActive(target.get());
    ASSERT_TRUE(material->SetPass(0));
    Graphics::DrawMeshNow(*quad, Matrix4x4::identity);
    Frames(1);

    ASSERT_EQ(LastFrame().draws.size(), 1u);
    const DrawRecord& draw = LastFrame().draws[0];
    EXPECT_EQ(draw.target, "Pre Compose");
    EXPECT_EQ(draw.mesh, "Fullscreen Quad");
    EXPECT_EQ(draw.pass, 0);
    EXPECT_EQ(draw.keywords, (std::vector<std::string>{"VIGNETTE_ON"}));
    EXPECT_EQ(draw.properties.GetVector(PropertyToId("_VignetteShape")), Vector4(4, -0.1f, 0, 0));
}

TEST_F(ImageEffectTest, Temporaries_are_reused_by_descriptor_and_dropped_when_unused)
{
    auto a = RenderTexture::GetTemporary(128, 128);
    auto b = RenderTexture::GetTemporary(128, 128);
    // Both are in use at the same time, so equal descriptors must still give two textures.
    EXPECT_NE(a, b);
    RenderTexture::ReleaseTemporary(a);
    // Once released, a is handed out again for the same descriptor and is in use from here on. The
    // request with a depth of 24 has another descriptor and adds a third texture to the pool, next
    // to a and b.
    EXPECT_EQ(RenderTexture::GetTemporary(128, 128), a);
    EXPECT_NE(RenderTexture::GetTemporary(128, 128, 24), a);
    EXPECT_EQ(RenderTexture::TemporaryPoolSize(), 3);

    RenderTexture::ReleaseTemporary(a);
    // Runs past the number of frames an unused temporary is kept. Only a was released, so the pool
    // shrinks from 3 to 2 while b and the texture with depth stay.
    Frames(RenderTexture::kTemporaryFrames + 2);
    EXPECT_EQ(RenderTexture::TemporaryPoolSize(), 2);
}
