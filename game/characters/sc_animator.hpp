#pragma once
// SC_Animator: the relay component on a man's body object, next to the animator. The animation events of the
// body's clips and the animator's inverse-kinematics callback reach the man through it. The attack, tool and use
// events share one latch per body: after one of them, the others are dropped for 0.15 s. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace TQ {

class SC_Man;

class SC_Animator : public engine::Component
{
    KV_COMPONENT(SC_Animator, engine::Component)
    KV_METHODS(KV_METHOD(EndCondition), KV_METHOD(AnimFinished), KV_METHOD(UseEvent), KV_METHOD(DrawWeapon),
               KV_METHOD(ActivateWeapon), KV_METHOD(ReadyWeapon), KV_METHOD(ActivateKnife), KV_METHOD(DeactivateKnife),
               KV_METHOD(Fire), KV_METHOD(EndFire), KV_METHOD(StartKick), KV_METHOD(EndKick), KV_METHOD(StartTool),
               KV_METHOD(EndTool), KV_METHOD(PushObject), KV_METHOD(PlaySound), KV_METHOD(Voice),
               KV_METHOD(VoiceProbability50), KV_METHOD(VoiceProbability70), KV_METHOD(ReloadFinished),
               KV_METHOD(ReloadSound), KV_METHOD(CreateShell), KV_METHOD(ThrowVehicleMan), KV_METHOD(IK),
               KV_METHOD(EndEvent))

public:
    // seconds during which one latched event blocks the others
    static constexpr float kLatchTime = 0.15f;

    // the man of the parent object, found when the component is created
    engine::Ref<SC_Man> man;
    // the shared latch
    bool is_event = false;

    void Awake() override;
    void OnAnimatorIK(int layer) override;

    // latched events
    void EndCondition();
    void AnimFinished();
    void UseEvent();
    void ActivateKnife();
    void DeactivateKnife();
    void Fire();
    void EndFire();
    void StartKick();
    void EndKick();
    void StartTool();
    void EndTool();
    // events that never latch
    void DrawWeapon();
    void ActivateWeapon();
    void ReadyWeapon();
    void PushObject(int force);
    void PlaySound(int sound);
    void Voice(int index);
    void VoiceProbability50(int index);
    void VoiceProbability70(int index);
    void ReloadFinished();
    void ReloadSound();
    void CreateShell();
    void ThrowVehicleMan();
    void IK(int value);
    // clears the latch (scheduled by the latch itself)
    void EndEvent();

private:
    // the man when the latch lets the event through (and then latches it), else null
    SC_Man* Latch();
};

} // namespace TQ
