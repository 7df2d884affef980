/*
 * Tests an effect service that plays particle kinds by index, and a component that scales a
 * system's particle limit with the graphics settings. A pooled kind activates an object per play
 * and takes it back after its life time, while an emitting kind puts single particles into one
 * shared system. The first fixture installs the engine's particles, writes small JSON prefabs and
 * loads a scene before filling the service's table. The tests then go through the static Play and
 * Emit and inspect the service's lists, its child objects and the particles themselves.
 */
#include <gtest/gtest.h>

#include "core/modules/addressables_loader.hpp"
#include "core/modules/particles.hpp"
#include "core/sc_particles.hpp"
#include "core/settings.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/particles/particles.hpp"
#include "engine/render/quality_settings.hpp"
#include "tests/game/core/core_flow_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using engine::Vector3;
using M_Particles::Particles;

// Kind 0 a pooled spark (1 s), kind 1 an emitting trail (a world-space system of start speed 7 along its cone),
// kind 2 a pooled puff capped at 2.
class ParticlesTest : public kvtest::CoreFlowTest
{
protected:
    void SetUp() override
    {
        CoreFlowTest::SetUp();
        engine::Particles::Install();
        engine::Particles::Reset();
        previous_root_ = engine::Resources::ContentRoot();
        folder_.Write("Resources/Fx/Spark.json", R"({"objects": [{"id": 1, "name": "Spark"}]})");
        // Emission and play on awake are off, so the system holds only particles that a test puts
        // in. Equal minimum and maximum speeds and a cone angle of 0 make the start velocity
        // predictable.
        folder_.Write("Resources/Fx/Trail.json", R"({"objects": [{"id": 1, "name": "Trail", "components": [
            {"type": "ParticleSystem", "id": 2, "fields": {"main": {"start_speed": {"min": 7, "max": 7},
             "simulation_space": 1, "play_on_awake": false}, "emission": {"enabled": false},
             "shape": {"angle": 0}}}]}]})");
        engine::Resources::SetContentRoot(folder_.Path());
        M_Addressables::AddressablesLoader::ResetCache();
        engine::SceneManager::RegisterBuilder("Town", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Town");

        // The batch lasts to the end of SetUp, so the table is filled before it closes.
        const engine::CreationBatch batch;
        service_ = engine::Object::Create("Particles")->AddComponent<Particles>();
        service_->particles.resize(3);
        service_->particles[0].prefab_references = {{"Fx/Spark"}};
        service_->particles[1].emit = true;
        service_->particles[1].prefab_references = {{"Fx/Trail"}};
        service_->particles[2].prefab_references = {{"Fx/Spark"}};
        service_->particles[2].max_count = 2;
    }
    void TearDown() override
    {
        M_Addressables::AddressablesLoader::ReleaseAll();
        engine::Resources::SetContentRoot(previous_root_);
        engine::Particles::Reset();
        CoreFlowTest::TearDown();
    }

    // Counts what the service has made, in use or waiting. An effect playing on another parent is
    // not a child of the service and is left out.
    int Objects() const { return service_->GetTransform().ChildCount(); }
    // Dereferences the shared system unchecked, so kind 1 must have emitted or played before this
    // is called.
    const engine::ParticleSystem& Trail() const { return *service_->particles[1].particle_system.Get(); }

    Particles* service_ = nullptr;
    kvtest::TempDir folder_;
    std::filesystem::path previous_root_;
};

