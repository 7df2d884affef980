#pragma once
// SC_Use_Object: a usable object the player's camera ray or a use trigger finds; keeps the object's busy flag
// between the members of an online room and can be switched off. Per scene.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/net/network_view.hpp"
#include "world/sc_use.hpp"

namespace engine {
class Collider;
}

namespace TQ {

class SC_Use_Trigger;

// how the player finds the object
class ClassUseDetection
{
public:
    // found by the player's camera ray
    bool raycast = false;
    engine::Ref<SC_Use_Trigger> trigger;
    // the collider the ray hits
    engine::Ref<engine::Collider> collider;

    KV_FIELDS(ClassUseDetection, raycast, trigger, collider)
};

class SC_Use_Object : public SC_Use, public engine::NetworkHandler, public engine::NetworkCallbacks
{
    KV_COMPONENT(SC_Use_Object, SC_Use)
    KV_METHODS(KV_METHOD(Activate))
    KV_NET_METHODS(KV_NET_METHOD(Set_Busy_NET))

public:
    static constexpr const char* kSetBusyNet = "Set_Busy_NET";

    // the object can be found and used
    bool activate = true;
    ClassUseDetection detection;
    // a man of this client is using the object
    bool sync_busy = false;
    // the member whose "Set_Busy_NET" made the object busy; 0 none
    int busy_member = 0;

    KV_FIELDS_DERIVED(SC_Use_Object, SC_Use, activate, detection)

    void Awake() override;
    void OnDestroy() override;

    void Activate(bool value);
    void ActivateDetecion(bool value);
    // from any member of the room (a shared object is used by whoever stands at it); the member is remembered
    void Set_Busy_NET(bool value, const engine::NetMessageInfo& info);
    // the busy flag of a member who leaves goes with him, or the object would stay blocked
    void OnMemberLeft(const engine::NetMemberInfo& member) override;
    void OnLeftRoom() override;
    // found by a ray or a trigger: active and switched on
    bool IsFindable() const { return activate && IsActiveAndEnabled(); }

    // the first usable object on the collider's object, its parent, its grandparent or the root of its hierarchy
    static SC_Use_Object* FindFrom(engine::Object* hit);

private:
    void StartUseReaction();
    void EndUseReaction();
    void SendBusy(bool value);

    int start_listener_ = 0;
    int end_listener_ = 0;
};

} // namespace TQ
