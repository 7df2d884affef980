// The use executor: 100 men made from the man's template, each using an object of his own (an attach point and
// three steps, the use event at the first step's end). One iteration runs a whole use for every man, as the
// animation events drive it (start, step ends, finish), plus one attach step; `man_use` is the time per man.
#include <benchmark/benchmark.h>

#include <vector>

#include "characters/register_characters.hpp"
#include "characters/sc_man.hpp"
#include "core/audio.hpp"
#include "core/library.hpp"
#include "core/register_core.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/models/model.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "multiplayer/network.hpp"
#include "tests/game/characters/men_scene.hpp"
#include "world/class_use.hpp"
#include "world/register_use.hpp"
#include "world/sc_use_object.hpp"
#include "bench/bench_men.hpp"

namespace {

constexpr int kMen = 100;
constexpr float kSpacing = 6.0f;
constexpr double kFrame = 0.02;

class Scene
{
public:
    Scene()
    {
        kvbench::InstallMenWorld(11, TQ::RegisterUseComponents);
        kvbench::AddFloor();
        const auto prefab = engine::Resources::LoadTemplate("Prefabs/Man");
        const int side = 10;
        for (int i = 0; i < kMen && prefab; ++i) {
            const engine::Vector3 position((static_cast<float>(i % side) - side / 2) * kSpacing, 0,
                                           (static_cast<float>(i / side) - side / 2) * kSpacing);
            engine::Object* object = engine::Instantiate(*prefab, position, engine::Quaternion::identity);
            men.push_back(object->GetComponent<TQ::SC_Man>());
            engine::Object* thing = engine::Object::Create("Chest");
            thing->transform.SetPosition(position + engine::Vector3(0, 0, 2));
            auto* usable = thing->AddComponent<TQ::SC_Use_Object>();
            TQ::ClassUse& use = usable->use;
            use.action = TQ::SC_Man::EnumAction::use_object;
            use.attach.point = thing;
            use.attach.distance = 1.0f;
            TQ::ClassUse::ClassOption option;
            option.name = "Open";
            TQ::ClassUse::ClassAction open;
            open.anim = TQ::SC_Man::EnumAnim::chest_open;
            open.use_condition = TQ::ClassUse::ClassAction::EnumCondition::animation_end;
            TQ::ClassUse::ClassAction wait;
            wait.anim = TQ::SC_Man::EnumAnim::none;
            TQ::ClassUse::ClassAction close;
            close.anim = TQ::SC_Man::EnumAnim::chest_close;
            close.end_use_condition = TQ::ClassUse::ClassAction::EnumCondition::animation_end;
            option.actions = {open, wait, close};
            use.options = {option};
            uses.push_back(&use);
        }
        for (int frame = 0; frame < 50; ++frame) {
            engine::Loop::Step(kFrame);
        }
    }
    ~Scene()
    {
        engine::Loop::Reset();
        TQ::Library::ResetInstance();
    }

    std::vector<TQ::SC_Man*> men;
    std::vector<TQ::ClassUse*> uses;
};

void BM_MenRunningAUse(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        for (std::size_t i = 0; i < scene.men.size(); ++i) {
            TQ::SC_Man* man = scene.men[i];
            man->UseObject(scene.uses[i], 0, 0);
            man->AnimFinished();
            man->AnimFinished();
            man->AnimFinished();
        }
    }
    state.counters["man_use"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMen,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["men"] = static_cast<double>(scene.men.size());
}

BENCHMARK(BM_MenRunningAUse)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
