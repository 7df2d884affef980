#pragma once
// Levels of detail: a group lists levels from the most detailed, each with the screen-relative height above which
// it is drawn and the renderers it draws. For each camera the level is chosen from the group's size and distance:
// relative height = size / (2 * distance * tan(fov / 2)) (size / (2 * orthographic size) for an orthographic
// camera), multiplied by QualitySettings::lod_bias; the first level whose transition height it reaches is drawn;
// below the last level nothing is. QualitySettings::maximum_lod_level skips the most detailed levels.

#include <cstdint>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

class Camera;
class Renderer;

struct LOD
{
    // 0..1 of the screen's height
    float screen_relative_transition_height = 0.0f;
    float fade_transition_width = 0.0f;
    std::vector<Ref<Renderer>> renderers;

    LOD() = default;
    LOD(float height, const std::vector<Renderer*>& level_renderers);
};

class LODGroup final : public Component
{
    KV_COMPONENT(LODGroup, Component)
public:
    ~LODGroup() override;
    void OnEnable() override;
    void OnDisable() override;

    // Levels must be ordered by falling transition height; a level out of order is warned about and kept.
    void SetLODs(std::vector<LOD> lods);
    const std::vector<LOD>& GetLODs() const { return lods_; }
    int LodCount() const { return static_cast<int>(lods_.size()); }

    // object-space size of the group (its largest dimension)
    float size = 1.0f;
    // object-space point the distance is measured from
    Vector3 local_reference_point;
    // Fits size and reference point around the renderers of all levels.
    void RecalculateBounds();
    // Fits them the next time the group is enabled (data that gives no size: the renderers' meshes are known then).
    void FitBoundsWhenEnabled() { fit_when_enabled_ = true; }

    // Draws this level whatever the camera (-1 returns to choosing by distance).
    void ForceLOD(int index);
    int ForcedLOD() const { return forced_; }

    // Relative screen height of the group for a camera (before the LOD bias).
    float RelativeHeight(const Camera& camera) const;
    // The level drawn for a camera; -1 when the group is too small to draw.
    int SelectLOD(const Camera& camera) const;
    // the level the last draw pass chose (for the last camera that saw the group); -1 before any
    int CurrentLOD() const { return current_; }

private:
    friend struct LODGroupAccess;

    std::vector<LOD> lods_;
    int forced_ = -1;
    int current_ = -1;
    bool registered_ = false;
    bool fit_when_enabled_ = false;
    // the group's world size and reference point, kept with the pose, size and point they were computed from
    mutable std::uint64_t world_pose_ = 0;
    mutable float world_of_size_ = 0.0f;
    mutable Vector3 world_of_point_;
    mutable float world_size_ = 0.0f;
    mutable Vector3 world_reference_point_;
};

} // namespace engine
