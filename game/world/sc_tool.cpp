/*
 * Passes a use on to the man, and turns a contact into an impact effect and an event.
 */
#include "world/sc_tool.hpp"

#include "core/game.hpp"
#include "engine/physics/collider.hpp"

namespace TQ {

void SC_Tool::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)record, (void)index, (void)state;
    if (man != nullptr) {
        man->UseTool(this);
    }
}

void SC_Tool::Hit(engine::Collider* collider)
{
    if (collider != nullptr) {
        if (engine::Collider* own = collider_hit.Get()) {
            own->SetEnabled(false);
        }
        if (hit_point.Get() != nullptr) {
            // The effect needs a hit point and a Game; the event is raised without them.
            if (Game* hub = Game::Instance.Get()) {
                hub->ToolHit(this, collider);
            }
        }
    }
    hit_event.Invoke(this, collider);
}

} // namespace TQ
