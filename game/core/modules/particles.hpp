#pragma once
// Declared ahead: the pooled particle effects of the module library, addressed by index; they come with their own
// issue. Per scene.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace M_Particles {

class Particles : public engine::Component
{
    KV_COMPONENT(Particles, engine::Component)

public:
    // the one of the current scene, published when it is created
    static inline engine::Ref<Particles> Instance;

    void Awake() override { Instance = this; }

    // declared ahead, playing nothing yet: the effect of a kind at the parent, at a world pose (with a velocity),
    // and one particle of an emitting kind
    static engine::Transform* Play(int index, engine::Transform* parent = nullptr, float scale = 1.0f)
    {
        (void)index, (void)parent, (void)scale;
        return nullptr;
    }
    static engine::Transform* Play(int index, const engine::Vector3& position, const engine::Quaternion& rotation,
                                   engine::Transform* parent = nullptr, float scale = 1.0f)
    {
        (void)index, (void)position, (void)rotation, (void)parent, (void)scale;
        return nullptr;
    }
    static engine::Transform* Play(int index, const engine::Vector3& position, const engine::Quaternion& rotation,
                                   const engine::Vector3& velocity, engine::Transform* parent = nullptr,
                                   float scale = 1.0f)
    {
        (void)index, (void)position, (void)rotation, (void)velocity, (void)parent, (void)scale;
        return nullptr;
    }
    static void Emit(int index, const engine::Vector3& position, const engine::Vector3& velocity,
                     const engine::Vector3& size)
    {
        (void)index, (void)position, (void)velocity, (void)size;
    }
};

} // namespace M_Particles
