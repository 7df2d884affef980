#pragma once
// ClassMapIconPair: the world-map marker and the minimap marker of one marked object, made together by the hub's
// icon service (Game::AddMapIcon). The pair watches the markers and does not own them: each is an object of its
// panel and goes when its target goes, so every operation skips a marker that no longer exists. A new pair is
// empty and every operation on it is safe. Lives with its holder.

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "missions_economy/sc_map_marker.hpp"
#include "missions_economy/sc_mini_map_marker.hpp"

namespace TQ {

class ClassMapIconPair
{
public:
    engine::Ref<SC_Map_Marker> map_marker;
    engine::Ref<SC_Mini_Map_Marker> mm_marker;

    ClassMapIconPair() = default;
    ClassMapIconPair(SC_Map_Marker* map, SC_Mini_Map_Marker* mini) : map_marker(map), mm_marker(mini) {}

    // at least one marker exists
    bool Exists() const { return map_marker.Get() != nullptr || mm_marker.Get() != nullptr; }
    // the world map's marker first, then the minimap's
    void Activate(bool activate)
    {
        if (SC_Map_Marker* map = map_marker.Get()) {
            map->Activate(activate);
        }
        if (SC_Mini_Map_Marker* mini = mm_marker.Get()) {
            mini->Activate(activate);
        }
    }
    void SetColor(const engine::Color& color)
    {
        if (SC_Map_Marker* map = map_marker.Get()) {
            map->SetColor(color);
        }
        if (SC_Mini_Map_Marker* mini = mm_marker.Get()) {
            mini->SetColor(color);
        }
    }
    void Destroy()
    {
        if (SC_Map_Marker* map = map_marker.Get()) {
            map->Destroy();
        }
        if (SC_Mini_Map_Marker* mini = mm_marker.Get()) {
            mini->Destroy();
        }
    }
};

} // namespace TQ
