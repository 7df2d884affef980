/*
 * Connects a use record to the ways a player finds it and to the other members of a room. When a
 * use starts or ends here, the record's events send the busy state to the others, where
 * Set_Busy_NET stores it with the sender's number. That number lets the flag be cleared when the
 * member leaves. Switching the object off or destroying it also releases its current user.
 */
#include "world/sc_use_object.hpp"

#include "characters/sc_man.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "player_ui/player.hpp"
#include "world/sc_object_sync.hpp"
#include "world/sc_use_trigger.hpp"

namespace TQ {

void SC_Use_Object::Awake()
{
    // The base sets the record's owner and holder, and goes first so they are in place before the
    // trigger gets this object.
    SC_Use::Awake();
    start_listener_ = use.OnStartUse.AddListener([this] { StartUseReaction(); });
    end_listener_ = use.OnEndUse.AddListener([this] { EndUseReaction(); });
    if (SC_Use_Trigger* trigger = detection.trigger.Get()) {
        trigger->SetUse(this);
    }
}

void SC_Use_Object::OnDestroy()
{
    use.OnStartUse.RemoveListener(start_listener_);
    use.OnEndUse.RemoveListener(end_listener_);
    // The record is part of this component, so the man must let go of it before it is gone.
    if (SC_Man* man = use.user.Get()) {
        man->ResetUse(&use, true);
    }
}

void SC_Use_Object::Activate(bool value)
{
    activate = value;
    ActivateDetecion(value);
    if (!value) {
        if (SC_Man* man = use.user.Get()) {
            man->ResetUse(&use, true);
        }
    }
}

void SC_Use_Object::ActivateDetecion(bool value)
{
    if (SC_Use_Trigger* trigger = detection.trigger.Get()) {
        trigger->Activate(value);
    }
    if (engine::Collider* collider = detection.collider.Get()) {
        collider->SetEnabled(value);
    }
}

void SC_Use_Object::Set_Busy_NET(bool value, const engine::NetMessageInfo& info)
{
    // any member of the room may use a shared object; a member number 0 is no member
    if (info.sender <= 0) {
        engine::Log::Warning(std::string("Dropped ") + kSetBusyNet + " on '" + GetObject().Name() +
                             "': no sending member");
        return;
    }
    use.busy = value;
    // The sender is remembered only while busy; a release goes back to 0, meaning nobody.
    busy_member = value ? info.sender : 0;
}

void SC_Use_Object::OnMemberLeft(const engine::NetMemberInfo& member)
{
    // If member 3 holds the object and member 5 leaves, it stays busy.
    if (busy_member != 0 && member.number == busy_member) {
        use.busy = false;
        busy_member = 0;
    }
}

void SC_Use_Object::OnLeftRoom()
{
    // Outside the room no release from another member would arrive, so the flag is dropped here.
    use.busy = false;
    busy_member = 0;
}

void SC_Use_Object::StartUseReaction()
{
    sync_busy = true;
    SendBusy(true);
}

void SC_Use_Object::EndUseReaction()
{
    sync_busy = false;
    SendBusy(false);
}

void SC_Use_Object::SendBusy(bool value)
{
    // An object without a network view keeps its use local.
    if (engine::NetworkView* view = GetComponent<engine::NetworkView>()) {
        view->RPC(kSetBusyNet, engine::NetTarget::Others, value);
    }
}

SC_Use_Object* SC_Use_Object::FindFrom(engine::Object* hit)
{
    if (hit == nullptr) {
        return nullptr;
    }
    const auto usable = [](engine::Object* object) -> SC_Use_Object* {
        SC_Use_Object* found = object != nullptr ? object->GetComponent<SC_Use_Object>() : nullptr;
        // An object that is inactive or not meant for the ray counts as not found, so the search
        // goes on to the next candidate.
        return found != nullptr && found->activate && found->detection.raycast ? found : nullptr;
    };
    engine::Object* parent = hit->transform.Parent() != nullptr ? &hit->transform.Parent()->GetObject() : nullptr;
    engine::Object* grand =
        parent != nullptr && parent->transform.Parent() != nullptr ? &parent->transform.Parent()->GetObject() : nullptr;
    engine::Object* root = &hit->transform.Root().GetObject();
    // Nearest first. In a shallow hierarchy, entries may be null or repeat: a hit without a parent
    // gives hit, null, null, hit.
    for (engine::Object* object : {hit, parent, grand, root}) {
        if (SC_Use_Object* found = usable(object)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace TQ
