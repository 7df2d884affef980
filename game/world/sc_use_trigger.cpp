/*
 * Turns physics overlaps into offers to the player: when the movement collider of the player's man
 * enters, the object and the trigger's index go to the player controller, and when it leaves, the
 * object is withdrawn.
 */
#include "world/sc_use_trigger.hpp"

#include "characters/sc_man.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "player_ui/player.hpp"
#include "world/sc_use_object.hpp"

namespace TQ {

namespace {

// the player's man whose movement collider is the other collider of the trigger
SC_Man* PlayerManOf(engine::Collider& other)
{
    // With a rigidbody the man is looked up on the body's object, so a collider on a child object
    // still finds him.
    engine::Rigidbody* body = other.AttachedRigidbody();
    engine::Object& object = body != nullptr ? body->GetObject() : other.GetObject();
    SC_Man* man = object.GetComponent<SC_Man>();
    if (man == nullptr || !man->player || man->collider_move.Get() != &other) {
        return nullptr;
    }
    return man;
}

} // namespace

void SC_Use_Trigger::Activate(bool value)
{
    if (GetObject().ActiveSelf() != value) {
        GetObject().SetActive(value);
    }
}

void SC_Use_Trigger::OnTriggerEnter(engine::Collider& other)
{
    SC_Use_Object* object = use_object.Get();
    if (object == nullptr || !object->activate || !other.Enabled() || PlayerManOf(other) == nullptr) {
        return;
    }
    if (Player* controller = Player::Instance.Get()) {
        controller->UseTriggerEnter(object, index);
    }
}

void SC_Use_Trigger::OnTriggerExit(engine::Collider& other)
{
    // Leaving does not test activate or Enabled as entering does, so an object switched off
    // meanwhile is still withdrawn.
    SC_Use_Object* object = use_object.Get();
    if (object == nullptr || PlayerManOf(other) == nullptr) {
        return;
    }
    if (Player* controller = Player::Instance.Get()) {
        controller->UseTriggerExit(object);
    }
}

} // namespace TQ