TEST_F(ParticlesTest, A_pooled_kind_makes_an_object_per_play_within_its_life_time_and_reuses_them_after)
{
    for (int i = 0; i < 5; ++i) {
        // No frame passes between the plays, so none has finished and each needs an object of its
        // own.
        ASSERT_NE(Particles::Play(0, Vector3(i, 0, 0), engine::Quaternion::identity), nullptr);
    }
    EXPECT_EQ(Objects(), 5);
    // 60 frames are 1.2 s, just past the life time of 1 s, so all five are back in the inactive
    // list.
    Frames(60);
    EXPECT_EQ(service_->particles[0].inactive.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        engine::Transform* again = Particles::Play(0, Vector3(0, i, 0), engine::Quaternion::Euler(0, 90, 0));
        EXPECT_TRUE(again->GetObject().ActiveInHierarchy());
        EXPECT_EQ(again->Position(), Vector3(0, i, 0));
    }
    // Still five children after ten plays: the second round used only objects that had come back.
    EXPECT_EQ(Objects(), 5);
}

TEST_F(ParticlesTest, A_kind_with_a_max_count_keeps_that_many_objects_and_plays_its_oldest_again)
{
    engine::Transform* first = Particles::Play(2, Vector3(1, 0, 0), engine::Quaternion::identity);
    Particles::Play(2, Vector3(2, 0, 0), engine::Quaternion::identity);
    engine::Transform* third = Particles::Play(2, Vector3(3, 0, 0), engine::Quaternion::identity);
    // With two objects out and a cap of 2, the third play takes the one started first and moves it
    // from x = 1 to x = 3.
    EXPECT_EQ(third, first);
    EXPECT_EQ(third->Position(), Vector3(3, 0, 0));
    EXPECT_TRUE(third->GetObject().ActiveInHierarchy());
    EXPECT_EQ(Objects(), 2);
    // max_count 0 bounds nothing
    for (int i = 0; i < 4; ++i) {
        Particles::Play(0, Vector3::one, engine::Quaternion::identity);
    }
    // Two of kind 2 plus four of kind 0. Both kinds use the same prefab, yet the cap of one does
    // not hold back the other.
    EXPECT_EQ(Objects(), 6);
}

TEST_F(ParticlesTest, Playing_on_a_parent_puts_the_effect_at_its_origin_with_unit_scale_and_drops_it_if_the_parent_goes)
{
    engine::Object* gun = engine::Object::Create("Gun");
    gun->transform.SetPosition(Vector3(4, 1, 2));
    engine::Transform* flash = Particles::Play(0, &gun->transform, 2.0f);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->Parent(), &gun->transform);
    EXPECT_EQ(flash->Position(), Vector3(4, 1, 2));
    // The scale of 2 passed above has no effect when a parent is given.
    EXPECT_EQ(flash->LocalScale(), Vector3::one);
    // without a parent the scale stays
    EXPECT_EQ(Particles::Play(0, Vector3::zero, engine::Quaternion::identity, nullptr, 2.0f)->LocalScale(),
              Vector3(2, 2, 2));

    // The flash is a child of the gun and is destroyed with it. When its time is up its entry has
    // to be dropped and not returned, or a later play would be handed a dead object.
    engine::Destroy(gun);
    Frames(60);
    EXPECT_TRUE(service_->particles[0].active.empty());
    EXPECT_EQ(service_->particles[0].inactive.size(), 1u) << "only the one still alive comes back";
}

TEST_F(ParticlesTest, Emitting_kinds_put_single_particles_into_one_shared_system)
{
    // Emit comes before any Play, so it has to create the shared system by itself. The velocity is
    // tiny but not zero, because zero stands for the system's own start speed.
    Particles::Emit(1, Vector3(0, 0, 10), Vector3(0, 0, 0.001f), Vector3(0.2f, 30, 1));
    engine::Transform* shared = Particles::Play(1, Vector3(5, 0, 0), engine::Quaternion::identity);
    engine::Transform* again =
        Particles::Play(1, Vector3(6, 0, 0), engine::Quaternion::identity, Vector3(0, 2, 0), nullptr, 1.0f);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(again, shared);
    EXPECT_EQ(&Trail().GetTransform(), shared);
    EXPECT_EQ(Objects(), 1);

    // No frame has run since the three calls, so positions and velocities are still those given at
    // emission, in call order.
    const std::vector<engine::Particle>& emitted = Trail().Particles();
    ASSERT_EQ(emitted.size(), 3u);
    EXPECT_EQ(emitted[0].position, Vector3(0, 0, 10));
    EXPECT_EQ(emitted[0].velocity, Vector3(0, 0, 0.001f));
    EXPECT_EQ(emitted[0].start_size3d, Vector3(0.2f, 30, 1));
    // a zero velocity leaves the system's own start speed
    EXPECT_NEAR(emitted[1].velocity.Magnitude(), 7.0f, 1e-4f);
    EXPECT_EQ(emitted[2].velocity, Vector3(0, 2, 0));

    // a pooled kind emits nothing
    Particles::Emit(0, Vector3::zero, Vector3::one, Vector3::one);
    EXPECT_EQ(Objects(), 1);
}

