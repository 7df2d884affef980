// The animals: 100 animals of mixed kinds (deer, wolves, boars, bears, birds) made from their templates on a flat
// floor, with 100 more units far away, so that every brain scans 200 units a frame. One iteration is one whole frame
// (physics, brains, locomotion, animation); `animal_frame` is the time per animal per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_men.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "missions_economy/register_shop.hpp"
#include "world/register_animals.hpp"
#include "world/register_use.hpp"
#include "world/sc_animal.hpp"

namespace {

// Builds a fixed population once, lets it settle, then times nothing but whole steps of the
// engine's loop. The scene object's constructor installs the world, places the animals and the
// distant units and runs the untimed frames; its destructor resets the shared engine and library
// state. The benchmark therefore keeps the scene alive across its timed loop.
constexpr int kAnimals = 100;
constexpr int kFarUnits = 100;
constexpr float kSpacing = 8.0f;
constexpr double kFrame = 0.02;

// Handed to InstallMenWorld as a single callback, so the three registrations are grouped here.
void RegisterWorld()
{
    TQ::RegisterUseComponents();
    TQ::RegisterShopComponents();
    TQ::RegisterAnimalComponents();
}

class Scene
{
public:
    Scene()
    {
        kvbench::InstallMenWorld(7, RegisterWorld);
        kvbench::AddFloor();
        const char* kinds[] = {"Prefabs/Animals/Deer", "Prefabs/Animals/Wolf", "Prefabs/Animals/Boar",
                               "Prefabs/Animals/Bear", "Prefabs/Animals/Bird"};
        const int side = 10;
        for (int i = 0; i < kAnimals; ++i) {
            const auto prefab = engine::Resources::LoadTemplate(kinds[i % 5]);
            if (!prefab) {
                continue;
            }
            // Every fifth animal is a bird and starts 20 units up; the others start on the ground.
            const float height = i % 5 == 4 ? 20.0f : 0.0f;
            // The integer half of 10 is 5, so both axes run from -40 (index 0) to 32 (index 9).
            const engine::Vector3 position((static_cast<float>(i % side) - side / 2) * kSpacing, height,
                                           (static_cast<float>(i / side) - side / 2) * kSpacing);
            engine::Object* object = engine::Instantiate(*prefab, position, engine::Quaternion::identity);
            animals.push_back(object->GetComponent<TQ::SC_Animal>());
        }
        for (int i = 0; i < kFarUnits; ++i) {
            engine::Object* far = engine::Object::Create("Far");
            far->transform.SetPosition(engine::Vector3(5000.0f + static_cast<float>(i), 0, 5000.0f));
            far->AddComponent<TQ::SC_Unit>();
        }
        // 50 steps of 0.02 s pass one simulated second before timing starts, which keeps start-up
        // work out of the result.
        for (int frame = 0; frame < 50; ++frame) {
            engine::Loop::Step(kFrame);
        }
    }
    ~Scene()
    {
        engine::Loop::Reset();
        TQ::Library::ResetInstance();
    }

    std::vector<TQ::SC_Animal*> animals;
};

void BM_AnimalsFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        engine::Loop::Step(kFrame);
    }
    // The inverted rate gives seconds per animal: 3 s over 300 iterations of 100 animals reads as
    // 100 microseconds.
    state.counters["animal_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kAnimals,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["animals"] = static_cast<double>(scene.animals.size());
}

BENCHMARK(BM_AnimalsFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
