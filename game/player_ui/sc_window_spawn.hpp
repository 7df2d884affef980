#pragma once
// SC_Window_Spawn: the choice of the spawn point on the world map. The map opens at the player's current spawn with
// the saved spawn selected; choosing another spawn shows its price (a tenth of the distance between the two), and
// Continue pays it, stores the chosen spawn in the player record before closing saves it, closes the map and spawns
// the player. A change that is not covered shows the money warning and the window stays open. Lives with its
// window template.

#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Spawn : public SC_Window
{
    KV_COMPONENT(SC_Window_Spawn, SC_Window)
    KV_METHODS(KV_METHOD(ButtonContinue))

public:
    // the zoom of the map at the current spawn
    static constexpr float kMapZoom = 1.0f;
    // the log line of a map selection that is no spawn, followed by the element
    static constexpr const char* kLogNoSpawn = "SC_Window_Spawn: the selected map element is no spawn: ";

    // the price line, shown while the chosen spawn is paid for
    engine::Ref<engine::Text> text_price;
    // the chosen spawn differs from the saved one
    bool paid_spawn = false;
    int old_spawn_index = 0;
    int new_spawn_index = 0;
    // the price of the change
    int spawn_price = 0;

    KV_FIELDS(SC_Window_Spawn, text_price)

    void Activate() override;
    // the chosen spawn's price line
    void Update() override;
    void ButtonContinue();

private:
    // reads the map's selection into new_spawn_index, paid_spawn and spawn_price; false when it is no spawn
    bool UpdatePrice();
};

} // namespace TQ
