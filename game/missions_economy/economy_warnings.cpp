/*
 * Passes a line number to listeners, then looks up its localised text only when a window manager
 * can display it.
 */
#include "missions_economy/economy_warnings.hpp"

#include "core/sc_localization.hpp"
#include "player_ui/windows.hpp"

namespace TQ {

void EconomyWarnings::Show(int line)
{
    shown.Invoke(line);
    if (Windows* windows = Windows::Instance.Get()) {
        windows->OpenWarning(kStrip, SC_Localization::Get(kBlock, line));
    }
}

} // namespace TQ
