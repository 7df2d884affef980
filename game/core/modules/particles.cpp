/*
 * Plays particle effects by kind index, in one of two ways. An emitting kind has one shared
 * particle system that gets a single particle per call; another kind hands out whole objects,
 * which Update takes back when their timer runs out. ChooseParticle picks such an object from the
 * inactive list, by recycling at the cap or by making a new one, and the play methods then set its
 * pose and timer and switch it on. The lists belong to the kind, and the static methods reach them
 * through Instance.
 */
#include "core/modules/particles.hpp"

#include <algorithm>
#include <string>

#include "core/core_texts.hpp"
#include "core/functions.hpp"
#include "core/modules/addressables_loader.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/particles/particle_system.hpp"

namespace M_Particles {

namespace {

bool IsGone(const Particles::ClassParticleObjet& entry)
{
    return entry.particle.Get() == nullptr;
}

} // namespace

// Loads a template on first request and keeps it in a slot with the same position as its
// reference. A load that gives nothing leaves the slot empty, so the next request tries again.
std::shared_ptr<const engine::Template> Particles::ClassParticle::GetPrefab(int index)
{
    if (index < 0 || index >= PrefabsLength() ||
        !M_Addressables::AddressablesLoader::IsValid(prefab_references[static_cast<std::size_t>(index)])) {
        return nullptr;
    }
    // The cache is sized to the references here; a change in their number drops what was loaded.
    if (prefabs_loaded.size() != prefab_references.size()) {
        prefabs_loaded.assign(prefab_references.size(), nullptr);
    }
    std::shared_ptr<const engine::Template>& slot = prefabs_loaded[static_cast<std::size_t>(index)];
    if (slot == nullptr) {
        slot = M_Addressables::AddressablesLoader::LoadSync<engine::Template>(
            prefab_references[static_cast<std::size_t>(index)]);
    }
    return slot;
}

// frame

void Particles::Update()
{
    const float dt = engine::Time::delta_time;
    for (ClassParticle& kind : particles) {
        // Walking backwards lets an entry be erased without skipping one: with three entries the
        // order is 2, 1, 0, and an erase shifts those already visited.
        for (std::size_t i = kind.active.size(); i-- > 0;) {
            ClassParticleObjet& entry = kind.active[i];
            // a kind without life time keeps its objects out until they are played again
            if (entry.timer <= 0.0f) {
                continue;
            }
            entry.timer -= dt;
            if (entry.timer > 0.0f) {
                continue;
            }
            // an object that died on a foreign parent (a flash on a removed weapon) is only dropped
            if (engine::Object* object = entry.particle.Get()) {
                object->SetActive(false);
                // Back under this component, the object no longer depends on the parent it was
                // played on.
                object->transform.SetParent(&GetTransform(), true);
                // The entry is a reference into the active list, so it is copied to the inactive
                // list before the erase below invalidates it.
                kind.inactive.push_back(entry);
            }
            kind.active.erase(kind.active.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// playing

engine::Transform* Particles::Play(int index, engine::Transform* parent, float scale)
{
    Particles* service = Instance.Get();
    ClassParticle* kind = service != nullptr ? service->Kind(index) : nullptr;
    if (kind == nullptr) {
        return nullptr;
    }
    if (kind->emit) {
        // one shared system: a single particle at the parent's origin
        const engine::Vector3 at = parent != nullptr ? parent->Position() : engine::Vector3::zero;
        // Neither the parent nor the scale affects an emitted particle. The transform that comes
        // back is the shared system's, not one that follows the parent.
        return service->PlayParticle(index, at, engine::Vector3::zero, engine::Vector3::zero, nullptr, scale);
    }
    ClassParticleObjet* entry = service->ChooseParticle(*kind);
    if (entry == nullptr) {
        return nullptr;
    }
    engine::Object* object = entry->particle.Get();
    // A life time of 0 gives a timer of 0, which Update skips, so the object stays out.
    entry->timer = kind->life_time;
    object->transform.SetLocalScale(engine::Vector3::one * scale);
    if (parent != nullptr) {
        TQ::Functions::SetParent(object->transform, parent);
    }
    // Switched on last, so that the effect starts with its scale and parent in place.
    object->SetActive(true);
    return &object->transform;
}

engine::Transform* Particles::Play(int index, const engine::Vector3& position, const engine::Quaternion& rotation,
                                   engine::Transform* parent, float scale)
{
    Particles* service = Instance.Get();
    return service != nullptr
               ? service->PlayParticle(index, position, rotation.EulerAngles(), engine::Vector3::zero, parent, scale)
               : nullptr;
}

engine::Transform* Particles::Play(int index, const engine::Vector3& position, const engine::Quaternion& rotation,
                                   const engine::Vector3& velocity, engine::Transform* parent, float scale)
{
    Particles* service = Instance.Get();
    return service != nullptr ? service->PlayParticle(index, position, rotation.EulerAngles(), velocity, parent, scale)
                              : nullptr;
}

engine::Transform* Particles::Play(int index, const engine::Vector3& position, const engine::Vector3& direction,
                                   engine::Transform* parent, float scale)
{
    // The effect's forward axis is turned onto the direction: a direction at right angles to
    // forward gives a quarter turn, and forward itself gives none.
    const engine::Quaternion rotation = engine::Quaternion::FromToRotation(engine::Vector3::forward, direction);
    return Play(index, position, rotation, parent, scale);
}

void Particles::Emit(int index, const engine::Vector3& position, const engine::Vector3& velocity,
                     const engine::Vector3& size)
{
    Particles* service = Instance.Get();
    ClassParticle* kind = service != nullptr ? service->Kind(index) : nullptr;
    // A kind that plays whole objects is left out here; it has no shared system to emit from.
    if (kind == nullptr || !kind->emit) {
        return;
    }
    engine::ParticleSystem* system = service->SharedSystem(*kind);
    if (system == nullptr) {
        return;
    }
    engine::EmitParams params;
    params.position = position;
    // The velocity is set even when it is zero, which gives a resting particle, unlike
    // PlayParticle, where zero means the system's own start speed.
    params.velocity = velocity;
    params.start_size3d = size;
    system->Emit(params, 1);
}

engine::Transform* Particles::PlayParticle(int index, const engine::Vector3& position, const engine::Vector3& euler,
                                           const engine::Vector3& velocity, engine::Transform* parent, float scale)
{
    ClassParticle* kind = Kind(index);
    if (kind == nullptr) {
        return nullptr;
    }
    // An emitting kind uses the position, angles and velocity and ignores parent and scale; a kind
    // with objects ignores the velocity.
    if (kind->emit) {
        engine::ParticleSystem* system = SharedSystem(*kind);
        if (system == nullptr) {
            return nullptr;
        }
        engine::EmitParams params;
        params.position = position;
        params.rotation3d = euler;
        // a zero velocity leaves the particle to the system's own start speed
        if (velocity != engine::Vector3::zero) {
            params.velocity = velocity;
        }
        system->Emit(params, 1);
        return &system->GetTransform();
    }
    ClassParticleObjet* entry = ChooseParticle(*kind);
    if (entry == nullptr) {
        return nullptr;
    }
    engine::Object* object = entry->particle.Get();
    engine::Transform& t = object->transform;
    // an object played again at the cap may still hang on a foreign parent
    if (parent == nullptr && t.Parent() != &GetTransform()) {
        t.SetParent(&GetTransform(), true);
    }
    t.SetPosition(position);
    t.SetEulerAngles(euler);
    // The local scale is written before the new parent is set, so the order of these calls matters
    // when the parent is scaled itself.
    t.SetLocalScale(engine::Vector3::one * scale);
    entry->timer = kind->life_time;
    if (parent != nullptr) {
        t.SetParent(parent, true);
    }
    object->SetActive(true);
    return &t;
}

// The result points into the active list and holds until that list changes, so callers use it at
// once and do not keep it. The entry has a live object, but its timer and pose are still those of
// the last use.
Particles::ClassParticleObjet* Particles::ChooseParticle(ClassParticle& kind)
{
    while (!kind.inactive.empty()) {
        ClassParticleObjet entry = kind.inactive.front();
        kind.inactive.erase(kind.inactive.begin());
        if (!IsGone(entry)) {
            kind.active.push_back(entry);
            return &kind.active.back();
        }
    }
    // Dead entries are cleared out at the cap before anything is recycled. With a cap of 3 and one
    // of three objects destroyed, two remain and a new one is made. A cap of 0 or less means no
    // limit.
    if (kind.max_count > 0.0f && static_cast<float>(kind.active.size()) >= kind.max_count) {
        std::erase_if(kind.active, IsGone);
    }
    if (kind.max_count > 0.0f && !kind.active.empty() && static_cast<float>(kind.active.size()) >= kind.max_count) {
        // at the cap the oldest effect plays again: off and on restarts its systems
        ClassParticleObjet entry = kind.active.front();
        // Moving the entry to the back keeps the list in order of play, so the front is the
        // oldest: A, B, C becomes B, C, A.
        kind.active.erase(kind.active.begin());
        entry.particle->SetActive(false);
        kind.active.push_back(entry);
        return &kind.active.back();
    }
    engine::Object* object = CreateParticle(kind);
    if (object == nullptr) {
        return nullptr;
    }
    ClassParticleObjet entry;
    entry.particle = object;
    kind.active.push_back(entry);
    return &kind.active.back();
}

engine::Object* Particles::CreateParticle(ClassParticle& kind)
{
    const int variants = kind.PrefabsLength();
    if (variants <= 0) {
        return nullptr;
    }
    // One of the kind's templates is drawn at random for each new object; if the drawn one cannot
    // be had, no other is tried.
    const std::shared_ptr<const engine::Template> prefab = kind.GetPrefab(engine::Random::Range(0, variants));
    return prefab != nullptr ? engine::Instantiate(*prefab, &GetTransform(), false) : nullptr;
}

// The object made here is not entered in the active list, so Update does not time it out and the
// cap does not count it.
engine::ParticleSystem* Particles::CreateParticleSystem(ClassParticle& kind)
{
    engine::Object* object = CreateParticle(kind);
    if (object == nullptr) {
        return nullptr;
    }
    engine::ParticleSystem* system = object->GetComponentInChildren<engine::ParticleSystem>(true);
    if (system == nullptr) {
        // a template without a system would be made again at every emission
        engine::Destroy(object);
        return nullptr;
    }
    kind.particle_system = system;
    return system;
}

engine::ParticleSystem* Particles::SharedSystem(ClassParticle& kind)
{
    // The reference is read afresh at each call, so a shared system that was destroyed is made
    // again.
    engine::ParticleSystem* system = kind.particle_system.Get();
    return system != nullptr ? system : CreateParticleSystem(kind);
}

// The pointer leads into the particles vector and holds as long as that vector is not resized.
Particles::ClassParticle* Particles::Kind(int index)
{
    if (index >= 0 && index < static_cast<int>(particles.size())) {
        return &particles[static_cast<std::size_t>(index)];
    }
    // none plays nothing; any other index is a fault of the caller's table, told once
    if (index != -1 && warned_indices_.insert(index).second) {
        engine::Log::Warning(std::string(TQ::CoreTexts::kParticlesNoKind) + std::to_string(index));
    }
    return nullptr;
}

} // namespace M_Particles
