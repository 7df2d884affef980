/*
 * Passes animation events and the inverse-kinematics callback from a body object to the man on its
 * parent. Awake finds that man once, and each handler does nothing if he is missing or gone.
 * Attack, tool and use events go through Latch, which lets one pass and blocks the rest until
 * EndEvent; the other events reach the man directly.
 */
#include "characters/sc_animator.hpp"

#include "characters/sc_man.hpp"

namespace TQ {

void SC_Animator::Awake()
{
    // An inactive body is left without a man, so its events go nowhere.
    if (!GetObject().ActiveInHierarchy()) {
        return;
    }
    if (engine::Object* parent = GetObject().Parent()) {
        man = parent->GetComponent<SC_Man>();
    }
}

void SC_Animator::OnAnimatorIK(int layer)
{
    if (SC_Man* m = man.Get()) {
        m->AnimatorIK(layer);
    }
}

SC_Man* SC_Animator::Latch()
{
    // A blocked event is lost, not queued, and does not prolong the wait. With Fire at 1.00 s, a
    // UseEvent at 1.10 s is dropped, while one at 1.20 s passes.
    if (is_event) {
        return nullptr;
    }
    is_event = true;
    // EndEvent is called by name, so it must stay in the header's KV_METHODS list under this
    // spelling; otherwise the latch would never open again. The latch closes even when there is no
    // man to return.
    Invoke("EndEvent", kLatchTime);
    return man.Get();
}

void SC_Animator::EndEvent()
{
    is_event = false;
}

// latched events

void SC_Animator::EndCondition()
{
    if (SC_Man* m = Latch()) {
        m->EndAction();
    }
}

void SC_Animator::AnimFinished()
{
    if (SC_Man* m = Latch()) {
        m->AnimFinished();
    }
}

void SC_Animator::UseEvent()
{
    if (SC_Man* m = Latch()) {
        m->UseAnimEvent();
    }
}

void SC_Animator::ActivateKnife()
{
    if (SC_Man* m = Latch()) {
        m->ActivateKnife(true);
    }
}

void SC_Animator::DeactivateKnife()
{
    if (SC_Man* m = Latch()) {
        m->ActivateKnife(false);
    }
}

void SC_Animator::Fire()
{
    if (SC_Man* m = Latch()) {
        m->Fire();
    }
}

void SC_Animator::EndFire()
{
    if (SC_Man* m = Latch()) {
        m->EndFire();
    }
}

void SC_Animator::StartKick()
{
    if (SC_Man* m = Latch()) {
        m->StartKick();
    }
}

void SC_Animator::EndKick()
{
    if (SC_Man* m = Latch()) {
        m->EndKick();
    }
}

void SC_Animator::StartTool()
{
    if (SC_Man* m = Latch()) {
        m->ActivateToolCollider(true);
    }
}

void SC_Animator::EndTool()
{
    if (SC_Man* m = Latch()) {
        m->ActivateToolCollider(false);
    }
}

// events that never latch

void SC_Animator::DrawWeapon()
{
    SC_Man* m = man.Get();
    // Drawing and readying are withheld while another action has replaced the torso's;
    // ActivateWeapon has no such condition.
    if (m != nullptr && !m->IsTorsoActionReplaced()) {
        m->DrawWeapon(true);
    }
}

void SC_Animator::ActivateWeapon()
{
    if (SC_Man* m = man.Get()) {
        m->ActivateWeapon(true);
    }
}

void SC_Animator::ReadyWeapon()
{
    SC_Man* m = man.Get();
    if (m != nullptr && !m->IsTorsoActionReplaced()) {
        m->ReadyWeapon(true);
    }
}

void SC_Animator::PushObject(int force)
{
    if (SC_Man* m = man.Get()) {
        m->PushObject(force);
    }
}

void SC_Animator::PlaySound(int sound)
{
    if (SC_Man* m = man.Get()) {
        m->PlaySound(sound);
    }
}

void SC_Animator::Voice(int index)
{
    if (SC_Man* m = man.Get()) {
        m->Voice(index);
    }
}

void SC_Animator::VoiceProbability50(int index)
{
    if (SC_Man* m = man.Get()) {
        m->VoiceProbability50(index);
    }
}

void SC_Animator::VoiceProbability70(int index)
{
    if (SC_Man* m = man.Get()) {
        m->VoiceProbability70(index);
    }
}

void SC_Animator::ReloadFinished()
{
    if (SC_Man* m = man.Get()) {
        m->ReloadFinished();
    }
}

void SC_Animator::ReloadSound()
{
    if (SC_Man* m = man.Get()) {
        m->ReloadSound();
    }
}

void SC_Animator::CreateShell()
{
    if (SC_Man* m = man.Get()) {
        m->CreateShell();
    }
}

void SC_Animator::ThrowVehicleMan()
{
    if (SC_Man* m = man.Get()) {
        m->ThrowVehicleMan();
    }
}

void SC_Animator::IK(int value)
{
    if (SC_Man* m = man.Get()) {
        // The event carries an int, so 0 turns inverse kinematics off and any other value,
        // negative ones included, turns it on.
        m->can_IK = value != 0;
    }
}

} // namespace TQ
