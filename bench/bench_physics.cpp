// engine/physics against Bullet called directly, on the same scenes: a step of 300 mixed bodies bouncing in a closed
// box, and 1,000 ray casts through such a scene. Each iteration runs ours (the reported time) and the direct version;
// `direct_ns` is the direct time per iteration and `ratio` is ours / direct.
// Also ours alone: a step of 200 kinematic walkers whose foot triggers stand in a height field, with nobody
// listening to the feet (argument 0) or a listener on each foot (1).
#include <btBulletDynamicsCommon.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/physics.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBodies = 300;
// Seconds per step, shared by both worlds so that they advance through the same simulated time.
constexpr float kStep = 0.02f;
// the inside of the box the bodies fly around in
constexpr float kHalfRoom = 8.0f;

// MakeSpawns casts i % 3 to this type, so the values must stay 0, 1 and 2; a new kind needs that
// modulus changed too.
enum class Kind
{
    Sphere,
    Box,
    Capsule
};

struct Spawn
{
    Kind kind;
    engine::Vector3 position;
    engine::Vector3 velocity;
};

// Both scenes call this separately and must get the same bodies, which the fixed seed ensures. The
// braces evaluate left to right, so the three speed draws go to x, y and z in that order.
std::vector<Spawn> MakeSpawns()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> speed(-6.0f, 6.0f);
    std::vector<Spawn> spawns;
    // on a coarse grid so that nothing starts inside anything else
    for (int i = 0; i < kBodies; ++i) {
        // Seven places per axis, 2 apart, from -6 to 6, filled along x, then y, then z. Body 299
        // has x index 5, y index 0 and z index 6, so it starts at (4, -6, 6). The last layer holds
        // just 6 bodies, as 6 * 49 = 294.
        const float x = -6.0f + static_cast<float>(i % 7) * 2.0f;
        const float y = -6.0f + static_cast<float>((i / 7) % 7) * 2.0f;
        const float z = -6.0f + static_cast<float>(i / 49) * 2.0f;
        spawns.push_back({static_cast<Kind>(i % 3), {x, y, z}, {speed(random), speed(random), speed(random)}});
    }
    return spawns;
}

// The six walls: centre and half size.
struct Wall
{
    engine::Vector3 centre;
    engine::Vector3 half;
};

std::vector<Wall> Walls()
{
    const float t = 0.5f;
    // Centres sit half a wall thickness outside the room: 8 + 0.5 = 8.5, which puts the inner
    // faces exactly at 8. The same 8.5 as half length makes neighbouring walls overlap at the
    // edges, so no gap is left for a body to escape through.
    const float h = kHalfRoom + t;
    return {{{0, -h, 0}, {h, t, h}}, {{0, h, 0}, {h, t, h}},  {{-h, 0, 0}, {t, h, h}},
            {{h, 0, 0}, {t, h, h}},  {{0, 0, -h}, {h, h, t}}, {{0, 0, h}, {h, h, t}}};
}

// ours

struct OursScene
{
    std::vector<engine::Rigidbody*> bodies;

    // The engine's loop and physics are global, so the constructor clears whatever an earlier
    // benchmark left, and two of these scenes cannot exist side by side.
    OursScene()
    {
        engine::Loop::Reset();
        engine::Physics::Reset();
        engine::Physics::SetGravity(engine::Vector3::zero);
        auto bouncy = std::make_shared<engine::PhysicMaterial>("Bouncy");
        bouncy->dynamic_friction = 0.0f;
        bouncy->static_friction = 0.0f;
        bouncy->bounciness = 1.0f;
        // Multiplying keeps the values of two touching bodies as they are, 0 * 0 = 0 friction and
        // 1 * 1 = 1 bounce. Bullet's default combination is also a product, so the direct scene
        // can use the plain numbers.
        bouncy->friction_combine = engine::PhysicMaterialCombine::Multiply;
        bouncy->bounce_combine = engine::PhysicMaterialCombine::Multiply;
        for (const Wall& w : Walls()) {
            engine::Object* o = engine::Object::Create("Wall");
            o->transform.SetPosition(w.centre);
            auto* box = o->AddComponent<engine::BoxCollider>();
            // The collider takes full edge lengths, while Walls gives half sizes.
            box->SetSize(w.half * 2.0f);
            box->SetSharedMaterial(bouncy);
        }
        for (const Spawn& s : MakeSpawns()) {
            engine::Object* o = engine::Object::Create("Body");
            o->transform.SetPosition(s.position);
            engine::Collider* collider = nullptr;
            switch (s.kind) {
            case Kind::Sphere:
                collider = o->AddComponent<engine::SphereCollider>();
                break;
            case Kind::Box:
                collider = o->AddComponent<engine::BoxCollider>();
                break;
            case Kind::Capsule: {
                auto* capsule = o->AddComponent<engine::CapsuleCollider>();
                capsule->SetRadius(0.3f);
                capsule->SetHeight(1.0f);
                collider = capsule;
                break;
            }
            }
            collider->SetSharedMaterial(bouncy);
            auto* body = o->AddComponent<engine::Rigidbody>();
            body->SetVelocity(s.velocity);
            bodies.push_back(body);
        }
        engine::Physics::SyncTransforms();
    }

