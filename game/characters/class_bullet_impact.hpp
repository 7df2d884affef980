#pragma once
// Declared ahead: one impact effect of a surface (particle kind, bullet-hole pool, sounds, scale range), in the
// hub's tables by physic-material index and by melee impact kind; the impacts come with the hub's combat services.
// Editor data of the hub.

#include <string>

#include "core/class_audio_clips.hpp"
#include "core/enum_object_pool.hpp"
#include "core/enum_particle.hpp"
#include "engine/core/math.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class ClassBulletImpact
{
public:
    // label for the editor
    std::string name;
    // played at the hit; none plays nothing
    EnumParticle impact = EnumParticle::none;
    // pool of the bullet hole; none leaves no hole
    EnumObjectPool decal = EnumObjectPool::none;
    // clips played by the impact effect's own sound source
    ClassAudioClips sound;
    // range of the uniform scale drawn for the impact effect
    engine::Vector2 scale = engine::Vector2(1.0f, 1.0f);

    KV_FIELDS(ClassBulletImpact, name, impact, decal, sound, scale)
};

} // namespace TQ
