#pragma once
// Declared ahead: the rotating minimap; it comes with the maps' own code. Per scene.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "missions_economy/sc_mini_map_marker.hpp"

namespace engine {
class Sprite;
class Transform;
} // namespace engine

namespace TQ {

class MiniMap : public engine::Component
{
    KV_COMPONENT(MiniMap, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<MiniMap> Instance;

    void Awake() override { Instance = this; }
    // 1 on foot, 0.7 in a vehicle (the player controller sets it)
    float scale = 1.0f;
    // the camera rig, which the minimap turns with (the rig sets it when it starts)
    engine::Ref<engine::Object> camera;

    // the minimap follows the object and shows its player marker exactly when one is given; no effect until the
    // minimap comes
    void SetPlayer(engine::Object* player) { (void)player; }
    // a marker; none until the minimap comes
    SC_Mini_Map_Marker* AddMarker(const engine::Transform* target, std::optional<engine::Vector3> position, int marker,
                                  std::shared_ptr<engine::Sprite> sprite, int arrow, bool freeze_rotation, int size,
                                  int hide_distance, const engine::Color& color, const std::string& name, int layer)
    {
        (void)target, (void)position, (void)marker, (void)sprite, (void)arrow, (void)freeze_rotation, (void)size,
            (void)hide_distance, (void)color, (void)name, (void)layer;
        return nullptr;
    }
};

} // namespace TQ
