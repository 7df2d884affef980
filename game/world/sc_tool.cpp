#include "world/sc_tool.hpp"

#include "core/game.hpp"
#include "engine/physics/collider.hpp"

namespace TQ {

void SC_Tool::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state)
{
    (void)record, (void)index, (void)state;
    if (man == nullptr) {
        return;
    }
    if (action != SC_Man::EnumAction::none) {
        man->Action(action, false);
    }
    if (animation_use != SC_Man::EnumAnim::none) {
        man->PlayAnim(animation_use);
    }
}

void SC_Tool::Hit(engine::Collider* collider)
{
    if (collider != nullptr) {
        if (engine::Collider* own = collider_hit.Get()) {
            own->SetEnabled(false);
        }
        if (Game* game = Game::Instance.Get(); game != nullptr && hit_point.Get() != nullptr) {
            game->ToolHit(this, collider);
        }
    }
    hit_event.Invoke(this, collider);
}

} // namespace TQ
