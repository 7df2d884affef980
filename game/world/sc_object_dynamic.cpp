/*
 * Turns collisions of loose props into knock sounds. Each component's OnCollisionEnter measures
 * the strength through ClassImpact and passes it to its own Knock, which drops knocks that are too
 * weak or too soon, then plays a clip at a volume scaled by strength. The components differ in
 * where the clips come from and in when the quiet interval starts.
 */
#include "world/sc_object_dynamic.hpp"

#include <algorithm>

#include "core/audio.hpp"
#include "core/functions.hpp"
#include "core/sounds.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collider.hpp"

namespace TQ {

float ClassImpact::VolumeFactor(float strength, float min_impact, float max_impact)
{
    // With limits 10 and 500, a strength of 255 gives t = 245 / 490 = 0.5 and a factor of 0.55.
    // Equal limits would divide by zero, hence the separate case.
    const float t =
        max_impact == min_impact ? 0.0f : std::clamp((strength - min_impact) / (max_impact - min_impact), 0.0f, 1.0f);
    return 0.1f + 0.9f * t;
}

float ClassImpact::Strength(const engine::Collision& collision, EnumImpactMeasure measure)
{
    // The two measures have different units, so minImpact and maxImpact must be chosen anew when
    // the measure changes.
    return measure == EnumImpactMeasure::RelativeVelocityMagnitude ? collision.relative_velocity.Magnitude()
                                                                   : collision.impulse.Magnitude();
}

void SC_Object_Dynamic::Awake()
{
    engine::Object* child = engine::Object::Create("Trigger", GetTransform());
    child->SetLayer(kTriggerLayer);
    child->transform.SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
    child->transform.SetLocalScale(engine::Vector3::one);
    child->AddComponent<engine::BoxCollider>()->SetTrigger(true);
}

const ClassAudioClips* SC_Object_Dynamic::SurfaceClips(int row, int column)
{
    const Sounds* sounds = Sounds::Instance();
    // Negative indices are refused before the casts to size_t, which would turn them into huge
    // ones.
    if (row < 0 || column < 0 || row >= static_cast<int>(sounds->surface_hit.size())) {
        return nullptr;
    }
    const auto& clips = sounds->surface_hit[static_cast<std::size_t>(row)].clips;
    return column < static_cast<int>(clips.size()) ? &clips[static_cast<std::size_t>(column)] : nullptr;
}

void SC_Object_Dynamic::OnCollisionEnter(const engine::Collision& collision)
{
    Knock(ClassImpact::Strength(collision, measure), Functions::GetPhysicsMaterialIndex(collision.collider.Get()));
}

bool SC_Object_Dynamic::Knock(float strength, int other_material)
{
    if (engine::Time::time < _nextTime || strength < minImpact) {
        return false;
    }
    // a short row plays silence
    const ClassAudioClips* clips = SurfaceClips(static_cast<int>(physic_material), other_material);
    // Set before the clips are checked, so a silent cell starts the quiet interval too. After a
    // knock at 2.00 s with 0.08, the next one counts from 2.08 s.
    _nextTime = engine::Time::time + minInterval;
    if (clips == nullptr || clips->Empty()) {
        return false;
    }
    Audio::PlayRandom(*clips, GetTransform().Position(), ClassImpact::kRange, 0.0f,
                      ClassImpact::VolumeFactor(strength, minImpact, maxImpact));
    return true;
}

void SC_Hit_Sounds::OnCollisionEnter(const engine::Collision& collision)
{
    Knock(ClassImpact::Strength(collision, measure));
}

bool SC_Hit_Sounds::Knock(float strength)
{
    // An empty list returns here and leaves hit_time untouched.
    if (hit_sounds.empty() || engine::Time::time < hit_time || strength < minImpact) {
        return false;
    }
    const ClassAudioClip& clip =
        hit_sounds[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(hit_sounds.size())))];
    Audio::Play(clip, GetTransform().Position(), ClassImpact::kRange, 0.0f,
                ClassImpact::VolumeFactor(strength, minImpact, maxImpact));
    hit_time = engine::Time::time + minInterval;
    return true;
}

} // namespace TQ
