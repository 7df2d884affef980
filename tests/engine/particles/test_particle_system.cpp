/*
 * Checks particles from emission to drawing: the values a new one gets, what limits their number,
 * how play state and simulation space act on them, and what reaches the backend. The tests build a
 * system with its own emission off, so particles come from explicit Emit calls unless a test turns
 * emission on. Time passes only through Frames, so counts and positions follow from frames times
 * step.
 */
#include <gtest/gtest.h>

#include "engine/particles/particle_system.hpp"
#include "engine/particles/particle_system_renderer.hpp"
#include "engine/particles/particles.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

class ParticleTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first both in and out, and Particles is reset before Render, the
        // reverse of set-up. Module state outlives a test: the budget test lowers the limit to 100
        // and leaves restoring it to these resets.
        EngineTest::SetUp();
        Render::Install();
        Render::Reset();
        Particles::Install();
        Particles::Reset();
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        Particles::Reset();
        Render::Reset();
    }

    // a quiet system: no emission of its own, world space, long-lived particles
    static ParticleSystem* MakeSystem(const std::string& name, int max_particles = 1000)
    {
        Object* o = Object::Create(name);
        auto* system = o->AddComponent<ParticleSystem>();
        system->main.max_particles = max_particles;
        system->main.start_lifetime = 10.0f;
        system->main.simulation_space = ParticleSystemSimulationSpace::World;
        system->emission.enabled = false;
        return system;
    }
};

TEST_F(ParticleTest, Single_particle_emission_takes_the_given_values_and_the_system_fills_the_rest)
{
    ParticleSystem* system = MakeSystem("trails");
    system->main.start_speed = 7.0f;
    system->main.start_color = Color::red;
    system->shape.enabled = false;

    EmitParams full;
    full.position = Vector3(1, 2, 3);
    full.rotation3d = Vector3(10, 20, 30);
    full.velocity = Vector3(0, 0, 5);
    full.start_size3d = Vector3(0.1f, 0.2f, 3.0f);
    full.start_color = Color::blue;
    full.start_lifetime = 2.0f;
    system->Emit(full, 1);
    // Everything but the position is left unset, so velocity, colour and lifetime must come from
    // the system's main settings. Emitted second, this particle sits at index 1.
    EmitParams position_only;
    position_only.position = Vector3(-1, 0, 0);
    system->Emit(position_only, 1);

    ASSERT_EQ(system->ParticleCount(), 2);
    const Particle& p = system->Particles()[0];
    EXPECT_EQ(p.position, Vector3(1, 2, 3));
    EXPECT_EQ(p.rotation3d, Vector3(10, 20, 30));
    EXPECT_EQ(p.velocity, Vector3(0, 0, 5));
    EXPECT_EQ(p.start_size3d, Vector3(0.1f, 0.2f, 3.0f));
    EXPECT_EQ(p.start_color, Color::blue);
    EXPECT_FLOAT_EQ(p.start_lifetime, 2.0f);
    // without a velocity the system's own start speed along its direction (+Z without a shape)
    const Particle& q = system->Particles()[1];
    EXPECT_EQ(q.velocity, Vector3(0, 0, 7));
    EXPECT_EQ(q.start_color, Color::red);
    EXPECT_FLOAT_EQ(q.start_lifetime, 10.0f);

    // they move and die on their own time: one second on, the short-lived one has one second left
    kvtest::EngineTest::Frames(50, 0.02);
    EXPECT_EQ(system->ParticleCount(), 2);
    // One second at 5 units a second takes z from 3 to 8; the tolerance absorbs the rounding of
    // fifty small moves.
    EXPECT_LT(Vector3::Distance(system->Particles()[0].position, Vector3(1, 2, 8)), 1e-3f);
    // The total is now 101 * 0.02 = 2.02 seconds, just past the lifetime of 2, so the check does
    // not hang on rounding at exactly 2.
    kvtest::EngineTest::Frames(51, 0.02);
    EXPECT_EQ(system->ParticleCount(), 1);
}

