#pragma once
// Quality levels: named presets of LOD bias, shadows, anti-aliasing, vertical sync and resolution factor. The
// current values are the static fields; SetQualityLevel loads a level's preset into them, and code may change
// them one by one afterwards (the game's graphics tiers do). The frame-rate target is Application's.

#include <string>
#include <vector>

#include "engine/render/render_types.hpp"

namespace engine {

struct QualityLevel
{
    std::string name;
    float lod_bias = 1.0f;
    int maximum_lod_level = 0;
    ShadowQuality shadows = ShadowQuality::All;
    ShadowResolution shadow_resolution = ShadowResolution::Medium;
    float shadow_distance = 40.0f;
    int pixel_light_count = 2;
    // MSAA samples: 0 (off), 2, 4 or 8
    int anti_aliasing = 0;
    // 0 off, 1 every blank, 2 every second blank
    int vsync_count = 1;
    // scale of the resolution the game draws at
    float resolution_scaling_fixed_dpi_factor = 1.0f;
    bool soft_particles = false;
};

class QualitySettings
{
public:
    // current values
    static float lod_bias;
    static int maximum_lod_level;
    static ShadowQuality shadows;
    static ShadowResolution shadow_resolution;
    static float shadow_distance;
    static int pixel_light_count;
    static int anti_aliasing;
    static int vsync_count;
    static float resolution_scaling_fixed_dpi_factor;
    static bool soft_particles;

    // levels
    static int GetQualityLevel();
    // Loads the level's preset; an index outside the levels is clamped with a warning.
    static void SetQualityLevel(int index, bool apply_expensive_changes = true);
    static void IncreaseLevel(bool apply_expensive_changes = false);
    static void DecreaseLevel(bool apply_expensive_changes = false);
    static std::vector<std::string> Names();
    static int Count();
    static const QualityLevel& Level(int index);
    // Replaces the list of levels (the project's own presets) and loads the given current level.
    static void SetLevels(std::vector<QualityLevel> levels, int current);

    // The default six levels, the "High" one current.
    static void Reset();
};

} // namespace engine
