// engine/animation: one animation pass over 100 humanoid animators with 3 layers each (a 2D locomotion blend on
// the base layer, an override upper-body layer with a bone mask, an additive layer), with and without the IK
// layer's hand goals and look-at. Times are per pass; `animators/s` is the rate of animators evaluated.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/animation/animation_system.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/loop.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"

namespace {

using namespace engine;

// The men stand in a grid of ten to a row, and the animators/s counter multiplies by this count,
// so changing it here keeps the rate right.
constexpr int kAnimators = 100;

// Curves on the spine, arms and legs of each clip; footstep events in the walks.
constexpr const char* kController = R"({
  "parameters": [{"name": "direction_x", "type": "float"}, {"name": "direction_y", "type": "float"},
                 {"name": "sr_weight", "type": "float"}],
  "clips": [
    {"name": "Idle", "length": 2, "loop": true, "curves": [
      {"target": "Spine", "channel": "rotation.x", "keys": [[0, 0], [1, 2], [2, 0]]},
      {"target": "Chest", "channel": "rotation.x", "keys": [[0, 0], [1, 1], [2, 0]]},
      {"target": "Head", "channel": "rotation.y", "keys": [[0, -5], [1, 5], [2, -5]]}]},
    {"name": "WalkForward", "length": 1, "loop": true, "curves": [
      {"target": "Hips", "channel": "position.y", "keys": [[0, 1], [0.25, 1.03], [0.5, 1], [0.75, 1.03], [1, 1]]},
      {"target": "LeftUpperLeg", "channel": "rotation.x", "keys": [[0, -30], [0.5, 30], [1, -30]]},
      {"target": "RightUpperLeg", "channel": "rotation.x", "keys": [[0, 30], [0.5, -30], [1, 30]]},
      {"target": "LeftLowerLeg", "channel": "rotation.x", "keys": [[0, 0], [0.25, 40], [0.5, 0], [1, 0]]},
      {"target": "RightLowerLeg", "channel": "rotation.x", "keys": [[0, 0], [0.5, 0], [0.75, 40], [1, 0]]},
      {"target": "LeftUpperArm", "channel": "rotation.x", "keys": [[0, 20], [0.5, -20], [1, 20]]},
      {"target": "RightUpperArm", "channel": "rotation.x", "keys": [[0, -20], [0.5, 20], [1, -20]]},
      {"parameter": "sr_weight", "keys": [[0, 1], [1, 1]]}],
     "events": [{"time": 0.25, "function": "Step", "int": 0}, {"time": 0.75, "function": "Step", "int": 1}]},
    {"name": "WalkSide", "length": 1, "loop": true, "curves": [
      {"target": "LeftUpperLeg", "channel": "rotation.z", "keys": [[0, -15], [0.5, 15], [1, -15]]},
      {"target": "RightUpperLeg", "channel": "rotation.z", "keys": [[0, 15], [0.5, -15], [1, 15]]},
      {"target": "Spine", "channel": "rotation.y", "keys": [[0, 10], [1, 10]]}],
     "events": [{"time": 0.5, "function": "Step", "int": 0}]},
    {"name": "Aim", "length": 1, "loop": true, "curves": [
      {"target": "Spine", "channel": "rotation.x", "keys": [[0, 5], [1, 5]]},
      {"target": "Chest", "channel": "rotation.y", "keys": [[0, 15], [1, 15]]},
      {"target": "RightUpperArm", "channel": "rotation.z", "keys": [[0, 80], [1, 80]]}]},
    {"name": "Breathe", "length": 3, "loop": true, "curves": [
      {"target": "Chest", "channel": "scale.y", "keys": [[0, 1], [1.5, 1.02], [3, 1]]}]}],
  "layers": [
    {"name": "Base", "states": [{"name": "Move", "blend_tree": {"type": "2d",
      "parameters": ["direction_x", "direction_y"], "children": [
        {"clip": "Idle", "position": [0, 0]}, {"clip": "WalkForward", "position": [0, 1]},
        {"clip": "WalkSide", "position": [1, 0]}, {"clip": "WalkSide", "position": [-1, 0]}]}}]},
    {"name": "Torso", "weight": 0.7, "mask": ["Spine", "Chest", "RightUpperArm"], "ik_pass": IK,
     "states": [{"name": "Aim", "clip": "Aim"}]},
    {"name": "Breath", "blending": "additive", "states": [{"name": "Breathe", "clip": "Breathe"}]}]
})";

// Receives the Step events of the walk clips. KV_METHODS exposes the method under the name the
// controller text uses, so the two must be renamed together.
class Feet : public Component
{
    KV_COMPONENT(Feet, Component)
    KV_METHODS(KV_METHOD(Step))
public:
    int steps = 0;
    // Adding leg + 1 makes leg 0 count as well: the two events of one WalkForward cycle, with ints
    // 0 and 1, add 1 + 2 = 3.
    void Step(int leg) { steps += leg + 1; }
};

// Holds the right hand on a point in front and looks at another, as an armed man does.
class Aimer : public Component
{
public:
    // Sets the goals afresh from the man's present position on each call. The Torso layer is the
    // one with an ik_pass entry, which the benchmark's argument turns on or off.
    void OnAnimatorIK(int) override
    {
        // Used without a null check, so an Aimer needs an Animator on the same object; the
        // benchmark adds the Animator first.
        auto* animator = GetComponent<Animator>();
        // The offsets are added in world axes and ignore the man's rotation, which is enough as
        // the men are never turned. Man 12 stands at (4, 0, 2), so his hand goal is (4.3, 1.3,
        // 2.4).
        const Vector3 base = GetTransform().Position();
        animator->SetIKPosition(AvatarIKGoal::RightHand, base + Vector3(0.3f, 1.3f, 0.4f));
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        animator->SetLookAtWeight(1.0f, 0.2f, 1.0f, 0.0f, 0.4f);
        animator->SetLookAtPosition(base + Vector3(2.0f, 1.6f, 5.0f));
    }
};