TEST_F(ParticlesTest, Without_a_service_or_for_an_index_outside_the_table_nothing_plays)
{
    engine::LogCapture log;
    // Two rounds of Play and Emit use the bad index four times, yet only one warning is expected.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Particles::Play(24, Vector3::one, engine::Quaternion::identity), nullptr);
        Particles::Emit(24, Vector3::one, Vector3::one, Vector3::one);
    }
    // The index -1 also plays nothing but adds no warning; the total below stays at 1.
    EXPECT_EQ(Particles::Play(-1, Vector3::one, engine::Quaternion::identity), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "M_Particles::Particles: no particle kind at index 24"), 1);

    // Immediate destruction makes the service disappear before the next line. From here on
    // service_ and the helpers that use it must not be touched.
    engine::DestroyImmediate(&service_->GetObject());
    EXPECT_EQ(Particles::Play(0, Vector3::one, engine::Quaternion::identity), nullptr);
    // Emit returns nothing to compare, so this passes by getting through without a service.
    Particles::Emit(1, Vector3::one, Vector3::one, Vector3::one);
}

// Adds nothing to the base fixture, so these tests run without the service and prefabs set up
// above.
class SC_ParticlesTest : public kvtest::CoreFlowTest
{
};

TEST_F(SC_ParticlesTest, The_budget_follows_the_particle_factor_between_the_floor_and_the_authored_maximum)
{
    struct Case
    {
        float factor;
        int expected;
    };
    // With a maximum of 1000 and a floor of 50, 0.35 gives 350, 0.02 gives 20 and is raised to 50,
    // and 1.5 gives 1500 and is cut to 1000.
    const Case cases[] = {{0.35f, 350}, {0.02f, 50}, {1.5f, 1000}};
    engine::Particles::Install();
    TQ::Settings* settings = nullptr;
    engine::ParticleSystem* system = nullptr;
    {
        const engine::CreationBatch batch;
        settings = engine::Object::Create("Settings")->AddComponent<TQ::Settings>();
        // One entry per engine quality level, so an index by level stays within the list.
        settings->graphics_settings.resize(static_cast<std::size_t>(engine::QualitySettings::Count()));
        engine::Object* smoke = engine::Object::Create("Smoke");
        system = smoke->AddComponent<engine::ParticleSystem>();
        system->main.max_particles = 1000;
        smoke->AddComponent<TQ::SC_Particles>()->min_particles = 50;
    }
    Frames(1);
    for (const Case& c : cases) {
        // Puts the stored factor back to 1, so that no case depends on the one before.
        settings->current_graphics_settings.particles_count = 1.0f;
        settings->Set_APC_Particles(c.factor);
        // The factor applies to the authored 1000 and not to the last result: after the second
        // case the system holds 50, and 1.5 times that would be 75, not 1000.
        EXPECT_EQ(system->main.max_particles, c.expected) << c.factor;
    }
    // gone with its system, it no longer listens
    engine::DestroyImmediate(&system->GetObject());
    settings->Set_APC_Particles(0.5f);
}

} // namespace
