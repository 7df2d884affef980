// Frame-loop cost per component callback, and the cost of making and destroying objects.
#include <benchmark/benchmark.h>

#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"

namespace {

class Spinner : public engine::Component
{
public:
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};

class Idle : public engine::Component
{
};

// One frame over N components that each have a frame callback; reported per callback.
void BM_FrameCallbacks(benchmark::State& state)
{
    engine::Loop::Reset();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::Object::Create("o")->AddComponent<Spinner>();
    }
    engine::Loop::Step(0.016);
    for (auto _ : state) {
        engine::Loop::Step(0.016);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_callback"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
    engine::Loop::Reset();
}
BENCHMARK(BM_FrameCallbacks)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Components without frame callbacks cost the loop nothing per frame.
void BM_FrameIdleComponents(benchmark::State& state)
{
    engine::Loop::Reset();
    for (int i = 0; i < 10000; ++i) {
        engine::Object::Create("o")->AddComponent<Idle>();
    }
    engine::Loop::Step(0.016);
    for (auto _ : state) {
        engine::Loop::Step(0.016);
    }
    engine::Loop::Reset();
}
BENCHMARK(BM_FrameIdleComponents)->Unit(benchmark::kMicrosecond);

// A call by name through the method table, as animation events and delayed invocation make them.
class Named : public engine::Component
{
    KV_COMPONENT(Named, engine::Component)
    KV_METHODS(KV_METHOD(Hit))
public:
    int hits = 0;
    void Hit(int amount) { hits += amount; }
};

void BM_CallByName(benchmark::State& state)
{
    engine::Loop::Reset();
    auto* named = engine::Object::Create("o")->AddComponent<Named>();
    const auto arg = engine::MethodArg::Int(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(named->CallMethod("Hit", arg));
    }
    engine::Loop::Reset();
}
BENCHMARK(BM_CallByName);

void BM_CreateAndDestroyObject(benchmark::State& state)
{
    engine::Loop::Reset();
    for (auto _ : state) {
        engine::Object* o = engine::Object::Create("o");
        o->AddComponent<Spinner>();
        engine::DestroyImmediate(o);
    }
    engine::Loop::Reset();
}
BENCHMARK(BM_CreateAndDestroyObject);

} // namespace

BENCHMARK_MAIN();