    ~OursScene() { engine::Loop::Reset(); }

    void Step() { engine::Physics::Simulate(kStep); }
};

// direct

struct DirectScene
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world is built from the addresses of the four members above, so they have to be declared
    // before it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bodies hold plain pointers to their shapes, and all bodies of one kind share a shape.
    // Growing this vector moves the owning pointers but not the shapes, so the addresses already
    // handed out stay valid.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btTransform> poses;

    DirectScene()
    {
        world.setGravity(btVector3(0, 0, 0));
        for (const Wall& w : Walls()) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(w.half.x, w.half.y, w.half.z)));
            // A mass of 0 is how Bullet marks a static body, so the walls do not move when hit.
            Add(shapes.back().get(), Spawn{Kind::Box, w.centre, {}}, 0.0f);
        }
        auto* sphere = Keep(std::make_unique<btSphereShape>(0.5f));
        auto* box = Keep(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        // Bullet's capsule height is the distance between the centres of the two end spheres, not
        // the full length: 1.0 - 2 * 0.3 = 0.4 gives the same capsule as ours, with radius 0.3 and
        // height 1.0.
        auto* capsule = Keep(std::make_unique<btCapsuleShape>(0.3f, 0.4f));
        for (const Spawn& s : MakeSpawns()) {
            btCollisionShape* shape = s.kind == Kind::Sphere ? sphere : (s.kind == Kind::Box ? box : capsule);
            Add(shape, s, 1.0f);
        }
        // Sized after the last Add, with one pose per body, the six walls included, so that Step
        // can use the same index for both vectors.
        poses.resize(bodies.size());
    }

    btCollisionShape* Keep(std::unique_ptr<btCollisionShape> shape)
    {
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }

    // Without a motion state, the null argument below, the body starts at the transform written
    // into the construction info and its pose is read straight from the body later. Inertia stays
    // zero for static bodies.
    void Add(btCollisionShape* shape, const Spawn& s, float mass)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(s.position.x, s.position.y, s.position.z));
        info.m_friction = 0.0f;
        info.m_restitution = 1.0f;
        // Bullet scales the spin by pow(1 - damping, dt) each step. A drag of 0.05 takes away 0.05
        // * 0.02 = 0.001 a step, and 0.999 to the power of 50 is about 0.9512, hence 1 - 0.9512 =
        // 0.0488.
        info.m_angularDamping = 0.0488f; // what ours makes of an angular drag of 0.05 at 50 steps a second
        auto body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(btVector3(s.velocity.x, s.velocity.y, s.velocity.z));
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }

    void Step()
    {
        // Bullet gives contacts that close more slowly than this no bounce at all, so the value
        // affects how lively the scene stays and thus the cost of a step.
        world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
        // With 0 as the maximum of substeps Bullet takes one step of exactly the given time, with
        // no accumulator or interpolation, so each call does one step of work as ours does.
        world.stepSimulation(kStep, 0, kStep);
        // a game reads every moving pose back
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // Sleeping bodies and the static walls are skipped; their entry keeps the last pose
            // copied.
            if (bodies[i]->isActive()) {
                poses[i] = bodies[i]->getWorldTransform();
            }
        }
        benchmark::DoNotOptimize(poses.data());
    }
};

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Takes total seconds and turns them into nanoseconds per item: 0.1 s over 200 iterations of 1000
// rays is 0.1 / 200 / 1000 * 1e9 = 500 ns. The ratio needs no such division, as both totals cover
// the same work.
void Report(benchmark::State& state, double ours, double direct, double per_iteration_items = 1.0)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = ours / iterations / per_iteration_items * 1e9;
    state.counters["direct_ns"] = direct / iterations / per_iteration_items * 1e9;
    state.counters["ratio"] = direct > 0 ? ours / direct : 0;
}

