// The sky behind a Skybox camera's image and the scene lighting in RenderSettings, as the recording backend sees
// them.

#include "engine/assets/template.hpp"
#include "engine/render/light.hpp"
#include "engine/render/sky.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace kvtest {
namespace {

using namespace engine;

class SkyTest : public RenderTest
{
};

TEST_F(SkyTest, A_skybox_camera_draws_the_sky_after_its_opaque_draws_and_before_its_transparent_ones)
{
    Object* sun = Object::Create("Sun");
    // Turned about two axes, so the direction has three different parts and a swapped or missing
    // one would show.
    sun->transform.SetRotation(Quaternion::Euler(50.0f, 30.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    auto* sky = Object::Create("Sky")->AddComponent<Sky>();
    sky->top_color = Color(0.1f, 0.3f, 0.9f, 1.0f);
    // The sky is given the object that carries the light, not the Light itself.
    sky->sun = sun;
    auto opaque = std::make_shared<Material>("Standard");
    auto glass = std::make_shared<Material>("Unlit/Transparent");
    MakeMeshObject("Wall", MakeQuads("Quad", 1), opaque, Vector3(0, 0, 5));
    MakeMeshObject("Glass", MakeQuads("Quad", 1), glass, Vector3(0, 0, 4));
    Camera* skybox = MakeCamera("Skybox Camera", Vector3::zero);
    Camera* solid = MakeCamera("Solid Camera", Vector3::zero, 1);
    // The other camera is left with its default flags and is the one expected to draw the sky.
    solid->clear_flags = CameraClearFlags::SolidColor;
    Frames(1);

    std::vector<std::string> order;
    for (const DrawRecord& d : LastFrame().draws) {
        // The sky's draw belongs to no object, so it is listed by its shader's name instead.
        order.push_back(d.camera + ":" + (d.object.empty() ? d.shader : d.object));
    }
    const std::vector<std::string> expected = {"Skybox Camera:Wall", "Skybox Camera:" + std::string(Sky::kShaderName),
                                               "Skybox Camera:Glass", "Solid Camera:Wall", "Solid Camera:Glass"};
    EXPECT_EQ(order, expected) << "only the Skybox camera draws the sky, between its opaque and transparent draws";

    // Stays null if no draw used the sky's shader. It points into the frame's record, so it is
    // read before the next Frames call.
    const DrawRecord* drawn = nullptr;
    for (const DrawRecord& d : LastFrame().draws) {
        if (d.shader == Sky::kShaderName) {
            drawn = &d;
        }
    }
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->properties.GetColor(PropertyToId("_TopColor")), sky->top_color);
    const Vector4 towards = drawn->properties.GetVector(PropertyToId("_SunDirection"));
    // A light shines along its forward axis; the shader gets the opposite, the direction from the
    // scene to the sun.
    const Vector3 expected_towards = -sun->transform.Forward();
    EXPECT_NEAR(towards.x, expected_towards.x, 1e-5f);
    EXPECT_NEAR(towards.y, expected_towards.y, 1e-5f);
    EXPECT_NEAR(towards.z, expected_towards.z, 1e-5f);
    EXPECT_EQ(towards.w, 1.0f) << "there is a sun";
    (void)skybox;

    // without a sky a Skybox camera shows its background only
    DestroyImmediate(&sky->GetObject());
    Frames(1);
    for (const DrawRecord& d : LastFrame().draws) {
        EXPECT_NE(d.shader, Sky::kShaderName);
    }
}

TEST_F(SkyTest, Without_a_sun_named_the_sky_follows_the_first_directional_light)
{
    auto* sky = Object::Create("Sky")->AddComponent<Sky>();
    // No light exists yet, so there is nothing to follow.
    EXPECT_EQ(sky->SunLight(), nullptr);
    Object::Create("Lamp")->AddComponent<Light>()->type = LightType::Point;
    EXPECT_EQ(sky->SunLight(), nullptr) << "a lamp is no sun";
    Object* first = Object::Create("Sun");
    first->AddComponent<Light>()->type = LightType::Directional;
    Object* second = Object::Create("Moon");
    second->AddComponent<Light>()->type = LightType::Directional;
    // Two directional lights exist now, and the one created first is taken.
    EXPECT_EQ(sky->SunLight(), first->GetComponent<Light>());
    // A sun named on the sky goes before the search, even though another directional light was
    // created earlier.
    sky->sun = second;
    EXPECT_EQ(sky->SunLight(), second->GetComponent<Light>());
}

TEST_F(SkyTest, Sky_and_scene_lighting_read_their_fields_from_scene_data)
{
    std::string error;
    // The 2 in the field sun is the id of an object in the same data. Fill comes first and carries
    // the same kind of light as Sun, so ending up at Sun shows that the id was followed and not
    // the order of the lights.
    const auto scene = Template::Parse(Json::parse(R"({"objects": [
        {"id": 1, "name": "Fill", "components": [{"type": "Light", "fields": {"type": 1}}]},
        {"id": 2, "name": "Sun", "components": [{"type": "Light", "fields": {"type": 1}}]},
        {"id": 3, "name": "Environment", "components": [
            {"type": "Sky", "fields": {"top_color": {"r": 0.1, "g": 0.2, "b": 0.8, "a": 1}, "sun": 2, "sun_size": 3}},
            {"type": "SceneLighting", "fields": {"ambient_mode": 3, "ambient_ground_color": {"r": 0.2, "g": 0.1,
             "b": 0, "a": 1}, "ambient_intensity": 0.8, "fog": true, "fog_mode": 2, "fog_density": 0.004}}]}]})"),
                                       "SC_Test.json", &error);
    // Parse gives null on failure and its reason in error, which is printed with the failed check.
    ASSERT_NE(scene, nullptr) << error;
    // Creates the objects and enables their components. The render settings are read straight
    // afterwards, so they must be in place without a frame being run.
    scene->Build();
    const Sky* sky = Sky::Current();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->top_color, Color(0.1f, 0.2f, 0.8f, 1.0f));
    EXPECT_EQ(sky->sun_size, 3.0f);
    ASSERT_NE(sky->SunLight(), nullptr);
    EXPECT_EQ(sky->SunLight()->GetObject().Name(), "Sun");
    // The data gives enumerations as numbers: 3 is read as Flat here, and 2 below as Exponential
    // fog.
    EXPECT_EQ(RenderSettings::ambient_mode, AmbientMode::Flat) << "not the component's own Trilight";
    EXPECT_EQ(RenderSettings::ambient_ground_color, Color(0.2f, 0.1f, 0.0f, 1.0f));
    EXPECT_EQ(RenderSettings::ambient_intensity, 0.8f);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fog_mode, FogMode::Exponential);
    EXPECT_EQ(RenderSettings::fog_density, 0.004f);
}

