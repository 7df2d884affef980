#pragma once
// Declared ahead: a marker of the minimap (a sprite following a target on the HUD's minimap); the minimap and the
// marker's drawing come with the minimap. What the icon pairs need of it: showing, tinting and removal. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace TQ {

class SC_Mini_Map_Marker : public engine::Component
{
    KV_COMPONENT(SC_Mini_Map_Marker, engine::Component)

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
    // leaves the minimap (its edge arrow and label go with it)
    void Destroy() { engine::Destroy(&GetObject()); }
};

} // namespace TQ
