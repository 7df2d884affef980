#pragma once
// Declared ahead: the full-screen world map; it comes with the maps' own code. Per scene.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/rect_transform.hpp"
#include "missions_economy/sc_map_marker.hpp"

namespace engine {
class Sprite;
class Transform;
} // namespace engine

namespace TQ {

class Map : public engine::Component
{
    KV_COMPONENT(Map, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Map> Instance;

    void Awake() override { Instance = this; }

    // the camera rig, on which the map centres when it opens (the rig sets it when it starts)
    engine::Ref<engine::Object> camera;

    // markers, the legend and the selectable elements; no effect (and no marker) until the map comes
    SC_Map_Marker* AddMarker(const engine::Transform* target, std::optional<engine::Vector3> position, int marker,
                             std::shared_ptr<engine::Sprite> sprite, bool freeze_rotation, int size,
                             const engine::Color& color, const std::string& name, int layer)
    {
        (void)target, (void)position, (void)marker, (void)sprite, (void)freeze_rotation, (void)size, (void)color,
            (void)name, (void)layer;
        return nullptr;
    }
    void AddListIcon(std::shared_ptr<engine::Sprite> sprite, const std::string& text) { (void)sprite, (void)text; }
    void ClearInteractiveElements() {}
    void AddInteractiveElement(int kind, std::shared_ptr<engine::Sprite> sprite, const engine::Vector3& position,
                               const std::string& title)
    {
        (void)kind, (void)sprite, (void)position, (void)title;
    }
    void SelectInteractiveElement(int index) { interactive_select_index = index; }
    // the selected element (-1: none)
    int interactive_select_index = -1;

    // the panel that opening shows and closing hides
    engine::Ref<engine::RectTransform> controller;

    // opens or closes the world map: shows or hides the panel (the centring on the camera and the zoom come with
    // the map)
    void Activate(bool activate)
    {
        if (engine::RectTransform* panel = controller.Get()) {
            panel->GetObject().SetActive(activate);
        }
    }
    // opens the world map at the position and zoom: shows the panel (centring and zoom come with the map)
    void Activate(const engine::Vector3& position, float zoom)
    {
        (void)position, (void)zoom;
        Activate(true);
    }
    // the panel is shown
    bool IsActivate() const
    {
        const engine::RectTransform* panel = controller.Get();
        return panel != nullptr && panel->GetObject().ActiveSelf();
    }
};

} // namespace TQ
