// Instantiating and destroying a 20-object template with fields and references.
#include <benchmark/benchmark.h>

#include "engine/assets/component_types.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/loop.hpp"

namespace {

// Gives the template a plain int, a float and an object reference to carry; KV_FIELDS names the
// three.
class Part : public engine::Component
{
    KV_COMPONENT(Part, engine::Component)
public:
    int index = 0;
    float weight = 1.0f;
    engine::Ref<engine::Object> link;
    KV_FIELDS(Part, index, weight, link)
};

// Builds a root and 19 parts in the scene, captures them as a template, then removes the scene
// objects.
std::shared_ptr<engine::Template> MakeTemplate()
{
    engine::Object* root = engine::Object::Create("root");
    engine::Object* previous = root;
    for (int i = 1; i < 20; ++i) {
        // Every fourth part starts a new branch at the root and the others hang from the part
        // before: 1-2-3, 4-5-6-7 and so on up to 16-19. Part 4 still links to part 3, so some
        // references cross branches.
        engine::Object* child = engine::Object::Create("part", (i % 4 == 0 ? root : previous)->transform);
        child->transform.SetLocalPosition({static_cast<float>(i), 0, 0});
        auto* part = child->AddComponent<Part>();
        part->index = i;
        part->link = previous;
        previous = child;
    }
    auto original = engine::Template::FromObject(*root);
    // Must follow FromObject, which reads the live objects.
    engine::DestroyImmediate(root);
    return original;
}

void BM_InstantiateAndDestroy20(benchmark::State& state)
{
    engine::Loop::Reset();
    engine::ComponentTypes::Register<Part>();
    const auto original = MakeTemplate();
    for (auto _ : state) {
        engine::Object* copy = engine::Instantiate(*original, engine::Vector3(1, 2, 3), engine::Quaternion::identity);
        // Destroying inside the timed loop keeps copies from piling up, so the time covers both
        // halves.
        engine::DestroyImmediate(copy);
    }
    // The 20 is the root plus 19 parts; keep it in step with MakeTemplate.
    state.SetItemsProcessed(state.iterations() * 20);
    engine::Loop::Reset();
}
BENCHMARK(BM_InstantiateAndDestroy20)->Unit(benchmark::kMicrosecond);

void BM_ParseTemplate(benchmark::State& state)
{
    engine::Loop::Reset();
    engine::ComponentTypes::Register<Part>();
    const engine::Json json = MakeTemplate()->ToJson();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Template::Parse(json, "bench", nullptr));
    }
    engine::Loop::Reset();
}
BENCHMARK(BM_ParseTemplate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
