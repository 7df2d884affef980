// Functions over the platform's physics, sound, rendering and particles.

#include "core/functions.hpp"

#include "core/modules/addressables_loader.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/random.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physic_material.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace TQ {

// The result keeps the order in which GetChilds gives the children and holds no null entries, so
// its size can be smaller than the number of children and its positions do not match theirs.
std::vector<engine::Renderer*> Functions::GetChildsRenderers(const engine::Transform& t)
{
    std::vector<engine::Renderer*> renderers;
    for (engine::Transform* child : GetChilds(t)) {
        if (engine::Renderer* renderer = child->GetObject().GetComponent<engine::Renderer>()) {
            renderers.push_back(renderer);
        }
    }
    return renderers;
}

// physics

int Functions::GetPhysicsMaterialIndex(const engine::Collider* collider)
{
    // Index 0 stands for "no material", so callers can index their tables without testing for a
    // missing collider or material first.
    if (collider == nullptr || !collider->SharedMaterial()) {
        return 0;
    }
    return GetPhysicsMaterialIndexByName(collider->SharedMaterial()->name);
}

int Functions::GetPhysicsMaterialIndex(const engine::Collider* collider, const std::vector<int>& table)
{
    const int index = GetPhysicsMaterialIndex(collider);
    // A table shorter than the index answers 0 instead of being read past its end: index 7 with a
    // table of 5 entries gives 0, and an empty table gives 0 for every material.
    return index < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(index)] : 0;
}

engine::Vector3 Functions::RayCastPosition(const engine::Vector3& position, const engine::Vector3& direction,
                                           float distance, int layer_mask)
{
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(position, direction, hit, distance, layer_mask)) {
        return hit.point;
    }
    // A miss returns the start point, so a caller cannot tell it from a hit exactly there.
    return position;
}

void Functions::IgnoreColliders(const std::vector<engine::Collider*>& from, const std::vector<engine::Collider*>& to)
{
    for (engine::Collider* a : from) {
        for (engine::Collider* b : to) {
            // Each pair is tested on its own, so a null entry in one list drops only its own
            // pairs. Lists of 3 and 4 valid colliders make 12 calls.
            if (a != nullptr && b != nullptr) {
                engine::Physics::IgnoreCollision(a, b, true);
            }
        }
    }
}

void Functions::ResetFrozenRotation(engine::Rigidbody* body)
{
    if (body == nullptr) {
        return;
    }
    engine::Vector3 euler = body->Rotation().EulerAngles();
    const int constraints = body->Constraints();
    // The constraints are bit flags, so each axis is tested separately. With X and Z frozen,
    // angles of (10, 90, 5) become (0, 90, 0): the free axis keeps its turn.
    if ((constraints & engine::kFreezeRotationX) != 0) {
        euler.x = 0;
    }
    if ((constraints & engine::kFreezeRotationY) != 0) {
        euler.y = 0;
    }
    if ((constraints & engine::kFreezeRotationZ) != 0) {
        euler.z = 0;
    }
    const engine::Quaternion rotation = engine::Quaternion::Euler(euler);
    // An interpolated body is turned through MoveRotation, so that its interpolation can take part
    // in the turn; any other body gets the rotation at once.
    if (body->Interpolation() == engine::RigidbodyInterpolation::Interpolate) {
        body->MoveRotation(rotation);
    } else {
        body->SetRotation(rotation);
    }
}

// sound, sprites, tints, particles

void Functions::PlaySound(engine::AudioSource* source, const ClassAudioClip& clip, bool enable)
{
    if (source == nullptr) {
        return;
    }
    // Enabling has to come before the Enabled test below. Without the enable flag a disabled
    // source stays silent and keeps its old clip and volume.
    if (enable) {
        source->SetEnabled(true);
    }
    if (!source->Enabled()) {
        return;
    }
    source->SetClip(clip.Clip());
    source->volume = clip.volume;
    source->Play();
}

void Functions::PlaySound(engine::AudioSource* source, const ClassAudioClips& clips, bool enable)
{
    // The empty list is refused here because the draw below needs at least one entry to index.
    if (source == nullptr || clips.clips.empty()) {
        return;
    }
    // The drawn clip is packed with the list's common volume into a single record, so the other
    // overload does the enabling and playing for both.
    ClassAudioClip chosen;
    chosen.volume = clips.volume;
    chosen.clip = clips.clips[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(clips.clips.size())))];
    PlaySound(source, chosen, enable);
}

std::shared_ptr<engine::Sprite> Functions::CreateSprite(const std::shared_ptr<engine::Texture2D>& texture)
{
    if (!texture) {
        return nullptr;
    }
    // The rectangle covers the whole texture: one of 256 by 128 gives Rect(0, 0, 256, 128).
    return engine::Sprite::Create(
        texture, engine::Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())),
        engine::Vector2(0, 0));
}

void Functions::SetMaterialColorInstance(engine::Renderer* renderer, const engine::Color& color)
{
    if (renderer == nullptr) {
        return;
    }
    engine::MaterialPropertyBlock block;
    // The renderer's present block is read first because SetPropertyBlock replaces it as a whole;
    // starting from an empty block would lose the other overrides. The colour goes to this
    // renderer alone, and the shared material stays as it is.
    renderer->GetPropertyBlock(block);
    block.SetColor("_Color", color);
    renderer->SetPropertyBlock(block);
}

void Functions::ParticleRateOverTime(engine::ParticleSystem* system, float value)
{
    if (system != nullptr) {
        system->emission.rate_over_time = engine::MinMaxFloat(value);
    }
}

} // namespace TQ
