#include "world/sc_build.hpp"

#include "world/game_manager.hpp"

namespace TQ {

SC_Build_Controller* SC_Build::GetController() const
{
    const GameManager* registry = GameManager::Instance.Get();
    if (registry == nullptr || controller < 1 || controller >= static_cast<int>(registry->build_controllers.size())) {
        return nullptr;
    }
    return registry->build_controllers[static_cast<std::size_t>(controller)].Get();
}

SC_Work* SC_Build::GetWork() const
{
    const SC_Build_Controller* own = GetController();
    return own != nullptr ? own->work.Get() : nullptr;
}

} // namespace TQ
