// Cost of one frame of the touch HUD as the game runs it: the HUD template on a 1280x720 screen, a finger held on
// the joystick, and what the player controller writes into it every frame (bars, button rules, money, the weapon's
// ammunition) with texts that do not change. Reported per frame: the time, the heap allocations as "allocs" (the
// aim is none), and of them "loop_allocs", those of the engine's frame loop (where the UI builds its draw lists). The
// empty frame beside it is the engine's frame without the HUD.
//
//     KOLVANE_CONTENT=content build/bench/bench_hud

#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/app.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input_source.hpp"
#include "engine/ui/ui.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_input_rules.hpp"
#include "bench/bench_allocations.hpp"


namespace {

void BM_HudFrame(benchmark::State& state)
{
    engine::Loop::Reset();
    engine::Screen::Reset();
    engine::UI::Install();
    engine::UI::Reset();
    engine::Input::Reset();
    engine::App::InstallEngine(true);
    TQ::RegisterHudComponents();
    engine::ScriptedInputSource& script = engine::Input::UseScriptedSource();
    script.touch_screen = true;
    script.mouse_present = false;
    const auto hud_template = engine::Resources::LoadTemplate("Prefabs/HUD");
    if (hud_template == nullptr) {
        state.SkipWithError("no Prefabs/HUD: set KOLVANE_CONTENT to the content folder");
        return;
    }
    hud_template->Build();
    TQ::SC_Input* hud = TQ::SC_Input::Instance.Get();
    // a finger on the joystick, pushed forward, then held
    script.TouchBegin(0, {200, 180});
    script.NextFrame();
    script.TouchMove(0, {200, 260});
    script.NextFrame();
    for (int i = 0; i < 5; ++i) {
        engine::Loop::Step(0.02);
    }

    TQ::SC_Input_Rules::ClassManState man;
    man.weapon_count = 2;
    man.current_weapon = 1;
    man.can_reload = true;
    man.camera_cycle_length = 2;
    TQ::SC_Input_Rules::ClassFire fire;
    const std::string money = "$ 120";
    const std::string ammo = "6 / 24";
    const long before = kvbench::Allocations();
    long loop_allocations = 0;
    for (auto _ : state) {
        const long at_start = kvbench::Allocations();
        engine::Loop::Step(0.02);
        loop_allocations += kvbench::Allocations() - at_start;
        const auto request = fire.Update(0.02f, hud->buttons.fire->pressed, hud->buttons.zoom->pressed, false, false);
        benchmark::DoNotOptimize(request);
        if (hud->money->text != money) {
            hud->money->text = money;
        }
        if (hud->weapon.ammo->text != ammo) {
            hud->weapon.ammo->text = ammo;
        }
        hud->stat_health->SetValue(80, 100);
        hud->stat_stamina->SetValue(55, 100);
        hud->bar_speed_man->SetValue(1, 3);
        hud->ApplyButtonRules(TQ::SC_Input_Rules::ButtonRules(man));
        fire.Aim(false, {}, {0, 1.6f, 0}, {0, 0, 1});
        benchmark::DoNotOptimize(hud->joystick->GetDirection());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(kvbench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["loop_allocs"] =
        benchmark::Counter(static_cast<double>(loop_allocations), benchmark::Counter::kAvgIterations);
    engine::Loop::Reset();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The same screen with an empty frame loop beside it: what the engine's own frame costs without the HUD.
void BM_EmptyFrame(benchmark::State& state)
{
    engine::Loop::Reset();
    engine::Screen::Reset();
    engine::UI::Install();
    engine::UI::Reset();
    engine::App::InstallEngine(true);
    const long before = kvbench::Allocations();
    for (auto _ : state) {
        engine::Loop::Step(0.02);
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(kvbench::Allocations() - before), benchmark::Counter::kAvgIterations);
    engine::Loop::Reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
