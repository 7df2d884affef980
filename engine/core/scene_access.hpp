#pragma once
// Internal: the loop's and the scene manager's access to a scene's private state. Not for game code.

#include "engine/core/scene.hpp"

namespace engine {

struct SceneAccess
{
    static std::vector<std::unique_ptr<Object>>& Roots(Scene& s) { return s.roots_; }
};

} // namespace engine
