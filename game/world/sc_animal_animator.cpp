/*
 * Passes animation events on to the animal and corrects bones after the animation has posed them.
 * Each event method goes through script_animal and does nothing while that is unset. The sound
 * events differ in their range, and the four step events in their leg number. Bone correction is
 * separate from the events and runs in LateUpdate through FreezeBone.
 */
#include "world/sc_animal_animator.hpp"

#include "world/sc_animal.hpp"

namespace TQ {

void SC_Animal_Animator::PlaySound(int sound)
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->PlaySound(sound, kSoundRange);
    }
}

void SC_Animal_Animator::PlaySound50m(int sound)
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->PlaySound(sound, kSoundRange50);
    }
}

void SC_Animal_Animator::PlaySound70m(int sound)
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->PlaySound(sound, kSoundRange70);
    }
}

void SC_Animal_Animator::PlaySound100m(int sound)
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->PlaySound(sound, kSoundRange100);
    }
}

void SC_Animal_Animator::PlayIdleSound(int sound)
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->PlayIdleSound(sound, kSoundRange);
    }
}

void SC_Animal_Animator::EndDoing()
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->EndDoing();
    }
}

void SC_Animal_Animator::Attack(int direction)
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->Attack(direction);
    }
}

void SC_Animal_Animator::AttackEnd()
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->AttackEnd();
    }
}

// Scales the pose the bone has now, so a factor of 0.5 turns 0.2 into 0.1. Factors other than 0
// and 1 need the animation to write the bone afresh before each call, or the value shrinks again
// every time.
void FreezeBone(engine::Transform& bone, const engine::Vector3& freeze_position, const engine::Vector3& freeze_rotation)
{
    const engine::Vector3 position = bone.LocalPosition();
    bone.SetLocalPosition(engine::Vector3(position.x * freeze_position.x, position.y * freeze_position.y,
                                          position.z * freeze_position.z));
    const engine::Vector3 euler = bone.LocalEulerAngles();
    bone.SetLocalEulerAngles(
        engine::Vector3(euler.x * freeze_rotation.x, euler.y * freeze_rotation.y, euler.z * freeze_rotation.z));
}

void SC_Animal4L_Animator::Awake()
{
    GetTransform().SetLocalEulerAngles(rotation);
}

// The correction has to come after the animation's own write, which would otherwise replace it.
void SC_Animal4L_Animator::LateUpdate()
{
    if (engine::Object* bone = root_bone.Get()) {
        FreezeBone(bone->transform, freeze_position, freeze_rotation);
    }
}

// The numbers given here must match the order of the animal's legs list.
void SC_Animal4L_Animator::StepLeg(int leg)
{
    if (SC_Animal* animal = script_animal.Get()) {
        animal->Step(leg);
    }
}

void SC_Animal4L_Animator::SimpleStepFL()
{
    StepLeg(0);
}

void SC_Animal4L_Animator::SimpleStepFR()
{
    StepLeg(1);
}

void SC_Animal4L_Animator::SimpleStepBL()
{
    StepLeg(2);
}

void SC_Animal4L_Animator::SimpleStepBR()
{
    StepLeg(3);
}

void SC_Animal_Bone_Update::LateUpdate()
{
    if (engine::Object* target = bone.Get()) {
        FreezeBone(target->transform, freeze_position, freeze_rotation);
    }
}

} // namespace TQ