// Both worlds step in turn within an iteration, so changes in machine load fall on both. The
// warm-up of 25 steps is 0.5 s, in which a body at speed 6 along an axis covers up to 3 units,
// more than the grid spacing of 2.
void BM_Step300MixedBodies(benchmark::State& state)
{
    OursScene ours;
    DirectScene direct;
    // into the thick of it before measuring
    for (int i = 0; i < 25; ++i) {
        ours.Step();
        direct.Step();
    }
    double ours_total = 0;
    double direct_total = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        ours.Step();
        const auto b = Clock::now();
        direct.Step();
        const auto c = Clock::now();
        ours_total += Seconds(a, b);
        direct_total += Seconds(b, c);
        // Only our share becomes the iteration's time; the direct share reaches the output through
        // Report.
        state.SetIterationTime(Seconds(a, b));
    }
    Report(state, ours_total, direct_total);
    state.counters["bodies"] = static_cast<double>(engine::Physics::BodyCount());
}
// The fixed count makes every run cover the same stretch of simulation, 1000 * 0.02 = 20 s, since
// the cost of a step depends on how the bodies lie.
BENCHMARK(BM_Step300MixedBodies)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

struct RayCase
{
    btVector3 from;
    btVector3 to;
};

// Start and aim are random points up to 7.5 from the centre on each axis, and the ray is then
// stretched to length 30. The room's diagonal is 16 * sqrt(3), about 27.7, so every ray is long
// enough to reach a wall even if it misses all bodies.
std::vector<RayCase> MakeRays()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-kHalfRoom + 0.5f, kHalfRoom - 0.5f);
    std::vector<RayCase> rays;
    for (int i = 0; i < 1000; ++i) {
        const btVector3 from(coordinate(random), coordinate(random), coordinate(random));
        const btVector3 to(coordinate(random), coordinate(random), coordinate(random));
        btVector3 direction = to - from;
        // Two points less than 0.01 apart give no dependable direction to normalise, so the x axis
        // is used instead.
        if (direction.length2() < 1e-4f) {
            direction = btVector3(1, 0, 0);
        }
        rays.push_back({from, from + direction.normalized() * 30.0f});
    }
    return rays;
}

void BM_1000Raycasts300Bodies(benchmark::State& state)
{
    OursScene ours;
    DirectScene direct;
    for (int i = 0; i < 25; ++i) {
        ours.Step();
        direct.Step();
    }
    ours.Step(); // the last step leaves the direct world's boxes fresh, as ours makes them for its queries
    // stepSimulation refreshes the bounding boxes before it moves the bodies, so after the last
    // step they are one step behind until this call.
    direct.world.updateAabbs();
    const std::vector<RayCase> rays = MakeRays();
    double ours_total = 0;
    double direct_total = 0;
    int ours_hits = 0;
    int direct_hits = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        for (const RayCase& r : rays) {
            engine::RaycastHit hit;
            // Bullet takes the two end points, ours a direction and a length, so the conversion is
            // part of our measured time.
            const btVector3 d = (r.to - r.from).normalized();
            if (engine::Physics::Raycast({r.from.x(), r.from.y(), r.from.z()}, {d.x(), d.y(), d.z()}, hit, 30.0f)) {
                ++ours_hits;
                benchmark::DoNotOptimize(hit.point);
            }
        }
        const auto b = Clock::now();
        for (const RayCase& r : rays) {
            // Keeps the closest hit alone, to match the single hit that our Raycast fills in. Its
            // collision object may be read after hasHit has said yes.
            btCollisionWorld::ClosestRayResultCallback callback(r.from, r.to);
            direct.world.rayTest(r.from, r.to, callback);
            if (callback.hasHit()) {
                ++direct_hits;
                benchmark::DoNotOptimize(callback.m_hitPointWorld);
                benchmark::DoNotOptimize(callback.m_collisionObject->getUserPointer());
            }
        }
        const auto c = Clock::now();
        ours_total += Seconds(a, b);
        direct_total += Seconds(b, c);
        state.SetIterationTime(Seconds(a, b));
    }
    Report(state, ours_total, direct_total, 1000.0);
    // The two hit rates are there to be compared: if they lay far apart, the two sides would not
    // be doing the same work and the ratio would mean little.
    state.counters["hits_per_cast"] = static_cast<double>(ours_hits) / static_cast<double>(state.iterations()) / 1000.0;
    state.counters["direct_hits_per_cast"] =
        static_cast<double>(direct_hits) / static_cast<double>(state.iterations()) / 1000.0;
}
BENCHMARK(BM_1000Raycasts300Bodies)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

