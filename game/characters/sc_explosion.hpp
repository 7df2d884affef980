#pragma once
// SC_Explosion and SC_Explosion_Effect: explosion objects of the editor data. SC_Explosion has no behaviour; the
// effect plays one of its visual templates and sounds where it starts. Per scene.

#include <vector>

#include "core/class_audio_clip.hpp"
#include "core/sc_resources_prefab.hpp"
#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Explosion : public engine::Component
{
    KV_COMPONENT(SC_Explosion, engine::Component)

public:
    void Start() override {}
    void Explode() {}
};

class SC_Explosion_Effect : public engine::Component
{
    KV_COMPONENT(SC_Explosion_Effect, engine::Component)

public:
    // visual variants and sounds, one of each drawn at start
    std::vector<SC_Resources_Prefab> explosions;
    std::vector<ClassAudioClip> sounds;

    KV_FIELDS(SC_Explosion_Effect, explosions, sounds)

    void Start() override;
};

} // namespace TQ