// Builds 20 bones under the root: six along the body and seven on each side. The names must match
// the curve targets and the mask in the controller text, since those refer to bones by name alone.
void BuildHumanoid(Object& root)
{
    // Each position is an offset from the parent bone, so heights add up down the chain: the head
    // ends at 1 + 0.1 + 0.15 + 0.15 + 0.1 + 0.1 = 1.6 above the root.
    const auto bone = [](const char* name, Object& parent, const Vector3& local) {
        Object* o = Object::Create(name, parent.transform);
        o->transform.SetLocalPosition(local);
        return o;
    };
    Object* hips = bone("Hips", root, {0, 1.0f, 0});
    Object* spine = bone("Spine", *hips, {0, 0.1f, 0});
    Object* chest = bone("Chest", *spine, {0, 0.15f, 0});
    Object* upper_chest = bone("UpperChest", *chest, {0, 0.15f, 0});
    Object* neck = bone("Neck", *upper_chest, {0, 0.1f, 0});
    bone("Head", *neck, {0, 0.1f, 0});
    // One pass per side: the sign mirrors the x offsets and picks the name prefix. Each foot ends
    // 1 - 0.05 - 0.45 - 0.45 = 0.05 above the root.
    for (const float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "Left" : "Right";
        Object* shoulder = bone((s + "Shoulder").c_str(), *upper_chest, {side * 0.1f, 0, 0});
        Object* upper_arm = bone((s + "UpperArm").c_str(), *shoulder, {side * 0.1f, 0, 0});
        Object* lower_arm = bone((s + "LowerArm").c_str(), *upper_arm, {side * 0.3f, 0, 0});
        bone((s + "Hand").c_str(), *lower_arm, {side * 0.3f, 0, 0});
        Object* upper_leg = bone((s + "UpperLeg").c_str(), *hips, {side * 0.1f, -0.05f, 0});
        Object* lower_leg = bone((s + "LowerLeg").c_str(), *upper_leg, {0, -0.45f, 0});
        bone((s + "Foot").c_str(), *lower_leg, {0, -0.45f, 0});
    }
}

// Builds the crowd and times whole passes over it. The library may call this function several
// times while it settles the iteration count, so each call resets the loop and makes its own men.
void BM_AnimationPass(benchmark::State& state)
{
    const bool ik = state.range(0) != 0;
    Loop::Reset();
    AnimationSystem::Install();
    std::string json = kController;
    // Fills in the IK placeholder, without which the text is not valid JSON. Only the first match
    // is replaced and the search is case-sensitive, so a clip or state name containing capital IK
    // placed earlier would be overwritten instead.
    json.replace(json.find("IK"), 2, ik ? "true" : "false");
    std::string error;
    // Parsed once, outside the timed loop; the men all share this one const controller.
    const std::shared_ptr<const AnimatorController> controller = AnimatorController::ParseText(json, "bench", &error);
    if (!controller) {
        // The error text goes into the benchmark's report, and the return keeps the code below
        // from using a null controller.
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < kAnimators; ++i) {
        Object* man = Object::Create("Man");
        // The remainder gives the column and the integer quotient the row, 2 units apart: man 37
        // stands at x = 14, z = 6.
        man->transform.SetPosition({static_cast<float>(i % 10) * 2.0f, 0.0f, static_cast<float>(i / 10) * 2.0f});
        BuildHumanoid(*man);
        auto* animator = man->AddComponent<Animator>();
        animator->runtime_animator_controller = controller;
        // spread the men over the blend space so that every pass blends two or three clips
        animator->SetFloat("direction_x", static_cast<float>(i % 5) * 0.25f - 0.5f);
        // The cast comes before the division, so the values run from 0 to 1 in sixths instead of
        // truncating to 0 or 1. With remainders by 5 and 7 the pair of directions repeats only
        // after 35 men; man 9 gets (0.5, 0.33).
        animator->SetFloat("direction_y", static_cast<float>(i % 7) / 6.0f);
        man->AddComponent<Feet>();
        // Uses the same flag as the ik_pass value in the controller, so the plain run has neither
        // the pass nor the component that sets goals.
        if (ik) {
            man->AddComponent<Aimer>();
        }
    }
    // Set by hand because the benchmark calls the animation system directly and does not go
    // through Loop::Step.
    Time::delta_time = 1.0f / 60.0f;
    // One pass before the clock starts, so work done only on a first evaluation stays out of the
    // timings.
    AnimationSystem::UpdateAll();
    for (auto _ : state) {
        AnimationSystem::UpdateAll();
    }
    // kIsRate divides the total by the elapsed time: a pass of 50 microseconds over 100 animators
    // shows as 2 million per second.
    state.counters["animators/s"] = benchmark::Counter(
        static_cast<double>(kAnimators) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Loop::Reset();
}
// Runs twice, as ik:0 and ik:1; the difference between the two times is the cost of the IK work.
BENCHMARK(BM_AnimationPass)->ArgName("ik")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
