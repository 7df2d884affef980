// The object pool and the pooled particle effects with the game's content (the template "Pool" and the world
// scene's particle table), warm:
//   - one bullet hole taken from a full decal pool (the oldest reused), as every shot that hits takes one;
//   - one pooled impact effect and one bullet trail emitted into the shared system;
//   - one frame of streaming for 4000 grass placements around a camera walking at 5 units a second (the expiry,
//     the candidate searches as the camera moves, and the placements whose re-check is due).
// Times per call and per frame; the streaming shows the grass objects out (grass_out).
#include <benchmark/benchmark.h>

#include <fstream>

#include "core/modules/addressables_loader.hpp"
#include "core/modules/particles.hpp"
#include "core/modules/pool.hpp"
#include "core/register_core.hpp"
#include "engine/app/app.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "player_ui/sc_camera.hpp"

namespace {

using engine::Vector3;

void Start()
{
    engine::Loop::Reset();
    // every engine module, headless and silent: the pooled objects' meshes and renderers load
    engine::App::InstallEngine(true);
    TQ::RegisterCoreComponents();
    engine::SceneManager::RunStartupHooks();
}

void Finish()
{
    M_Addressables::AddressablesLoader::ReleaseAll();
    engine::Loop::Reset();
}

void BM_PoolCreateDecal(benchmark::State& state)
{
    Start();
    if (M_Pool::Pool::Instance() == nullptr) {
        state.SkipWithError("no Pool template in the content");
        return;
    }
    // warm: the decal pool full, so every take reuses the oldest
    for (int i = 0; i < 200; ++i) {
        M_Pool::Pool::Create(0, Vector3(static_cast<float>(i), 1, 0), Vector3(0, 0, 30), nullptr);
    }
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(M_Pool::Pool::Create(0, Vector3(x, 1, 0), Vector3(0, 0, 30), nullptr));
        x += 0.01f;
    }
    Finish();
}
BENCHMARK(BM_PoolCreateDecal)->Unit(benchmark::kMicrosecond);

// the world scene's particle table
bool MakeParticles()
{
    std::ifstream file(engine::Resources::ContentRoot() / "Scenes" / "SC_World_Map_01.json");
    if (!file.good()) {
        return false;
    }
    const engine::Json scene = engine::Json::parse(file);
    for (const engine::Json& object : scene["objects"]) {
        if (object.value("name", "") == "Particles") {
            engine::Json single = object;
            single["parent"] = 0;
            const auto table = engine::Template::Parse(engine::Json{{"objects", {single}}}, "Particles", nullptr);
            if (table != nullptr) {
                table->Build();
            }
            return M_Particles::Particles::Instance.Get() != nullptr;
        }
    }
    return false;
}

void BM_ParticlesPlayImpact(benchmark::State& state)
{
    Start();
    if (!MakeParticles()) {
        state.SkipWithError("no particle table in the world scene");
        return;
    }
    // warm: a second of impacts made and returned, so plays reuse
    for (int i = 0; i < 60; ++i) {
        M_Particles::Particles::Play(0, Vector3(0, 1, 0), engine::Quaternion::identity);
    }
    for (int i = 0; i < 90; ++i) {
        engine::Loop::Step(1.0 / 60.0);
    }
    int played = 0;
    for (auto _ : state) {
        M_Particles::Particles::Play(0, Vector3(0, 1, 0), engine::Quaternion::identity);
        if (++played == 60) {
            // a second of play: the effects come back
            state.PauseTiming();
            for (int i = 0; i < 70; ++i) {
                engine::Loop::Step(1.0 / 60.0);
            }
            played = 0;
            state.ResumeTiming();
        }
    }
    Finish();
}
BENCHMARK(BM_ParticlesPlayImpact)->Unit(benchmark::kMicrosecond);

void BM_ParticlesEmitTrail(benchmark::State& state)
{
    Start();
    if (!MakeParticles()) {
        state.SkipWithError("no particle table in the world scene");
        return;
    }
    int emitted = 0;
    for (auto _ : state) {
        M_Particles::Particles::Emit(24, Vector3(0, 1, 40), Vector3(0, 0, 0.001f), Vector3(0.2f, 79.25f, 1));
        if (++emitted == 100) {
            state.PauseTiming();
            engine::Loop::Step(0.5);
            emitted = 0;
            state.ResumeTiming();
        }
    }
    Finish();
}
BENCHMARK(BM_ParticlesEmitTrail)->Unit(benchmark::kMicrosecond);

void BM_PoolStreamFrame(benchmark::State& state)
{
    Start();
    M_Pool::Pool* pool = M_Pool::Pool::Instance();
    if (pool == nullptr || pool->objects.empty()) {
        state.SkipWithError("no Pool template with a placement set in the content");
        return;
    }
    engine::RandomSource random(7);
    const int variants = static_cast<int>(pool->objects[0].objects.size());
    for (int i = 0; i < 4000; ++i) {
        pool->AddObjectPoint(0, random.Range(0, variants),
                             Vector3(random.Range(-110.0f, 110.0f), 0, random.Range(-160.0f, 140.0f)),
                             Vector3(0, random.Range(0.0f, 360.0f), 0));
    }
    auto* rig = engine::Object::Create("Camera Rig")->AddComponent<TQ::SC_Camera>();
    engine::Object* camera = engine::Object::Create("Main Camera", rig->GetTransform());
    rig->main = camera->AddComponent<engine::Camera>();
    // the pool reads where the camera is; what it would draw is not measured here
    rig->main->SetEnabled(false);
    // a walk up and down the town's street, 5 units a second
    float z = -100.0f;
    float step = 5.0f / 60.0f;
    for (int i = 0; i < 120; ++i) {
        engine::Loop::Step(1.0 / 60.0);
    }
    for (auto _ : state) {
        z += step;
        if (z > 100.0f || z < -100.0f) {
            step = -step;
        }
        camera->transform.SetPosition(Vector3(2, 1.7f, z));
        engine::Loop::Step(1.0 / 60.0);
    }
    int out = 0;
    for (int p = 5; p <= 12 && p < static_cast<int>(pool->pools.size()); ++p) {
        out += static_cast<int>(pool->pools[static_cast<std::size_t>(p)].active.size());
    }
    state.counters["grass_out"] = out;
    Finish();
}
BENCHMARK(BM_PoolStreamFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
