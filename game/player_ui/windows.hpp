#pragma once
// Declared ahead: the window manager; its windows come with the interface's own code. Until then no window is ever
// open and the calls that open or close one have no effect. Per scene.

#include <string>

#include "missions_economy/class_inventory.hpp"

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/signal.hpp"

namespace TQ {

class Windows : public engine::Component
{
    KV_COMPONENT(Windows, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Windows> Instance;

    // the windows, by their index in the manager's table
    enum class EnumWindow : int
    {
        None = 0,
        Character = 5,
        Map = 6,
        Wasted = 10,
        Players = 13,
        Spectator = 14,
    };
    // the modes of the inventory window
    enum class EnumInventoryMode : int
    {
        Inventory = 0,
        Shop = 2,
        Sell = 3,
    };

    void Awake() override { Instance = this; }
    // raised when the manager goes to None (never, until the windows come)
    engine::Signal<> on_windows_closed;

    // a window is open (input to the world waits while one is)
    static bool IsOpen() { return false; }
    static void OpenWindow(EnumWindow window) { (void)window; }
    // the inventory window over an inventory, with an item filter (empty: none) and a price factor
    static void OpenInventory(EnumInventoryMode mode, ClassInventory* inventory, float price_factor)
    {
        (void)mode, (void)inventory, (void)price_factor;
    }
    // closes the open window and saves the player record
    static void Back() {}

    // warnings
    // Shows a text on warning strip index for the warning time (3 seconds); every caller uses strip 1 with a line
    // of the localisation block "warnings". No effect until the strips come with the window manager.
    void OpenWarning(int index, const std::string& text)
    {
        (void)index;
        (void)text;
    }
};

} // namespace TQ