// A listener that does nothing but be there.
class FootListener : public engine::Component
{
public:
    int stays = 0;
    void OnTriggerStay(engine::Collider&) override { ++stays; }
};

// There is no direct version here and no manual time, so the reported time holds the moving of the
// walkers as well as the step.
void BM_Step200FootTriggersOnHeightField(benchmark::State& state)
{
    constexpr int kWalkers = 200;
    constexpr int kSamples = 129;
    constexpr float kExtent = 256.0f;
    engine::Loop::Reset();
    engine::Physics::Reset();
    auto field = std::make_shared<engine::HeightField>();
    field->width = kSamples;
    field->depth = kSamples;
    field->size = {kExtent, 1.0f, kExtent};
    for (int z = 0; z < kSamples; ++z) {
        for (int x = 0; x < kSamples; ++x) {
            // Samples are stored row by row, (x, z) at index z * 129 + x, with values between 1
            // and 3.
            field->heights.push_back(2.0f +
                                     std::sin(static_cast<float>(x) * 0.3f) * std::cos(static_cast<float>(z) * 0.2f));
        }
    }
    engine::Object* ground = engine::Object::Create("Ground");
    ground->AddComponent<engine::HeightFieldCollider>()->SetField(field);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(10.0f, kExtent - 10.0f);
    std::vector<engine::Object*> walkers;
    for (int i = 0; i < kWalkers; ++i) {
        engine::Object* walker = engine::Object::Create("Walker");
        walker->transform.SetPosition({place(random), 2.5f, place(random)});
        // Kinematic bodies are not moved by gravity or contacts, so the walkers go just where the
        // loop below puts them.
        walker->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        // four feet a walker, as an animal has
        for (int f = 0; f < 4; ++f) {
            engine::Object* foot = engine::Object::Create("Foot", walker->transform);
            // Bit 0 of f picks the side and f < 2 the end, so the four feet cover all corners.
            // Their centres lie at 2.5 - 0.8 = 1.7, within the range of the heights.
            foot->transform.SetLocalPosition({f % 2 == 0 ? -0.4f : 0.4f, -0.8f, f < 2 ? -0.6f : 0.6f});
            auto* sole = foot->AddComponent<engine::SphereCollider>();
            sole->SetRadius(0.25f);
            sole->SetTrigger(true);
            if (state.range(0) != 0) {
                foot->AddComponent<FootListener>();
            }
        }
        walkers.push_back(walker);
    }
    engine::Physics::SyncTransforms();
    float t = 0.0f;
    for (auto _ : state) {
        // the walkers move a little every step, as the game's do
        t += kStep;
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            engine::Vector3 p = walkers[i]->transform.Position();
            // The 0.02 equals the step of t, so the moves add up to about cos(i) - cos(t + i): a
            // walker swings within 2 units of its start however long the run. The index shifts the
            // phase, so they do not all move alike.
            p.x += std::sin(t + static_cast<float>(i)) * 0.02f;
            walkers[i]->transform.SetPosition(p);
        }
        engine::Physics::Simulate(kStep);
    }
    state.counters["tested_pairs"] = static_cast<double>(engine::Physics::TestedPairCount());
    engine::Loop::Reset();
}
BENCHMARK(BM_Step200FootTriggersOnHeightField)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
