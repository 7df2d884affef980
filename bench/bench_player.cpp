// game/player_ui: one frame of the player controller and the camera rig with the player's man walking (W held, the
// look dragged a little every frame) on a flat ground. The world frame runs untimed between iterations; the timed
// part is the controller's frame and the rig's late frame. `frame_us` is their time per frame and `allocs` the heap
// allocations they made in it. The second benchmark adds the world's HUD (the template Prefabs/HUD, SC_Input with its
// controls, bars, notifications, chat, counter and arrow): the controller fills it, and the timed part also runs the
// Update of every shown HUD component once more after the loop's frame (their own per-frame work).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "characters/register_characters.hpp"
#include "characters/sc_man.hpp"
#include "core/audio.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/register_core.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/app/app.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input_source.hpp"
#include "engine/models/model.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"
#include "player_ui/register_hud.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/register_player.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input.hpp"
#include "bench/bench_allocations.hpp"

namespace {

constexpr double kFrame = 0.02;
// At 0.02 s a frame this is 2 s of walking before anything is measured.
constexpr int kWarmUpFrames = 100;

// Builds a small playable world and leaves it in mid-walk with W and the mouse button held. The
// engine state behind it is global, so one Scene must be gone before the next is made.
class Scene
{
public:
    explicit Scene(bool with_hud = false)
    {
        engine::Loop::Reset();
        // headless: the null audio output; the sprite bridge lets the HUD's images find their sprites
        engine::UI::Install();
        engine::UI::Reset();
        engine::App::InstallEngine(true);
        engine::Physics::Reset();
        engine::Input::Install();
        engine::Input::Reset();
        script = &engine::Input::UseScriptedSource();
        // Component types are registered before any template is loaded or built further down; keep
        // new registrations in this block.
        TQ::RegisterCoreComponents();
        TQ::RegisterCharacterComponents();
        TQ::RegisterPlayerComponents();
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        engine::SceneManager::RunStartupHooks();
        TQ::Network::Activate = false;
        // A fixed seed, so that random choices repeat from run to run.
        engine::Random::InitState(11);
        engine::Object::Create("Audio")->AddComponent<TQ::Audio>();
        {
            // The batch lasts to the end of this inner scope, which comes after the hub's unit,
            // masks and tables are filled. Fields added to the hub's setup belong inside it.
            const engine::CreationBatch batch;
            auto* hub = engine::Object::Create("Hub")->AddComponent<TQ::Game>();
            if (const auto unit = engine::Resources::Load<TQ::Game::ClassUnit>("Characters/ClassUnit")) {
                hub->unit = *unit;
            }
            // Each mask has bit 0 alone set, the same value the camera rig gets for its ray casts
            // below.
            hub->physics.layer_mask.move = 1;
            hub->physics.layer_mask.step = 1;
            hub->physics.layer_mask.shot = 1;
            // Tables are sized from the game's own constants, so an index by material or animal
            // type stays in range although the entries are blank.
            hub->physics.material_mask_foot_step.assign(TQ::Game::kPhysicMaterials, 0);
            hub->physics.material_mask_animal_step.assign(TQ::Game::kPhysicMaterials, 0);
            hub->bullet_impacts.resize(TQ::Game::kPhysicMaterials);
            hub->animal.type.resize(TQ::Game::kAnimalTypes);
            hub->game_mods.resize(1);
            hub->explosions.resize(1);
        }
        engine::Object* floor = engine::Object::Create("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the man is
        // placed.
        floor->transform.SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});

        engine::Object* root = engine::Object::Create("Camera Rig");
        engine::Object* pivot = engine::Object::Create("Camera Pivot", root->transform);
        engine::Object* view = engine::Object::Create("Main Camera", pivot->transform);
        // Three nested objects: the rig component sits on the root, the pivot is its child, and
        // the camera hangs below the pivot. The rig is given the camera and the pivot explicitly.
        rig = root->AddComponent<TQ::SC_Camera>();
        rig->main = view->AddComponent<engine::Camera>();
        rig->child = pivot;
        rig->raycast_layers = 1;
        TQ::SC_Camera::ClassCamera mode;
        mode.rotate_type = TQ::SC_Camera::ClassCamera::EnumRotateType::Input_Traget_Hor;
        mode.normal.offset = {0.45f, 1.65f, -2.6f};
        rig->cameras.push_back(mode);

