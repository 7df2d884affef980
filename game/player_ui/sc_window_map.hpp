#pragma once
// SC_Window_Map: the world map; opening the window opens the map centred on the camera, closing it closes the map.
// Lives with its window template.

#include "engine/data/reflect.hpp"
#include "player_ui/sc_window.hpp"

namespace TQ {

class SC_Window_Map : public SC_Window
{
    KV_COMPONENT(SC_Window_Map, SC_Window)

public:
    void Activate() override;
    void DeActivate() override;
};

} // namespace TQ
