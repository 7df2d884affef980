#pragma once
// SC_Animal_Animator and SC_Animal4L_Animator: the components of an animal's animated model that take the
// animation events by method name and pass them to the animal (sounds, the end of a doing, the blow and end of an
// attack, and for four-legged animals the steps of each leg). The four-legged one also holds its root bone still
// on the axes its freeze factors pin, after each animation update. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "world/sc_animal.hpp"

namespace TQ {

class SC_Animal_Animator : public engine::Component
{
    KV_COMPONENT(SC_Animal_Animator, engine::Component)
    KV_METHODS(KV_METHOD(PlaySound), KV_METHOD(PlaySound50m), KV_METHOD(PlaySound70m), KV_METHOD(PlaySound100m),
               KV_METHOD(PlayIdleSound), KV_METHOD(EndDoing), KV_METHOD(Attack), KV_METHOD(AttackEnd))

public:
    // the ranges of the sound events
    static constexpr int kSoundRange = 30;
    static constexpr int kSoundRange50 = 50;
    static constexpr int kSoundRange70 = 70;
    static constexpr int kSoundRange100 = 100;

    engine::Ref<SC_Animal> script_animal;

    KV_FIELDS(SC_Animal_Animator, script_animal)

    void PlaySound(int sound);
    void PlaySound50m(int sound);
    void PlaySound70m(int sound);
    void PlaySound100m(int sound);
    void PlayIdleSound(int sound);
    void EndDoing();
    void Attack(int direction);
    void AttackEnd();
};

// a bone's local position and Euler angles multiplied component-wise by the freeze factors (0 pins an axis at 0)
void FreezeBone(engine::Transform& bone, const engine::Vector3& freeze_position,
                const engine::Vector3& freeze_rotation);

class SC_Animal4L_Animator : public SC_Animal_Animator
{
    KV_COMPONENT(SC_Animal4L_Animator, SC_Animal_Animator)
    KV_METHODS(KV_METHOD(SimpleStepFL), KV_METHOD(SimpleStepFR), KV_METHOD(SimpleStepBL), KV_METHOD(SimpleStepBR))

public:
    // local Euler angles given to the object when created
    engine::Vector3 rotation;
    engine::Ref<engine::Object> root_bone;
    engine::Vector3 freeze_position = engine::Vector3(1, 1, 1);
    engine::Vector3 freeze_rotation = engine::Vector3(1, 1, 1);

    KV_FIELDS_DERIVED(SC_Animal4L_Animator, SC_Animal_Animator, rotation, root_bone, freeze_position, freeze_rotation)

    void Awake() override;
    void LateUpdate() override;

    void SimpleStepFL();
    void SimpleStepFR();
    void SimpleStepBL();
    void SimpleStepBR();

private:
    void StepLeg(int leg);
};

// SC_Animal_Bone_Update: holds one bone still on the pinned axes after each animation update.
class SC_Animal_Bone_Update : public engine::Component
{
    KV_COMPONENT(SC_Animal_Bone_Update, engine::Component)

public:
    engine::Ref<engine::Object> bone;
    engine::Vector3 freeze_position = engine::Vector3(1, 1, 1);
    engine::Vector3 freeze_rotation = engine::Vector3(1, 1, 1);

    KV_FIELDS(SC_Animal_Bone_Update, bone, freeze_position, freeze_rotation)

    void LateUpdate() override;
};

} // namespace TQ