        if (with_hud) {
            // the HUD wakes before the controller starts and looks for it
            if (const auto hud_template = engine::Resources::LoadTemplate("Prefabs/HUD")) {
                hud_template->Build();
                // Stays null if the template cannot be loaded; the HUD benchmark tests for that
                // before it uses the pointer.
                hud = TQ::SC_Input::Instance.Get();
            }
        }
        player = engine::Object::Create("Player")->AddComponent<TQ::Player>();
        // The man is created here and handed over through SetPlayer, so the controller is told not
        // to spawn one itself.
        player->spawn_player = false;
        if (const auto prefab = engine::Resources::LoadTemplate("Prefabs/Man")) {
            engine::Object* object = engine::Instantiate(*prefab, engine::Vector3::zero, engine::Quaternion::identity);
            man = object->GetComponent<TQ::SC_Man>();
            player->SetPlayer(man, nullptr);
        }
        // The pointer gets its position a frame before the button goes down at the same place, so
        // the press brings no movement with it. Neither key nor button is released, so both remain
        // held through warm-up and measurement.
        script->MouseMove({300, 300});
        script->NextFrame();
        script->KeyDown(engine::KeyCode::W);
        script->MouseDown(0, {300, 300});
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            engine::Loop::Step(kFrame);
        }
    }
    ~Scene() { engine::Loop::Reset(); }

    engine::ScriptedInputSource* script = nullptr;
    TQ::SC_Camera* rig = nullptr;
    TQ::Player* player = nullptr;
    TQ::SC_Man* man = nullptr;
    TQ::SC_Input* hud = nullptr;
};

// The loop's frame runs first, outside the clock, to move the world and the scripted input on.
// Update and LateUpdate are then called by hand, in the order a frame has them, and just these two
// calls are measured.
void BM_PlayerAndRigFrame(benchmark::State& state)
{
    Scene scene;
    long allocated = 0;
    double seconds = 0.0;
    // Starts where Scene pressed the button, so the first drag is 2 pixels like all later ones.
    float x = 300.0f;
    for (auto _ : state) {
        // the drag moves on: the look turns a little every frame
        x += 2.0f;
        scene.script->MouseMove({x, 300});
        engine::Loop::Step(kFrame);
        // The allocation count is read before the clock starts and again after it stops, so
        // reading it costs no measured time.
        const long before = kvbench::Allocations();
        const auto start = std::chrono::steady_clock::now();
        scene.player->Update();
        scene.rig->LateUpdate();
        const auto end = std::chrono::steady_clock::now();
        allocated += kvbench::Allocations() - before;
        const double elapsed = std::chrono::duration<double>(end - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    const double frames = static_cast<double>(state.iterations());
    // Total seconds to microseconds per frame: 0.005 s over 1000 frames is 5. The test avoids a
    // division by zero when no iteration ran.
    state.counters["frame_us"] = frames > 0 ? seconds * 1e6 / frames : 0.0;
    state.counters["allocs"] = frames > 0 ? static_cast<double>(allocated) / frames : 0.0;
}
BENCHMARK(BM_PlayerAndRigFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Works like the benchmark above, with the HUD's updates placed between the controller, which
// fills the HUD, and the rig's late frame.
void BM_PlayerRigAndHudFrame(benchmark::State& state)
{
    Scene scene(true);
    // Without the HUD the numbers would cover the wrong work, so the run is reported as an error
    // instead.
    if (scene.hud == nullptr) {
        state.SkipWithError("no Prefabs/HUD: set KOLVANE_CONTENT to the content folder");
        return;
    }
    // Collected once, so the pointers are reused in every frame: this relies on no HUD component
    // being destroyed while the benchmark runs.
    const std::vector<engine::Component*> hud_components =
        scene.hud->GetObject().GetComponentsInChildren<engine::Component>(true);
    std::vector<engine::Component*> shown;
    // Room for all of them up front; clear keeps the capacity, so refilling the list allocates
    // nothing.
    shown.reserve(hud_components.size());
    long allocated = 0;
    double seconds = 0.0;
    float x = 300.0f;
    for (auto _ : state) {
        x += 2.0f;
        scene.script->MouseMove({x, 300});
        engine::Loop::Step(kFrame);
        shown.clear();
        for (engine::Component* component : hud_components) {
            // Tested anew every frame, as parts of the HUD may be shown or hidden along the way,
            // and before the clock starts, so the search is not measured. A component hidden
            // during the timed part still gets its Update in that frame.
            if (component->Enabled() && component->GetObject().ActiveInHierarchy()) {
                shown.push_back(component);
            }
        }
        const long before = kvbench::Allocations();
        const auto start = std::chrono::steady_clock::now();
        scene.player->Update();
        for (engine::Component* component : shown) {
            component->Update();
        }
        scene.rig->LateUpdate();
        const auto end = std::chrono::steady_clock::now();
        allocated += kvbench::Allocations() - before;
        const double elapsed = std::chrono::duration<double>(end - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frames > 0 ? seconds * 1e6 / frames : 0.0;
    state.counters["allocs"] = frames > 0 ? static_cast<double>(allocated) / frames : 0.0;
    // The number shown in the last frame, not an average over the run.
    state.counters["hud_components"] = static_cast<double>(shown.size());
}
BENCHMARK(BM_PlayerRigAndHudFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
