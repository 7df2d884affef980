/*
 * Passes the address to the device and does nothing when it is empty.
 */
#include "player_ui/sc_ui_link.hpp"

#include "engine/device/system_info.hpp"

namespace TQ {

void SC_UI_Link::OpenURL()
{
    if (!URL.empty()) {
        engine::SystemInfo::OpenURL(URL);
    }
}

} // namespace TQ
