/*
 * Looks up a referenced text anew on each call, storing nothing.
 */
#include "core/loc_text.hpp"

#include "core/sc_localization.hpp"

namespace TQ {

std::string LocText::Text() const
{
    if (block.empty()) {
        return {};
    }
    return SC_Localization::Get(block, line);
}

} // namespace TQ