TEST_F(SkyTest, Scene_lighting_puts_its_ambient_light_and_fog_into_the_render_settings_when_enabled)
{
    Object* o = Object::Create("Lighting");
    // An inactive object keeps the component from being enabled as it is added. Its fields can
    // then be filled in first, and SetActive(true) copies the finished values.
    o->SetActive(false);
    auto* lighting = o->AddComponent<SceneLighting>();
    lighting->ambient_mode = AmbientMode::Flat;
    lighting->ambient_sky_color = Color(0.3f, 0.2f, 0.1f, 1.0f);
    lighting->fog = true;
    lighting->fog_mode = FogMode::Linear;
    lighting->fog_color = Color(0.7f, 0.6f, 0.5f, 1.0f);
    lighting->fog_start = 20.0f;
    lighting->fog_end = 400.0f;
    EXPECT_FALSE(RenderSettings::fog) << "nothing changes before it is enabled";
    o->SetActive(true);
    MakeCamera("Camera", Vector3::zero);
    Frames(1);
    // Read from the camera's record and not from RenderSettings, which shows that the settings
    // reach what is rendered.
    const CameraRecord* camera = LastFrame().FindCamera("Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->environment.ambient_mode, AmbientMode::Flat);
    // In Flat mode the one ambient light is the component's sky colour.
    EXPECT_EQ(camera->environment.ambient_light, lighting->ambient_sky_color);
    EXPECT_TRUE(camera->environment.fog);
    EXPECT_EQ(camera->environment.fog_mode, FogMode::Linear);
    EXPECT_EQ(camera->environment.fog_color, lighting->fog_color);
    EXPECT_EQ(camera->environment.fog_start, 20.0f);
    EXPECT_EQ(camera->environment.fog_end, 400.0f);
}

} // namespace
} // namespace kvtest
