#pragma once
// SC_Establishment: a place of business in a town (a shop, a buyer of goods). An editor event of its scene (the
// enter event of its "Trigger" child) calls Load, which makes it the hub's current establishment and opens its
// window (its trigger passes the crossing collider to PlayerEnter and PlayerExit, which take only the player's man);
// closing every window unloads it. SC_Shop and SC_Buyer are the derived kinds. Per scene; staff men come
// with the establishments' staffing (until then an establishment has none and never closes by itself).

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "missions_economy/class_inventory.hpp"

namespace engine {
class Collider;
class Object;
} // namespace engine

namespace TQ {

class SC_Man;

class SC_Establishment : public engine::Component
{
    KV_COMPONENT(SC_Establishment, engine::Component)
    KV_METHODS(KV_METHOD(Load), KV_METHOD(UnLoad), KV_METHOD(Activate), KV_METHOD(PlayerEnter), KV_METHOD(PlayerExit))

public:
    // the child that the player walks into
    static constexpr const char* kTriggerName = "Trigger";

    // fired at the end of the base Load and UnLoad
    engine::Event<> load_event;
    engine::Event<> un_load_event;
    // open for business
    bool activate = true;
    // run time: the child named "Trigger", found when the component starts; hidden when the establishment closes
    engine::Ref<engine::Object> trigger;

    KV_FIELDS(SC_Establishment, load_event, un_load_event, activate)

    void Start() override;
    void OnDestroy() override;

    // becomes the hub's current establishment, listens for every window closing, fires load_event
    virtual void Load();
    // stops being current, stops listening, closes the open window, fires un_load_event
    virtual void UnLoad();
    // every window closed: unload
    virtual void OnWindowsClosed();
    // the establishment's own handling of a sale; the base declines (the hub then sells at the factor)
    virtual bool Sell(const ClassInventory::ClassItem& item, float factor);

    // The trigger's entry and exit with the collider that crossed: only the player's own man loads and unloads the
    // establishment, so a townsman standing at the counter or walking by opens no window on the player's screen.
    void PlayerEnter(engine::Collider* other);
    void PlayerExit(engine::Collider* other);
    // the collider belongs to the player's man
    static bool IsPlayerCollider(const engine::Collider* other);

    void Activate(bool value);
    bool IsActivate() const { return activate; }
    // the man of staff entry index; none without such an entry
    SC_Man* GetStaff(int index) const;

protected:
    // the listener id on the window manager's all-closed notification; 0 when not listening
    int windows_closed_listener = 0;
};

} // namespace TQ
