// The use executor: 100 men made from the man's template, each using an object of his own (an attach point and
// three steps, the use event at the first step's end). One iteration runs a whole use for every man, as the
// animation events drive it (start, step ends, finish), plus one attach step; `man_use` is the time per man.
// The player's part among the same 100 registered men: the use search, the reactions of the men around him and the
// dialog search, as his controller runs them each frame; `player_frame` is the time per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_men.hpp"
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
#include "player_ui/class_dialog.hpp"
#include "player_ui/player.hpp"
#include "tests/game/characters/men_scene.hpp"
#include "world/class_use.hpp"
#include "world/register_use.hpp"
#include "world/sc_use_object.hpp"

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

void BM_PlayerUseSearchReactionsAndDialogs(benchmark::State& state)
{
    Scene scene;
    // the controller's own frame stays off: the benchmark runs its per-frame steps
    auto* controller = engine::Object::Create("Player")->AddComponent<TQ::Player>();
    controller->SetEnabled(false);
    TQ::SC_Man* man = scene.men[0];
    controller->player = man;
    // three men stand around him (greetings, a bump), one of them offering a dialog that stays shown
    const engine::Vector3 at = man->GetTransform().Position();
    for (int i = 1; i <= 3; ++i) {
        scene.men[static_cast<std::size_t>(i)]->GetTransform().SetPosition(at + engine::Vector3(0.6f * i, 0, 0));
    }
    auto dialog = std::make_shared<TQ::ClassDialog>();
    dialog->speech = "Howdy";
    dialog->character = scene.men[1];
    scene.men[1]->dialog = dialog;
    for (auto _ : state) {
        controller->UpdateUseSearch();
        controller->UpdateReactions();
        controller->UpdateDialogs();
    }
    state.counters["player_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["dialog_shown"] = controller->dialog != nullptr ? 1 : 0;
}

BENCHMARK(BM_PlayerUseSearchReactionsAndDialogs)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
