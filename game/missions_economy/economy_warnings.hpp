#pragma once
// EconomyWarnings: the one way the economy's refusals reach the player: a line of the localisation block
// "warnings" on warning strip 1 of the window manager, for its warning time. `shown` tells which line was shown
// (before the window manager draws it), so a refusal can be followed without the interface. Static, main thread.

#include "engine/core/signal.hpp"

namespace TQ {

class EconomyWarnings
{
public:
    static constexpr const char* kBlock = "warnings";
    static constexpr int kStrip = 1;
    // the lines
    static constexpr int kNotEnoughMoney = 0;
    static constexpr int kFull = 1;
    static constexpr int kAlreadyOwned = 2;
    static constexpr int kMaxWeight = 3;
    static constexpr int kNoVehiclePoint = 9;

    static inline engine::Signal<int> shown;

    // shows line `line` of "warnings" on strip 1 when the scene has a window manager; raises shown either way
    static void Show(int line);
};

} // namespace TQ
