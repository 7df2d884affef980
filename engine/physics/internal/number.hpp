#pragma once
// Numbers in warnings, written short ("0.5", "-1", "nan"). Included by the module's own sources only.

#include <sstream>
#include <string>

namespace engine::physics_internal {

inline std::string Number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace engine::physics_internal
