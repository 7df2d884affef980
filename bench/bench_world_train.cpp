// The train's physics step: a locomotive and five wagons pulled toward their places on a closed track (one bisection
// of the arc-length table, one spline evaluation and the spring and torque per body), alone and with the physics
// step of the six bodies. Both should allocate nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_allocations.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/splines/spline_container.hpp"
#include "world/sc_train_controller.hpp"

namespace {

constexpr int kCars = 6;

// a rounded square loop of 400 units a side and a train on it, started and run for a second
TQ::SC_Train_Controller* MakeTrain()
{
    engine::Loop::Reset();
    engine::Physics::Install();
    engine::Physics::Reset();
    engine::Spline spline;
    spline.closed = true;
    const engine::Vector3 corners[] = {{0, 0, 0}, {400, 0, 0}, {400, 0, 400}, {0, 0, 400}};
    for (int i = 0; i < 4; ++i) {
        const engine::Vector3 previous = corners[(i + 3) % 4];
        const engine::Vector3 next = corners[(i + 1) % 4];
        spline.knots.emplace_back(corners[i], (previous - corners[i]) / 3.0f, (next - corners[i]) / 3.0f);
    }
    auto* track = engine::Object::Create("Track")->AddComponent<engine::SplineContainer>();
    track->splines.push_back(spline);

    TQ::SC_Train_Controller* train = nullptr;
    std::vector<TQ::SC_Train_Controller::Wagon> wagons;
    for (int i = 0; i < kCars; ++i) {
        engine::Object* car = engine::Object::Create("Car " + std::to_string(i));
        car->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 7});
        auto* body = car->AddComponent<engine::Rigidbody>();
        body->SetMass(10000);
        body->SetUseGravity(false);
        if (i == 0) {
            train = car->AddComponent<TQ::SC_Train_Controller>();
        }
        TQ::SC_Train_Controller::Wagon wagon;
        wagon.transform = car;
        wagons.push_back(wagon);
    }
    train->splineContainer = track;
    train->wagons = wagons;
    for (int i = 0; i < 50; ++i) {
        engine::Loop::Step(0.02);
    }
    return train;
}

void BM_TrainStep(benchmark::State& state)
{
    TQ::SC_Train_Controller* train = MakeTrain();
    const long before = kvbench::Allocations();
    for (auto _ : state) {
        train->FixedUpdate();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(kvbench::Allocations() - before), benchmark::Counter::kAvgIterations);
    engine::Loop::Reset();
}
BENCHMARK(BM_TrainStep)->Unit(benchmark::kMicrosecond);

void BM_TrainPhysicsStep(benchmark::State& state)
{
    TQ::SC_Train_Controller* train = MakeTrain();
    const float step = engine::Time::fixed_delta_time;
    const long before = kvbench::Allocations();
    for (auto _ : state) {
        train->FixedUpdate();
        engine::Physics::Simulate(step);
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(kvbench::Allocations() - before), benchmark::Counter::kAvgIterations);
    engine::Loop::Reset();
    engine::Physics::Reset();
}
BENCHMARK(BM_TrainPhysicsStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
