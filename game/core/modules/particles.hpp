#pragma once
// M_Particles::Particles: the pooled particle effects of the module library, played by kind (the position in
// `particles` is the EnumParticle value). A pooled kind makes effect objects from its template variants, keeps
// each active for its life time and then takes it back for reuse; an emitting kind shares one particle system
// into which single particles go with their own position, rotation, velocity and size (trails), so many small
// effects cost one system. Objects and shared systems are never destroyed by the service. Per scene: the static
// instance belongs to its scene (the scene clean-up clears it). Main thread only.
// SC_Particle is an empty marker on effect objects.

#include <memory>
#include <set>
#include <vector>

#include "engine/assets/addressables.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"

namespace engine {
class ParticleSystem;
} // namespace engine

namespace M_Particles {

class Particles : public engine::Component
{
    KV_COMPONENT(Particles, engine::Component)

public:
    // one effect object of a pooled kind
    class ClassParticleObjet
    {
    public:
        // seconds left before it comes back
        float timer = 0.0f;
        engine::Ref<engine::Object> particle;
    };

    // one effect kind
    class ClassParticle
    {
    public:
        // one shared system that single particles are emitted into, instead of pooled objects
        bool emit = false;
        // above 0: the most objects the kind keeps; beyond it the oldest active one is played again
        float max_count = 0.0f;
        // seconds a pooled effect object stays active
        float life_time = 1.0f;
        // the template variants
        std::vector<engine::AssetReference> prefab_references;

        // run time: loaded variants (one slot per reference), the shared system, objects in use (oldest first)
        // and objects ready for reuse
        std::vector<std::shared_ptr<const engine::Template>> prefabs_loaded;
        engine::Ref<engine::ParticleSystem> particle_system;
        std::vector<ClassParticleObjet> active;
        std::vector<ClassParticleObjet> inactive;

        // the variant's template, loaded through the cached loader on first use; none for an index outside the
        // references or an invalid reference
        std::shared_ptr<const engine::Template> GetPrefab(int index);
        int PrefabsLength() const { return static_cast<int>(prefab_references.size()); }

        KV_FIELDS(ClassParticle, emit, max_count, life_time, prefab_references)
    };

    // the one of the current scene, published when it is created (the newest wins)
    static inline engine::Ref<Particles> Instance;

    std::vector<ClassParticle> particles;

    KV_FIELDS(Particles, particles)

    void Awake() override { Instance = this; }
    void Update() override;

    // Playing through the instance; without one, or for none (-1), nothing plays and the answer is null.
    // At the parent's origin with zero local rotation and unit scale, or where the object is without a parent.
    static engine::Transform* Play(int index, engine::Transform* parent = nullptr, float scale = 1.0f);
    static engine::Transform* Play(int index, const engine::Vector3& position, const engine::Quaternion& rotation,
                                   engine::Transform* parent = nullptr, float scale = 1.0f);
    static engine::Transform* Play(int index, const engine::Vector3& position, const engine::Quaternion& rotation,
                                   const engine::Vector3& velocity, engine::Transform* parent = nullptr,
                                   float scale = 1.0f);
    // turned so that its forward axis points along direction
    static engine::Transform* Play(int index, const engine::Vector3& position, const engine::Vector3& direction,
                                   engine::Transform* parent = nullptr, float scale = 1.0f);
    // one particle of an emitting kind with its own position, velocity and 3D start size; nothing for a pooled kind
    static void Emit(int index, const engine::Vector3& position, const engine::Vector3& velocity,
                     const engine::Vector3& size);

    // An emitting kind emits one particle (the velocity only when not zero) and answers its shared system's
    // transform; a pooled kind places an object at the world pose (kept under the parent when given).
    engine::Transform* PlayParticle(int index, const engine::Vector3& position, const engine::Vector3& euler,
                                    const engine::Vector3& velocity, engine::Transform* parent, float scale);
    // an inactive object of the kind, or a new one (the oldest active at max_count); appended to active
    ClassParticleObjet* ChooseParticle(ClassParticle& kind);
    // the kind's shared system from a uniformly chosen variant
    engine::ParticleSystem* CreateParticleSystem(ClassParticle& kind);

private:
    // the kind at the index; none (-1) silently, any other index outside the table with one warning per index
    ClassParticle* Kind(int index);
    engine::ParticleSystem* SharedSystem(ClassParticle& kind);
    engine::Object* CreateParticle(ClassParticle& kind);

    std::set<int> warned_indices_;
};

// A marker on effect objects; no fields and no behaviour.
class SC_Particle : public engine::Component
{
    KV_COMPONENT(SC_Particle, engine::Component)
};

} // namespace M_Particles