TEST_F(ParticleTest, The_global_budget_caps_live_particles_across_all_systems)
{
    Particles::SetBudget(100);
    ParticleSystem* a = MakeSystem("a");
    ParticleSystem* b = MakeSystem("b", 30);
    a->Emit(80);
    // Three limits meet here: 50 are asked for, b's own cap allows 30, and a's 80 leave 20 of the
    // budget. The smallest wins.
    b->Emit(50);
    EXPECT_EQ(a->ParticleCount(), 80);
    EXPECT_EQ(b->ParticleCount(), 20);
    EXPECT_EQ(Particles::LiveCount(), 100);

    // room comes back as particles go; each system's own cap still holds
    a->Clear();
    // b still holds 20 of its 30, so only 10 of these 50 fit, although the budget has room for 80.
    b->Emit(50);
    EXPECT_EQ(b->ParticleCount(), 30);
    EXPECT_EQ(Particles::LiveCount(), 30);

    // destroyed systems give their particles back
    Destroy(&b->GetObject());
    kvtest::EngineTest::Frames(1);
    EXPECT_EQ(Particles::LiveCount(), 0);
}

TEST_F(ParticleTest, Emission_follows_the_rate_and_bursts_of_each_cycle)
{
    struct Case
    {
        const char* name;
        float rate;
        std::vector<Burst> bursts;
        bool loop;
        int frames;
        int expected;
    };
    // At 0.02 seconds a frame: the rate case runs 1 second, giving 10. Bursts of 4 at 0.1, 0.3 and
    // 0.5 fall inside 0.6 seconds, giving 12. The looped case runs 1.2 seconds, past the duration
    // of 1, so its burst of 5 fires twice. The last case runs 2 seconds but emits only during the
    // first.
    const std::vector<Case> cases = {
        {"rate", 10.0f, {}, true, 50, 10},
        {"burst at start", 0.0f, {Burst{0.0f, 5.0f, 1, 0.01f, 1.0f}}, true, 10, 5},
        {"burst in three cycles", 0.0f, {Burst{0.1f, 4.0f, 3, 0.2f, 1.0f}}, true, 30, 12},
        {"burst again after a loop", 0.0f, {Burst{0.0f, 5.0f, 1, 0.01f, 1.0f}}, true, 60, 10},
        {"no loop: one cycle only", 10.0f, {}, false, 100, 10},
    };
    for (const Case& c : cases) {
        ParticleSystem* system = MakeSystem(c.name);
        system->main.duration = 1.0f;
        system->main.loop = c.loop;
        system->emission.enabled = true;
        system->emission.rate_over_time = c.rate;
        system->emission.bursts = c.bursts;
        // No particle may die within the 2 seconds of the longest case, or the live count would
        // fall short of the number emitted.
        system->main.start_lifetime = 100.0f;
        // The system has been playing since it was added, under MakeSystem's settings. Stop, Clear
        // and Play begin a new cycle under the case's values, which a burst at time 0 depends on.
        system->Stop();
        system->Clear();
        system->Play();
        kvtest::EngineTest::Frames(c.frames, 0.02);
        EXPECT_EQ(system->ParticleCount(), c.expected) << c.name;
        DestroyImmediate(&system->GetObject());
    }
}

TEST_F(ParticleTest, Play_stop_and_clear_drive_the_state)
{
    ParticleSystem* system = MakeSystem("smoke");
    system->main.start_lifetime = 0.1f;
    system->emission.enabled = true;
    system->emission.rate_over_time = 100.0f;
    EXPECT_TRUE(system->IsPlaying()); // play on awake
    kvtest::EngineTest::Frames(5);
    EXPECT_GT(system->ParticleCount(), 0);

    // A plain Stop ends emission only. The live particles go on ageing, so the system stays alive
    // until the last one is gone.
    system->Stop();
    EXPECT_FALSE(system->IsEmitting());
    EXPECT_TRUE(system->IsAlive());
    kvtest::EngineTest::Frames(10);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_FALSE(system->IsAlive());

    system->Play();
    kvtest::EngineTest::Frames(2);
    system->Pause();
    const int paused_count = system->ParticleCount();
    // Paused means neither emitting nor ageing; either one going on alone would change the count.
    kvtest::EngineTest::Frames(20);
    EXPECT_EQ(system->ParticleCount(), paused_count);
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system->ParticleCount(), 0);

    // switching the object off ends the effect; on again it plays afresh
    system->Play();
    kvtest::EngineTest::Frames(2);
    system->GetObject().SetActive(false);
    EXPECT_EQ(system->ParticleCount(), 0);
    system->GetObject().SetActive(true);
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleTest, Local_particles_follow_their_object_and_world_particles_stay)
{
    ParticleSystem* local = MakeSystem("local");
    local->main.simulation_space = ParticleSystemSimulationSpace::Local;
    ParticleSystem* world = MakeSystem("world");
    for (ParticleSystem* s : {local, world}) {
        s->main.start_speed = 0.0f;
        s->shape.enabled = false;
        // Without speed or shape the particle starts at the object's origin. The object is moved
        // only afterwards, which is what tells the two spaces apart.
        s->Emit(1);
        s->GetTransform().SetPosition(Vector3(5, 0, 0));
    }
    EXPECT_EQ(local->WorldPosition(local->Particles()[0]), Vector3(5, 0, 0));
    EXPECT_EQ(world->WorldPosition(world->Particles()[0]), Vector3(0, 0, 0));
}

