// The sample world, SC_World_Map_01, headless at the highest quality tier (8 vehicles, 18 men, 8 animals and 16
// birds a kind), after the population has filled the camera's surroundings:
//   - the population manager's frame (its countdowns and whichever passes fall due);
//   - the population's passes themselves, each once: traffic creation and removal, pursuers, animals, birds and
//     world objects (the work a pass spreads over its frames);
//   - the whole world frame headless with that population, also with the recording backend only counting draws.
// Counters: the living vehicles, townsfolk, animals, birds and world objects, also printed once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "characters/register_characters.hpp"
#include "core/register_core.hpp"
#include "core/register_core_flow.hpp"
#include "core/settings.hpp"
#include "engine/app/app.hpp"
#include "engine/core/application.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/data/preferences.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/recording_backend.hpp"
#include "missions_economy/register_shop.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "player_ui/sc_window_character.hpp"
#include "player_ui/sc_window_spawn.hpp"
#include "player_ui/windows.hpp"
#include "world/register_traffic.hpp"
#include "world/register_use.hpp"
#include "world/world.hpp"

namespace {

using engine::Preferences;

// A data folder of this run's own (the hub reads the save slots, the profile writes play time). Removed at exit.
struct OwnDataFolder
{
    std::filesystem::path path;
    OwnDataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolvane-bench-population-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        path = made != nullptr ? std::filesystem::path(made)
                               : std::filesystem::temp_directory_path() / "kolvane-bench-population";
        std::filesystem::create_directories(path);
    }
    // main closes the preferences before the statics go
    ~OwnDataFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
OwnDataFolder data_folder;

struct Counts
{
    int vehicles = 0, townsfolk = 0, animals = 0, birds = 0, objects = 0;
};

template <class List> int Living(const List& list)
{
    int count = 0;
    for (const auto& ref : list) {
        count += ref.Get() != nullptr ? 1 : 0;
    }
    return count;
}

Counts Count(const TQ::World& world)
{
    Counts c;
    c.vehicles = Living(world.traffic.vehicles);
    c.townsfolk = Living(world.traffic.mans);
    for (const auto& kind : world.animals.types) {
        c.animals += Living(kind.animals);
    }
    for (const auto& kind : world.birds.types) {
        c.birds += Living(kind.birds);
    }
    for (const auto& kind : world.objects.types) {
        c.objects += Living(kind.objects);
    }
    return c;
}

// the world loaded once, at the highest tier, and played until its population has come
TQ::World* PopulatedWorld()
{
    static TQ::World* world = nullptr;
    if (world != nullptr && TQ::World::Instance.Get() == world) {
        return world;
    }
    engine::App::InstallEngine(true);
    engine::Application::persistent_data_path = data_folder.path.string();
    Preferences::Open(data_folder.path / "preferences.sqlite");
    TQ::RegisterCoreComponents();
    TQ::RegisterCoreFlowComponents();
    TQ::RegisterCharacterComponents();
    TQ::RegisterPlayerComponents();
    TQ::RegisterHudComponents();
    TQ::RegisterHudExtrasComponents();
    TQ::RegisterTrafficComponents();
    TQ::RegisterShopComponents();
    TQ::RegisterUseComponents();
    engine::SceneManager::RunStartupHooks();
    // the recording backend counts the draws, as a headless game needs, without keeping each draw's details for
    // the picture tests
    engine::Graphics::Recording()->record_details = false;
    engine::Random::InitState(3);
    if (!engine::SceneManager::LoadScene("SC_World_Map_01")) {
        std::fprintf(stderr, "bench_world_population: SC_World_Map_01 does not load\n");
        std::exit(1);
    }
    engine::Loop::Step(1.0 / 60.0);
    if (TQ::Settings* settings = TQ::Settings::Instance.Get()) {
        settings->SetGraphicsSettings(static_cast<int>(settings->graphics_settings.size()) - 1);
    }
    // New Game: Continue on the character window and on the spawn window spawns the man, and the traffic with him
    for (int i = 0; i < 5; ++i) {
        engine::Loop::Step(1.0 / 60.0);
    }
    if (TQ::Windows* windows = TQ::Windows::Instance.Get()) {
        using Window = TQ::Windows::EnumWindow;
        if (engine::Object* character = windows->GetWindowObject(Window::Character)) {
            character->GetComponent<TQ::SC_Window_Character>()->ButtonContinue();
        }
        if (engine::Object* spawn = windows->GetWindowObject(Window::Spawn)) {
            spawn->GetComponent<TQ::SC_Window_Spawn>()->ButtonContinue();
        }
    }
    world = TQ::World::Instance.Get();
    if (world == nullptr) {
        std::fprintf(stderr, "bench_world_population: the world has no population manager\n");
        std::exit(1);
    }
    // 60 s of play: every pass has run many times and the spawners have finished
    for (int i = 0; i < 60 * 60; ++i) {
        engine::Loop::Step(1.0 / 60.0);
    }
    const Counts c = Count(*world);
    const auto& tier = TQ::Settings::GetCurrentGraphicsSettings();
    std::printf("population at the highest tier (limits %d vehicles, %d men, %d animals and %d birds a kind): "
                "%d vehicles, %d townsfolk, %d animals, %d birds, %d world objects\n",
                tier.max_vehicles_count, tier.max_mans_count, tier.max_animals_count, tier.max_birds_count, c.vehicles,
                c.townsfolk, c.animals, c.birds, c.objects);
    return world;
}

void SetCounters(benchmark::State& state, const TQ::World& world)
{
    const Counts c = Count(world);
    state.counters["vehicles"] = c.vehicles;
    state.counters["townsfolk"] = c.townsfolk;
    state.counters["animals"] = c.animals;
    state.counters["birds"] = c.birds;
    state.counters["objects"] = c.objects;
}

void BM_PopulationManagerFrame(benchmark::State& state)
{
    TQ::World* world = PopulatedWorld();
    engine::Time::delta_time = 1.0f / 60.0f;
    for (auto _ : state) {
        world->Update();
    }
    SetCounters(state, *world);
}

void BM_PopulationPasses(benchmark::State& state)
{
    TQ::World* world = PopulatedWorld();
    for (auto _ : state) {
        world->CreateVehicles();
        world->CreateMans();
        world->CreateWanted();
        world->DestroyVehicles();
        world->DestroyMans();
        world->CreateAnimals();
        world->DestroyAnimals();
        world->CreateBirds();
        world->DestroyBirds();
        world->CreateObjects();
        state.PauseTiming();
        // the spawners just started wake in later frames; each pass here starts from a full population
        engine::Loop::Step(1.0 / 60.0);
        state.ResumeTiming();
    }
    SetCounters(state, *world);
}

void BM_WorldFrameHeadless(benchmark::State& state)
{
    TQ::World* world = PopulatedWorld();
    for (auto _ : state) {
        engine::Loop::Step(1.0 / 60.0);
    }
    SetCounters(state, *world);
}
BENCHMARK(BM_WorldFrameHeadless)->Unit(benchmark::kMillisecond);

// Registered after the whole frames: the manager's frame runs millions of times with no other frame between, which
// leaves far more spawners and birds behind than play ever does.
BENCHMARK(BM_PopulationManagerFrame);
BENCHMARK(BM_PopulationPasses)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // the world goes while its data folder is still there (its profile saves play time when it is destroyed)
    engine::Loop::Reset();
    Preferences::Close();
    return 0;
}
