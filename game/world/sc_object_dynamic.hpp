#pragma once
// Loose physical props that knock: SC_Object_Dynamic picks its clips from the shared surface-hit table by its own
// surface and the other collider's, SC_Hit_Sounds from one list of clips. Both scale the volume by the strength of
// the knock and keep a short quiet interval between knocks. Per scene.

#include <vector>

#include "core/class_audio_clip.hpp"
#include "core/class_audio_clips.hpp"
#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
struct Collision;
}

namespace TQ {

enum class EnumPhysicMaterial : int
{
    Default = 0,
    Concrete = 1,
    Brick = 2,
    Metall = 3,
    Wood = 4,
    Glass = 5,
    Grass = 6,
    Flesh = 7,
    Ground = 8,
    Water = 9,
};

// what a knock's strength is measured by
enum class EnumImpactMeasure : int
{
    RelativeVelocityMagnitude = 0,
    ImpulseMagnitude = 1,
};

// the knock rules the two components share
class ClassImpact
{
public:
    // the volume factor 0.1 .. 1 of a knock: 0.1 at min_impact, 1 at max_impact and above (0.1 when they are equal)
    static float VolumeFactor(float strength, float min_impact, float max_impact);
    // the strength of the collision by the measure
    static float Strength(const engine::Collision& collision, EnumImpactMeasure measure);
    // the knock's clip range, metres
    static constexpr int kRange = 30;
};

class SC_Object_Dynamic : public engine::Component
{
    KV_COMPONENT(SC_Object_Dynamic, engine::Component)

public:
    using ImpactMeasure = EnumImpactMeasure;

    // the prop's own surface: its row of the surface-hit table
    EnumPhysicMaterial physic_material = EnumPhysicMaterial::Default;
    ImpactMeasure measure = ImpactMeasure::ImpulseMagnitude;
    float minImpact = 10.0f;
    float maxImpact = 500.0f;
    // seconds of quiet after a knock
    float minInterval = 0.08f;
    // no operation reads it
    bool useStrongestContactPoint = true;
    // the game clock's earliest time of the next knock
    float _nextTime = 0.0f;
    // no operation reads it
    int _lastClipIndex = -1;

    KV_FIELDS(SC_Object_Dynamic, physic_material, measure, minImpact, maxImpact, minInterval, useStrongestContactPoint)

    // the layer of the trigger child
    static constexpr int kTriggerLayer = 18;

    // adds the trigger child
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    // a knock of that strength against a surface of that index; false when nothing played (too soon, too weak, no
    // clips in that cell of the table)
    bool Knock(float strength, int other_material);
    // the table's cell, null where the table is short
    static const ClassAudioClips* SurfaceClips(int row, int column);
};

class SC_Hit_Sounds : public engine::Component
{
    KV_COMPONENT(SC_Hit_Sounds, engine::Component)

public:
    using ImpactMeasure = EnumImpactMeasure;

    ImpactMeasure measure = ImpactMeasure::ImpulseMagnitude;
    float minImpact = 10.0f;
    float maxImpact = 500.0f;
    float minInterval = 0.08f;
    // no operation reads it
    bool useStrongestContactPoint = true;
    std::vector<ClassAudioClip> hit_sounds;
    float hit_time = 0.0f;

    KV_FIELDS(SC_Hit_Sounds, measure, minImpact, maxImpact, minInterval, useStrongestContactPoint, hit_sounds)

    void OnCollisionEnter(const engine::Collision& collision) override;
    // false when nothing played
    bool Knock(float strength);
};

} // namespace TQ