TEST_F(ParticleTest, Shapes_emit_inside_their_volume_along_their_directions)
{
    ParticleSystem* system = MakeSystem("shape");
    system->main.start_speed = 1.0f;
    struct Case
    {
        ParticleSystemShapeType type;
        std::function<bool(const Particle&)> inside;
    };
    // Each rule is a bound that holds anywhere in the shape, with small margins (2.0001, 30.01)
    // for rounding. The box's scale of (1, 2, 3) gives half sizes of 0.5 in x and 1 in y.
    const std::vector<Case> cases = {
        {ParticleSystemShapeType::Sphere,
         [](const Particle& p) {
             return p.position.Magnitude() <= 2.0001f && Vector3::Dot(p.position, p.velocity) >= 0;
         }},
        {ParticleSystemShapeType::Hemisphere, [](const Particle& p) { return p.position.z >= 0 && p.velocity.z >= 0; }},
        // a 30 degree cone: no direction leans further from +Z
        {ParticleSystemShapeType::Cone,
         [](const Particle& p) { return Vector3::Angle(p.velocity, Vector3::forward) <= 30.01f && p.position.z == 0; }},
        {ParticleSystemShapeType::Box,
         [](const Particle& p) {
             return Mathf::Abs(p.position.x) <= 0.5f && Mathf::Abs(p.position.y) <= 1.0f &&
                    p.velocity == Vector3::forward;
         }},
    };
    for (const Case& c : cases) {
        // Particles left from the previous shape would be judged by this one's rule. No frame runs
        // after Emit, so the positions checked are those at birth.
        system->Clear();
        system->shape.shape_type = c.type;
        system->shape.radius = 2.0f;
        system->shape.angle = 30.0f;
        system->shape.scale = Vector3(1, 2, 3);
        system->Emit(200);
        for (const Particle& p : system->Particles()) {
            ASSERT_TRUE(c.inside(p)) << static_cast<int>(c.type) << " at " << ToString(p.position);
        }
    }
}

TEST_F(ParticleTest, The_renderer_hands_live_particles_to_the_backend_as_billboards)
{
    Object* eye = Object::Create("Main");
    eye->transform.SetPosition(Vector3(0, 0, -10));
    eye->AddComponent<Camera>();
    ParticleSystem* system = MakeSystem("sparks");
    system->main.start_speed = 0.0f;
    system->shape.enabled = false;
    system->GetTransform().SetLocalScale(Vector3(2, 2, 2));
    EmitParams params;
    params.position = Vector3(1, 0, 0);
    // The object's scale of 2 turns this 0.5 into the 1 expected on each axis, while the position
    // stays unscaled because the system simulates in world space.
    params.start_size = 0.5f;
    params.start_color = Color::yellow;
    system->Emit(params, 3);

    kvtest::EngineTest::Frames(1);

    const DrawRecord* draw = Graphics::Recording()->LastFrame().FindDraw("sparks");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->mesh, "");
    EXPECT_EQ(draw->shader, "Particles/Standard Unlit");
    ASSERT_EQ(draw->billboards.size(), 3u);
    EXPECT_EQ(draw->billboards[0].position, Vector3(1, 0, 0));
    // sizes scale with the object
    EXPECT_EQ(draw->billboards[0].size, Vector3(1, 1, 1));
    EXPECT_EQ(draw->billboards[0].color, Color::yellow);
}
