/*
 * Checks the Functions helpers that need a physics world, and a sound area that watches for the
 * camera above it. The fixture installs the physics and empties it before each test, so boxes of
 * one test cannot be hit by the rays of the next. Box builds the colliders, and a test steps
 * frames where the engine must take up the scene before a ray or an update can find it.
 */
#include <gtest/gtest.h>

#include "core/functions.hpp"
#include "core/sc_sound_area.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physic_material.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "player_ui/sc_camera_main_settings.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using engine::Vector3;
using TQ::Functions;

class FunctionsPhysics : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        engine::Physics::Install();
        engine::Physics::Reset();
    }

    // A null material leaves the collider without a shared material, which is a case of its own
    // for the index lookup.
    static engine::BoxCollider* Box(const Vector3& position, const Vector3& size, const char* material)
    {
        engine::Object* object = engine::Object::Create("Box");
        object->transform.SetPosition(position);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        if (material != nullptr) {
            box->SetSharedMaterial(std::make_shared<engine::PhysicMaterial>(material));
        }
        return box;
    }
};

TEST_F(FunctionsPhysics, The_material_index_comes_from_the_shared_material_name)
{
    EXPECT_EQ(Functions::GetPhysicsMaterialIndex(Box(Vector3::zero, Vector3::one, "Player (Instance)")), 7);
    EXPECT_EQ(Functions::GetPhysicsMaterialIndex(Box(Vector3::zero, Vector3::one, "wood")), 0);
    EXPECT_EQ(Functions::GetPhysicsMaterialIndex(Box(Vector3::zero, Vector3::one, nullptr)), 0);
    EXPECT_EQ(Functions::GetPhysicsMaterialIndex(nullptr), 0);
    // steps is looked up by the plain index of the name: Water has index 9, and steps[9] is 5.
    const std::vector<int> steps = {0, 1, 1, 2, 3, 1, 4, 0, 0, 5};
    EXPECT_EQ(Functions::GetPhysicsMaterialIndex(Box(Vector3::zero, Vector3::one, "Water"), steps), 5);
}

TEST_F(FunctionsPhysics, RayCastPosition_gives_the_hit_point_or_the_start)
{
    // One unit high and centred at -0.5, the box has its top face at y = 0, so the ray down from
    // (1, 5, 1) ends at (1, 0, 1). The ray up meets nothing and gives back its start.
    Box(Vector3(0, -0.5f, 0), Vector3(10, 1, 10), "Ground");
    Frames(1);
    EXPECT_EQ(Functions::RayCastPosition(Vector3(1, 5, 1), Vector3::down, 20, engine::Physics::kAllLayers),
              Vector3(1, 0, 1));
    EXPECT_EQ(Functions::RayCastPosition(Vector3(1, 5, 1), Vector3::up, 20, engine::Physics::kAllLayers),
              Vector3(1, 5, 1));
}

TEST_F(FunctionsPhysics, ResetFrozenRotation_zeroes_the_frozen_axes)
{
    engine::Object* object = engine::Object::Create("Body");
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->SetRotation(engine::Quaternion::Euler(30, 40, 0));
    body->SetConstraints(engine::kFreezeRotationX);
    Functions::ResetFrozenRotation(body);
    // An x near zero may read back as just under 360, so it is folded before the comparison; y is
    // not frozen and keeps its 40.
    EXPECT_NEAR(Functions::AngleSingle180(body->Rotation().EulerAngles().x), 0, 1e-3);
    EXPECT_NEAR(body->Rotation().EulerAngles().y, 40, 1e-3);
    EXPECT_NO_THROW(Functions::ResetFrozenRotation(nullptr));
}

TEST_F(FunctionsPhysics, A_sound_area_fades_in_under_the_camera_and_out_once_it_has_left)
{
    engine::BoxCollider* area = Box(Vector3::zero, Vector3(20, 4, 20), nullptr);
    area->SetTrigger(true);
    auto* source = area->GetObject().AddComponent<engine::AudioSource>();
    source->loop = true;
    source->SetEnabled(false);
    auto* sound = area->GetObject().AddComponent<TQ::SC_Sound_Area>();
    sound->raycast = true;
    sound->time = 1;
    TQ::SC_Camera_Main_Settings::position = Vector3(2, 300, 3);
    Frames(2);
    EXPECT_TRUE(sound->play);
    Frames(30);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);

    // the next ray is up to time + 1 s away (its interval is drawn), then the 0.5 fades out at 1 a second
    TQ::SC_Camera_Main_Settings::position = Vector3(200, 0, 0);
    // time is 1, so the wait is at most 2 s and the fade 0.5 s: these frames have to span 2.5 s.
    Frames(130);
    EXPECT_FALSE(sound->play);
    EXPECT_FALSE(source->Enabled());
    // The position is static and outlives this test, so it is put back.
    TQ::SC_Camera_Main_Settings::position = Vector3::zero;
}

} // namespace
