/*
 * Picks the level of detail a group shows for a camera by comparing its relative screen height
 * with each level's transition height. RecalculateBounds() fits size and local_reference_point in
 * object space; RelativeHeight() takes them back to world space and keeps the result until the
 * pose, size or point changes. SelectLOD() adds the bias, the forced level and the quality cap on
 * top.
 */
#include "engine/render/lod_group.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/render/render_scene.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

LOD::LOD(float height, const std::vector<Renderer*>& level_renderers) : screen_relative_transition_height(height)
{
    for (Renderer* r : level_renderers) {
        renderers.emplace_back(r);
    }
}

LODGroup::~LODGroup()
{
    if (registered_) {
        detail::RemoveItem(detail::Scene().lod_groups, this);
    }
}

void LODGroup::OnEnable()
{
    // Clearing the flag makes this a one-time fit, so a size set by hand later survives the next
    // enable.
    if (fit_when_enabled_) {
        fit_when_enabled_ = false;
        RecalculateBounds();
    }
    detail::AddUnique(detail::Scene().lod_groups, this);
    registered_ = true;
}

void LODGroup::OnDisable()
{
    detail::RemoveItem(detail::Scene().lod_groups, this);
    registered_ = false;
}

void LODGroup::SetLODs(std::vector<LOD> lods)
{
    for (std::size_t i = 1; i < lods.size(); ++i) {
        if (lods[i].screen_relative_transition_height > lods[i - 1].screen_relative_transition_height) {
            Log::Warning("LODGroup on '" + GetObject().Name() + "': level " + std::to_string(i) +
                         " has a larger transition height than level " + std::to_string(i - 1));
        }
    }
    lods_ = std::move(lods);
}

void LODGroup::RecalculateBounds()
{
    bool any = false;
    Bounds world;
    for (const LOD& lod : lods_) {
        for (const auto& ref : lod.renderers) {
            if (const Renderer* r = ref.Get()) {
                const Bounds b = r->GetBounds();
                if (!any) {
                    world = b;
                    any = true;
                } else {
                    world.Encapsulate(b);
                }
            }
        }
    }
    // With no live renderer in any level there is nothing to fit, and the old size and point stay.
    if (!any) {
        return;
    }
    const Transform& t = GetTransform();
    local_reference_point = t.InverseTransformPoint(world.center);
    const Vector3 scale = t.LossyScale();
    const float max_scale = Mathf::Max({Mathf::Abs(scale.x), Mathf::Abs(scale.y), Mathf::Abs(scale.z)});
    const Vector3 world_size = world.Size();
    const float largest = Mathf::Max({world_size.x, world_size.y, world_size.z});
    // Divides out the scale that RelativeHeight() multiplies back in: renderers 6 units across
    // under a scale of 2 give size 3, and 3 * 2 is 6 again. A zero scale would divide by zero, so
    // the world size is kept then.
    size = max_scale > 0.0f ? largest / max_scale : largest;
}

void LODGroup::ForceLOD(int index)
{
    forced_ = index < 0 ? -1 : index;
}

float LODGroup::RelativeHeight(const Camera& camera) const
{
    const Transform& t = GetTransform();
    const std::uint64_t pose = t.WorldVersion();
    const Vector3& point = local_reference_point;
    // size and local_reference_point are public and can change without a call, so their values are
    // compared along with the pose version.
    if (pose != world_pose_ || size != world_of_size_ || point.x != world_of_point_.x || point.y != world_of_point_.y ||
        point.z != world_of_point_.z) {
        const Vector3 scale = t.LossyScale();
        world_size_ = size * Mathf::Max({Mathf::Abs(scale.x), Mathf::Abs(scale.y), Mathf::Abs(scale.z)});
        world_reference_point_ = t.TransformPoint(point);
        world_pose_ = pose;
        world_of_size_ = size;
        world_of_point_ = point;
    }
    const float world_size = world_size_;
    if (camera.orthographic) {
        return camera.orthographic_size > 0.0f ? world_size / (2.0f * camera.orthographic_size) : 1.0f;
    }
    const float distance = Vector3::Distance(world_reference_point_, camera.GetTransform().Position());
    const float half_tan = Mathf::Tan(camera.field_of_view * 0.5f * Mathf::Deg2Rad);
    // A camera on the reference point would divide by zero; infinity instead reaches every finite
    // transition height.
    if (distance <= 1e-6f || half_tan <= 0.0f) {
        return Mathf::Infinity;
    }
    // Size 2 at distance 10 with a 60 degree field of view gives 2 / (20 * 0.577), about 0.17 of
    // the screen's height.
    return world_size / (2.0f * distance * half_tan);
}

int LODGroup::SelectLOD(const Camera& camera) const
{
    if (lods_.empty()) {
        return -1;
    }
    // A forced level skips the bias and the quality cap; an index past the end means the last
    // level.
    if (forced_ >= 0) {
        return Mathf::Min(forced_, LodCount() - 1);
    }
    const float height = RelativeHeight(camera) * QualitySettings::lod_bias;
    int chosen = -1;
    // Relies on falling heights, since the first match wins: with 0.6, 0.3 and 0.1 a height of 0.4
    // fails level 0 and takes level 1.
    for (int i = 0; i < LodCount(); ++i) {
        if (height >= lods_[static_cast<std::size_t>(i)].screen_relative_transition_height) {
            chosen = i;
            break;
        }
    }
    // A cap of 1 turns level 0 into level 1, and a cap past the end gives the last level. A group
    // too small to draw keeps -1, so the cap never brings it back.
    if (chosen >= 0 && chosen < QualitySettings::maximum_lod_level) {
        chosen = Mathf::Min(QualitySettings::maximum_lod_level, LodCount() - 1);
    }
    return chosen;
}

} // namespace engine
