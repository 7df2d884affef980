#pragma once
// Declared ahead: a marker of the world map (a sprite following a target on the map panel); the panel and the
// marker's drawing come with the world map. What the icon pairs need of it: showing, tinting and removal. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace TQ {

class SC_Map_Marker : public engine::Component
{
    KV_COMPONENT(SC_Map_Marker, engine::Component)

public:
    engine::Color color = engine::Color(1, 1, 1, 1);

    // shows or hides the marker's object, only when that differs
    void Activate(bool on)
    {
        if (GetObject().ActiveSelf() != on) {
            GetObject().SetActive(on);
        }
    }
    void SetColor(const engine::Color& value)
    {
        if (color != value) {
            color = value;
        }
    }
    // leaves the map (its label goes with it)
    void Destroy() { engine::Destroy(&GetObject()); }
};

} // namespace TQ
