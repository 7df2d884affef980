/*
 * Keeps a list of quality levels and the active settings as static fields. Choosing a level clamps
 * the index, remembers it and copies the level's values over those fields. IncreaseLevel,
 * DecreaseLevel, SetLevels and Reset all end in SetQualityLevel, so the index and the fields
 * change together. The list is never left empty, because SetLevels turns an empty one away.
 */
#include "engine/render/quality_settings.hpp"

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"

namespace engine {

namespace {

std::vector<QualityLevel> DefaultLevels()
{
    // name, lod bias, max lod level, shadows, resolution, distance, pixel lights, msaa, vsync, resolution factor
    const auto level = [](std::string name, float bias, ShadowQuality shadows, ShadowResolution resolution,
                          float distance, int lights, int msaa, int vsync, bool soft) {
        // The maximum LOD level and the resolution factor are not set here, so they keep the
        // defaults of QualityLevel.
        QualityLevel l;
        l.name = std::move(name);
        l.lod_bias = bias;
        l.shadows = shadows;
        l.shadow_resolution = resolution;
        l.shadow_distance = distance;
        l.pixel_light_count = lights;
        l.anti_aliasing = msaa;
        l.vsync_count = vsync;
        l.soft_particles = soft;
        return l;
    };
    // The position in this list is the level's index, and stepping up or down follows this order,
    // from the lightest settings to the heaviest.
    return {
        level("Very Low", 0.3f, ShadowQuality::Disable, ShadowResolution::Low, 15.0f, 0, 0, 0, false),
        level("Low", 0.4f, ShadowQuality::Disable, ShadowResolution::Low, 20.0f, 0, 0, 0, false),
        level("Medium", 0.7f, ShadowQuality::HardOnly, ShadowResolution::Low, 20.0f, 1, 0, 1, false),
        level("High", 1.0f, ShadowQuality::All, ShadowResolution::Medium, 40.0f, 2, 0, 1, false),
        level("Very High", 1.5f, ShadowQuality::All, ShadowResolution::High, 70.0f, 3, 2, 1, true),
        level("Ultra", 2.0f, ShadowQuality::All, ShadowResolution::High, 150.0f, 4, 2, 1, true),
    };
}

// Index 3 is "High" in the default list; inserting a level before it would shift what this
// selects.
constexpr int kDefaultLevel = 3;

std::vector<QualityLevel>& Levels()
{
    static std::vector<QualityLevel> levels = DefaultLevels();
    return levels;
}

int current_level = kDefaultLevel;

// Copies one way only: a field changed directly is not written back to its level, and the next
// level change overwrites it.
void Load(const QualityLevel& l)
{
    QualitySettings::lod_bias = l.lod_bias;
    QualitySettings::maximum_lod_level = l.maximum_lod_level;
    QualitySettings::shadows = l.shadows;
    QualitySettings::shadow_resolution = l.shadow_resolution;
    QualitySettings::shadow_distance = l.shadow_distance;
    QualitySettings::pixel_light_count = l.pixel_light_count;
    QualitySettings::anti_aliasing = l.anti_aliasing;
    QualitySettings::vsync_count = l.vsync_count;
    QualitySettings::resolution_scaling_fixed_dpi_factor = l.resolution_scaling_fixed_dpi_factor;
    QualitySettings::soft_particles = l.soft_particles;
}

} // namespace

// These starting values repeat the "High" level, because nothing loads a level at startup; change
// both together to keep them in step with current_level.
float QualitySettings::lod_bias = 1.0f;
int QualitySettings::maximum_lod_level = 0;
ShadowQuality QualitySettings::shadows = ShadowQuality::All;
ShadowResolution QualitySettings::shadow_resolution = ShadowResolution::Medium;
float QualitySettings::shadow_distance = 40.0f;
int QualitySettings::pixel_light_count = 2;
int QualitySettings::anti_aliasing = 0;
int QualitySettings::vsync_count = 1;
float QualitySettings::resolution_scaling_fixed_dpi_factor = 1.0f;
bool QualitySettings::soft_particles = false;

int QualitySettings::GetQualityLevel()
{
    return current_level;
}

void QualitySettings::SetQualityLevel(int index, bool apply_expensive_changes)
{
    (void)apply_expensive_changes;
    const int count = Count();
    if (count == 0) {
        return;
    }
    if (index < 0 || index >= count) {
        Log::Warning("QualitySettings::SetQualityLevel: no level " + std::to_string(index) + " (there are " +
                     std::to_string(count) + ")");
        // An index out of range still selects the nearest level: with six levels, 9 becomes 5 and
        // -1 becomes 0.
        index = Mathf::Clamp(index, 0, count - 1);
    }
    current_level = index;
    Load(Levels()[static_cast<std::size_t>(index)]);
}

void QualitySettings::IncreaseLevel(bool apply_expensive_changes)
{
    // Stops at the last level instead of wrapping round, and so raises no warning there.
    if (current_level + 1 < Count()) {
        SetQualityLevel(current_level + 1, apply_expensive_changes);
    }
}

void QualitySettings::DecreaseLevel(bool apply_expensive_changes)
{
    if (current_level > 0) {
        SetQualityLevel(current_level - 1, apply_expensive_changes);
    }
}

std::vector<std::string> QualitySettings::Names()
{
    std::vector<std::string> names;
    for (const QualityLevel& l : Levels()) {
        names.push_back(l.name);
    }
    return names;
}

int QualitySettings::Count()
{
    return static_cast<int>(Levels().size());
}

const QualityLevel& QualitySettings::Level(int index)
{
    const int count = Count();
    // The reference points into the list, so don't keep it across SetLevels or Reset, which
    // replace the contents.
    return Levels()[static_cast<std::size_t>(Mathf::Clamp(index, 0, count - 1))];
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels, int current)
{
    if (levels.empty()) {
        Log::Warning("QualitySettings::SetLevels: an empty list of levels is ignored");
        return;
    }
    // The new list must be in place first, since SetQualityLevel clamps against its size and loads
    // from it: three levels with current 5 end up at index 2.
    Levels() = std::move(levels);
    SetQualityLevel(current);
}

void QualitySettings::Reset()
{
    Levels() = DefaultLevels();
    SetQualityLevel(kDefaultLevel);
}

} // namespace engine
