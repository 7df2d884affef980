// Game: the hub's combat services: the hit-scan shot with its impact, bullet hole, damage, push and trail; the muzzle
// flash; melee and tool hits; the explosion with its effect, scene reactions, damage and push; thrown projectiles.
// The deciding client performs a service and sends one message to the others, whose handler repeats the visible
// part and never deals damage. Messages from peers are checked before anything is used.
#include "core/game.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "characters/class_damage.hpp"
#include "characters/i_damage.hpp"
#include "characters/sc_projectile.hpp"
#include "characters/sc_ragdoll_bone.hpp"
#include "characters/sc_weapon_object.hpp"
#include "core/audio.hpp"
#include "core/functions.hpp"
#include "core/library.hpp"
#include "core/modules/addressables_loader.hpp"
#include "core/modules/particles.hpp"
#include "core/modules/pool.hpp"
#include "core/settings.hpp"
#include "engine/assets/template.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input.hpp"
#include "world/game_manager.hpp"
#include "world/sc_tool.hpp"

namespace TQ {

namespace {
// texts of the log
constexpr std::string_view kDropped = "Game: dropped message ";
// These names go to RPC as the message to call on the other clients and to DroppedMessage as the
// text in the log, so each must stay equal to the name of its handler.
constexpr std::string_view kShotNet = "Shot_NET";
constexpr std::string_view kExplosionNet = "Explosion_NET";
constexpr std::string_view kCreateProjectileNet = "CreateProjectile_NET";
// a bullet hole sits this far in front of the surface, back along the shot
constexpr float kDecalOffset = 0.01f;
// a trail particle's own speed along the shot
constexpr float kTrailSpeed = 0.001f;
// explosion fall-offs: full-strength share near the centre, the centre's share of the push
constexpr float kDamageCoreShare = 0.8f;
// Core radius and core share add up to 1 in both pairs (0.2 + 0.8 and 0.3 + 0.7). That lets
// FallOff pass from its flat core to the sloping part without a jump; change one number of a pair
// and the other has to follow.
constexpr float kDamageCore = 0.2f;
constexpr float kPushCoreShare = 0.7f;
constexpr float kPushCore = 0.3f;
constexpr float kUpwardsModifier = 1.0f;

// NaN and infinity pass unnoticed through ordinary comparisons such as "length < limit", so the
// message handlers ask this before a vector reaches physics or a transform.
bool Finite(const engine::Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The zero vector stands for "no direction". Dividing by a length near zero would otherwise
// produce huge or undefined components.
engine::Vector3 NormalizedOrZero(const engine::Vector3& v)
{
    return v.Magnitude() < 1e-5f ? engine::Vector3::zero : v.Normalized();
}

// The result points into the object itself and owns nothing: use it at once and don't store it.
// Null means that no point is set, which both callers take as "show no impact".
const engine::Transform* PointOf(const engine::Ref<engine::Object>& point)
{
    const engine::Object* object = point.Get();
    return object != nullptr ? &object->transform : nullptr;
}

// the share of an explosion at r of its radius: core inside core_radius, falling to 0 at the radius
float FallOff(float r, float core_radius, float core_share)
{
    // With core_radius 0.3 and core_share 0.7, r = 0.1 gives 0.7, r = 0.5 gives 0.5, and r = 1.4
    // is capped to 1 and gives 0. The cap matters because a collider can touch the sphere while
    // its origin lies outside, and a negative share would pull instead of push.
    return r < core_radius ? core_share : 1.0f - std::min(r, 1.0f);
}

// the unit a receiver belongs to, so that one explosion counts each unit once
const void* UnitKey(IDamage* receiver)
{
    return static_cast<const void*>(receiver);
}
} // namespace

// Splits one shot into the streaks to draw, as start and length along the shot. A shot shorter
// than min_distance gets none. Offline there is at most one streak near the muzzle; in a network
// game a shot that hit something may get a second one that ends at the impact.
std::vector<Game::ClassBulletTrail::Segment> Game::ClassBulletTrail::Segments(float distance, bool hit,
                                                                              bool networked) const
{
    std::vector<Segment> segments;
    if (distance < min_distance) {
        return segments;
    }
    // Example with max_length 20, start_offset 1 and min_distance 5: a shot of 30 gives min(30,
    // 20) - 1 = 19, a streak from 1 to 20. The test for a positive length matters later, since the
    // clamp in EmitBulletTrail needs an upper bound that is not below 0.
    const float first = std::min(distance, max_length) - start_offset;
    if (first > 0.0f) {
        segments.push_back({start_offset, first});
    }
    if (networked && hit) {
        // With the same numbers a shot of 30 gives min(20, 10) = 10, a streak from 20 to 30; a
        // shot of 100 gives 20, from 80 to 100, with the middle left bare. Taking max_length off
        // the distance keeps this streak clear of the first. A shot of 24 leaves 4, below
        // min_distance, so nothing is added.
        const float end = std::min(max_length, distance - max_length);
        if (end >= min_distance) {
            segments.push_back({distance - end, end});
        }
    }
    return segments;
}

// Looks up a pair of surface materials in a table: the striking one picks the row, the struck one
// the column. Rows may differ in length, so the column is checked against its own row. The result
// is -1 for a pair outside the table, and callers must still check it against weapon_impacts.
int Game::ClassPhysics::GetWeaponMaterialIndex(int from, int to) const
{
    if (from < 0 || from >= static_cast<int>(material_mask_weapon.size())) {
        return -1;
    }
    const std::vector<int>& row = material_mask_weapon[static_cast<std::size_t>(from)].values;
    if (to < 0 || to >= static_cast<int>(row.size())) {
        return -1;
    }
    return row[static_cast<std::size_t>(to)];
}

// Draws one of the effect variants at random. Only the kind of explosion travels in the message,
// so each client makes its own draw and may show a different variant. The empty list is turned
// away first because there is no index to draw from it.
std::shared_ptr<const engine::Template> Game::ClassExplosion::GetEffect() const
{
    if (effect_references.empty()) {
        return nullptr;
    }
    const engine::AssetReference& drawn =
        effect_references[static_cast<std::size_t>(engine::Random::Index(static_cast<int>(effect_references.size())))];
    return M_Addressables::AddressablesLoader::LoadSync<engine::Template>(drawn);
}

void Game::DroppedMessage(std::string_view message, std::string_view reason) const
{
    engine::Log::Warning(std::string(kDropped) + std::string(message) + ": " + std::string(reason));
}

// shots

void Game::Shot(const engine::Vector3& position, const engine::Vector3& direction, int damage, int force, SC_Man* owner)
{
    // The shot is resolved here at once, with damage. The message carries neither damage nor
    // owner, so the other clients have nothing to deal or to credit.
    ShotRay(position, direction, damage, force, owner, true);
    if (IsNetwork()) {
        if (engine::NetworkView* view = network_view.Get()) {
            view->RPC(kShotNet, engine::NetTarget::Others, position, direction, force);
        }
    }
}

void Game::Shot_NET(engine::Vector3 position, engine::Vector3 direction, int force, const engine::NetMessageInfo& info)
{
    (void)info;
    // Finite has to be part of this test: a NaN length compares false with the limit and would
    // slip through. The limit is on the squared length, so 1e-10 means a length of 1e-5, the same
    // as in NormalizedOrZero.
    if (!Finite(position) || !Finite(direction) || direction.SqrMagnitude() < 1e-10f) {
        DroppedMessage(kShotNet, "not a position and a direction");
        return;
    }
    if (force < 0) {
        DroppedMessage(kShotNet, "a negative force");
        return;
    }
    // Normalizing keeps the push equal to force, whatever length the sender gave the direction.
    // The ray is cast again in this client's own scene, so its hit point may differ from the
    // sender's.
    ShotRay(position, direction.Normalized(), 0, force, nullptr, false);
}

// Common path of Shot and Shot_NET. One ray decides everything: the surface picks impact and hole,
// the hit object takes damage and push, and the distance sets the trail. The push is direction
// times force, so the direction should have length 1 for force to mean what it says.
void Game::ShotRay(const engine::Vector3& position, const engine::Vector3& direction, int damage, int force,
                   SC_Man* owner, bool deal_damage)
{
    // a pellet aimed at its own muzzle has no direction: it goes nowhere
    if (direction.SqrMagnitude() < 1e-10f) {
        return;
    }
    engine::RaycastHit hit;
    // A miss keeps the full length, and the trail call at the end reads exactly that as "nothing
    // was hit".
    float distance = kShotLength;
    if (engine::Physics::Raycast(position, direction, hit, kShotLength, physics.layer_mask.shot)) {
        distance = hit.distance;
        engine::Collider* collider = hit.collider.Get();
        const int material = Functions::GetPhysicsMaterialIndex(collider);
        // Turns the effect so that its forward axis leaves the surface along the normal.
        // CreateDecal starts from the back axis instead, so a bullet hole has its forward axis
        // pointing into the surface.
        const engine::Vector3 euler =
            engine::Quaternion::FromToRotation(engine::Vector3::forward, hit.normal).EulerAngles();
        if (material >= 0 && material < static_cast<int>(bullet_impacts.size())) {
            CreateImpact(hit.point, euler, bullet_impacts[static_cast<std::size_t>(material)]);
        }
        CreateDecal(hit, direction, material);
        const engine::Vector3 push = direction * static_cast<float>(force);
        // Damage comes before the push on purpose: ForceShot looks at the collider's state after
        // the hit, and so can leave out a body that this very shot has just killed.
        if (deal_damage) {
            Damage(hit.GetTransform(), damage, push, owner);
        }
        ForceShot(hit, push);
    }
    CreateBulletTrail(position, direction, distance, distance < kShotLength);
}

void Game::CreateImpact(const engine::Vector3& position, const engine::Vector3& euler, const ClassBulletImpact& impact)
{
    // Turning impacts off in the graphics settings also silences them, because the sound is played
    // by an audio source on the effect itself.
    if (!Settings::GetCurrentGraphicsSettings().impacts || impact.impact == EnumParticle::none) {
        return;
    }
    const float scale = engine::Random::Range(impact.scale.x, impact.scale.y);
    engine::Transform* effect = M_Particles::Particles::Play(static_cast<int>(impact.impact), position,
                                                             engine::Quaternion::Euler(euler), nullptr, scale);
    if (effect == nullptr) {
        return;
    }
    engine::Vector3 local = effect->LocalEulerAngles();
    // A random roll, so that repeated hits on the same surface don't look stamped from one mould.
    local.z += static_cast<float>(engine::Random::Range(0, 360));
    effect->SetLocalEulerAngles(local);
    if (engine::AudioSource* source = effect->GetObject().GetComponent<engine::AudioSource>()) {
        Functions::PlaySound(source, impact.sound, false);
    }
}

void Game::CreateDecal(const engine::RaycastHit& hit, const engine::Vector3& direction, int material)
{
    // ShotRay calls this for every hit, even when the surface has no known material, so the index
    // is checked here again.
    if (!Settings::GetCurrentGraphicsSettings().decals || material < 0 ||
        material >= static_cast<int>(bullet_impacts.size())) {
        return;
    }
    const EnumObjectPool decal = bullet_impacts[static_cast<std::size_t>(material)].decal;
    if (decal == EnumObjectPool::none) {
        return;
    }
    const engine::Vector3 euler = engine::Quaternion::FromToRotation(engine::Vector3::back, hit.normal).EulerAngles();
    // The small step back along the shot keeps the hole from lying in the same plane as the
    // surface. A shot along z that hits at z = 5 puts it at 4.99. The hit transform is handed over
    // as parent so that the hole belongs to what was hit.
    engine::Transform* hole =
        M_Pool::Pool::Create(static_cast<int>(decal), hit.point - direction * kDecalOffset, euler, hit.GetTransform());
    if (hole == nullptr) {
        return;
    }
    engine::Vector3 local = hole->LocalEulerAngles();
    local.z += static_cast<float>(engine::Random::Range(0, 360));
    hole->SetLocalEulerAngles(local);
}

// Finds who takes the hit by looking at the struck object, its parent and its root, and stops at
// the first receiver. This lets a collider on a child part hurt the whole unit. Without a receiver
// nothing happens, and the HUD shows no hit mark either.
void Game::Damage(engine::Transform* transform, int damage, const engine::Vector3& force, SC_Man* owner)
{
    if (transform == nullptr) {
        return;
    }
    // own, then parent, then root (the explosion's look-up tries the root before the parent)
    IDamage* receiver = transform->GetObject().GetComponent<IDamage>();
    if (receiver == nullptr) {
        if (engine::Transform* parent = transform->Parent()) {
            receiver = parent->GetObject().GetComponent<IDamage>();
        }
    }
    if (receiver == nullptr) {
        receiver = transform->Root().GetObject().GetComponent<IDamage>();
    }
    if (receiver == nullptr) {
        return;
    }
    receiver->Damage(damage, force, EnumDamageType::Impulse, owner);
    // The hit mark is for the local HUD, so it appears only when the shooter is flagged as a
    // player; a null owner is allowed.
    if (owner != nullptr && owner->player) {
        if (SC_Input* hud = SC_Input::Instance.Get()) {
            hud->HitTarget();
        }
    }
}

void Game::ForceShot(const engine::RaycastHit& hit, const engine::Vector3& force)
{
    // only a solid collider carries its body: not a trigger volume (a use point, a sensor), nor one that the hit
    // switched off (a body that died into its ragdoll, whose bones take the later shots)
    const engine::Collider* collider = hit.collider.Get();
    if (collider == nullptr || collider->IsTrigger() || !collider->Enabled()) {
        return;
    }
    if (engine::Rigidbody* body = collider->AttachedRigidbody()) {
        body->AddForce(force, engine::ForceMode::Impulse);
    }
}

void Game::CreateBulletTrail(const engine::Vector3& position, const engine::Vector3& direction, float distance,
                             bool hit)
{
    if (!Settings::GetCurrentGraphicsSettings().bullet_trails) {
        return;
    }
    // Segment starts and lengths are distances, so they need a direction of length 1 whatever the
    // caller passed.
    const engine::Vector3 along = NormalizedOrZero(direction);
    const bool networked = IsNetwork();
    float camera_limit = bullet_trail.max_camera_distance;
    if (networked) {
        camera_limit *= bullet_trail.online_camera_distance_multiplier;
    }
    for (const ClassBulletTrail::Segment& segment : bullet_trail.Segments(distance, hit, networked)) {
        EmitBulletTrail(position + along * segment.start, along, segment.length, camera_limit);
    }
}

// Drops streaks too far from the camera, judged by the nearest point of the streak and not by its
// start, so a long streak that passes close by is still drawn. Without a camera nothing is
// emitted.
void Game::EmitBulletTrail(const engine::Vector3& start, const engine::Vector3& direction, float length,
                           float max_camera_distance)
{
    const SC_Camera* rig = SC_Camera::Instance.Get();
    const engine::Camera* camera = rig != nullptr ? rig->main.Get() : nullptr;
    if (camera == nullptr) {
        return;
    }
    const engine::Vector3 eye = camera->GetTransform().Position();
    // Projects the eye onto the streak and clamps to its ends. With start at the origin, direction
    // z, length 20 and the eye at (3, 4, 32), the projection 32 becomes 20, the nearest point is
    // (0, 0, 20), and the distance is 13.
    const float along = std::clamp(engine::Vector3::Dot(eye - start, direction), 0.0f, length);
    if ((start + direction * along - eye).Magnitude() > max_camera_distance) {
        return;
    }
    const float width = engine::Random::Range(bullet_trail.width.x, bullet_trail.width.y);
    M_Particles::Particles::Emit(static_cast<int>(EnumParticle::tr_bullet), start + direction * length,
                                 direction * kTrailSpeed, engine::Vector3(width, length, 1.0f));
}

// Null is a normal result here, for a missing point or when the setting is off, so callers must be
// ready for it.
engine::Transform* Game::CreateMuzzleFlash(engine::Transform* point)
{
    if (point == nullptr || !Settings::GetCurrentGraphicsSettings().muzzle_flash) {
        return nullptr;
    }
    return M_Particles::Particles::Play(static_cast<int>(EnumParticle::mf_pistol), point, 1.0f);
}

// melee and tools

void Game::WeleeWeaponDamage(SC_Man* man, engine::Collider* collider, SC_Man* owner)
{
    SC_Weapon* current = owner != nullptr ? owner->CurrentWeapon() : nullptr;
    if (current == nullptr || collider == nullptr) {
        return;
    }
    // The impact is only for show and is skipped when model, point or table entry is missing; the
    // damage below doesn't depend on it. There is no ray and so no surface normal, hence the
    // weapon's own angles.
    if (const SC_Weapon_Object* model = current->weapon_object.Get()) {
        const int from = Functions::GetPhysicsMaterialIndex(model->GetCollider());
        const int to = Functions::GetPhysicsMaterialIndex(collider);
        const int kind = physics.GetWeaponMaterialIndex(from, to);
        const engine::Transform* point = PointOf(model->shot_point);
        if (kind >= 0 && kind < static_cast<int>(weapon_impacts.size()) && point != nullptr) {
            CreateImpact(point->Position(), model->GetTransform().EulerAngles(),
                         weapon_impacts[static_cast<std::size_t>(kind)]);
        }
    }
    // Each client that runs this shows the impact, but damage is dealt only where the weapon
    // reports itself as owned. Strength comes from the owner's weapon, the push direction from
    // where man faces.
    if (current->IsOwner() && man != nullptr) {
        Damage(&collider->GetTransform(), current->damage,
               man->GetTransform().Forward() * static_cast<float>(current->force), owner);
    }
}

// Shows the impact for a tool and nothing more: no damage is dealt and no message is sent from
// here.
void Game::ToolHit(SC_Tool* tool, engine::Collider* collider)
{
    if (tool == nullptr || collider == nullptr) {
        return;
    }
    const engine::Transform* point = PointOf(tool->hit_point);
    const int kind = physics.GetWeaponMaterialIndex(Functions::GetPhysicsMaterialIndex(tool->collider_hit.Get()),
                                                    Functions::GetPhysicsMaterialIndex(collider));
    if (point != nullptr && kind >= 0 && kind < static_cast<int>(weapon_impacts.size())) {
        CreateImpact(point->Position(), point->EulerAngles(), weapon_impacts[static_cast<std::size_t>(kind)]);
    }
}

// explosions

void Game::Explosion(int kind, const engine::Vector3& position, int radius, int force, int damage, SC_Man* owner)
{
    // One query serves both damage and push, so the two work on the same set of colliders.
    const std::vector<engine::Collider*> colliders =
        engine::Physics::OverlapSphere(position, static_cast<float>(radius), physics.layer_mask.explosion);
    ExplosionEffect(kind, position);
    ExplosionEvents(position, radius, force);
    ExplosionDamage(colliders, position, radius, force, damage, owner);
    ExplosionPhysics(colliders, position, radius, force);
    if (IsNetwork()) {
        if (engine::NetworkView* view = network_view.Get()) {
            view->RPC(kExplosionNet, engine::NetTarget::Others, kind, position, radius, force);
        }
    }
}

void Game::Explosion_NET(int kind, engine::Vector3 position, int radius, int force, const engine::NetMessageInfo& info)
{
    (void)info;
    // Kind 0 is refused along with negative and too large ones, so a message has to name an entry
    // from 1 up.
    if (kind <= 0 || kind >= static_cast<int>(explosions.size())) {
        DroppedMessage(kExplosionNet, "explosion kind " + std::to_string(kind) + " is not in the table");
        return;
    }
    if (!Finite(position)) {
        DroppedMessage(kExplosionNet, "not a position");
        return;
    }
    // The upper limit keeps a message from asking for a sphere that covers the whole scene. Zero
    // is refused because the distances are later divided by the radius.
    if (radius <= 0 || radius > kMaxNetExplosionRadius || force < 0) {
        DroppedMessage(kExplosionNet,
                       "radius " + std::to_string(radius) + " or force " + std::to_string(force) + " out of range");
        return;
    }
    const std::vector<engine::Collider*> colliders =
        engine::Physics::OverlapSphere(position, static_cast<float>(radius), physics.layer_mask.explosion);
    ExplosionEffect(kind, position);
    ExplosionEvents(position, radius, force);
    ExplosionPhysics(colliders, position, radius, force);
}

void Game::ExplosionEffect(int kind, const engine::Vector3& position)
{
    if (kind < 0 || kind >= static_cast<int>(explosions.size())) {
        return;
    }
    const ClassExplosion& explosion = explosions[static_cast<std::size_t>(kind)];
    if (const std::shared_ptr<const engine::Template> effect = explosion.GetEffect()) {
        GameManager* registry = GameManager::Instance.Get();
        engine::Object* container = registry != nullptr ? registry->container_explosions.Get() : nullptr;
        // The container only keeps the scene tidy: without it the effect stays unparented, and the
        // timed Destroy removes it in either case. The sound below doesn't need the effect and
        // plays even when there is none.
        if (engine::Object* made = engine::Instantiate(*effect, position, engine::Quaternion::identity)) {
            if (container != nullptr) {
                made->transform.SetParent(&container->transform, true);
            }
            engine::Destroy(made, kExplosionEffectLife);
        }
    }
    Audio::PlayRandom(explosion.sounds, position, kExplosionSoundRange, Audio::kDefaultDoppler, 0.0f);
}

void Game::ExplosionEvents(const engine::Vector3& position, int radius, int force)
{
    if (radius <= 0) {
        return;
    }
    // a copy: a reaction may destroy objects and with them their registrations
    const std::vector<engine::Ref<SC_Explosion_Events>> listeners = explosion_events;
    for (const auto& held : listeners) {
        SC_Explosion_Events* events = held.Get();
        if (events == nullptr) {
            continue;
        }
        const float d = (events->GetTransform().Position() - position).Magnitude();
        if (d < static_cast<float>(radius)) {
            // With radius 10 and force 100, a listener 2 away has r = 0.2, inside the core, and
            // gets 70; at 5 away it gets 50. Distance alone counts here, not colliders or layers.
            const float f = FallOff(d / static_cast<float>(radius), kPushCore, kPushCoreShare);
            events->Explosion(f * static_cast<float>(force));
        }
    }
}

void Game::ExplosionDamage(const std::vector<engine::Collider*>& colliders, const engine::Vector3& position, int radius,
                           int force, int damage, SC_Man* owner)
{
    if (radius <= 0) {
        return;
    }
    // The centre is lowered by 1 so that a unit level with the blast is thrown upwards as well as
    // away.
    const engine::Vector3 centre = position + engine::Vector3(0.0f, -1.0f, 0.0f);
    std::set<const void*> hit_units;
    for (engine::Collider* collider : colliders) {
        // a sensor (a man's hit or foot trigger) is no part of his body: the blast reaches him through a solid one
        if (collider == nullptr || collider->IsTrigger()) {
            continue;
        }
        IDamage* receiver = ClassDamage::GetDamageComponent(&collider->GetTransform());
        if (receiver == nullptr) {
            continue;
        }
        // one explosion hurts a unit once, through the first of its colliders it reaches
        if (!hit_units.insert(UnitKey(receiver)).second) {
            continue;
        }
        const engine::Vector3 offset = collider->GetTransform().Position() - centre;
        const float f = FallOff(offset.Magnitude() / static_cast<float>(radius), kDamageCore, kDamageCoreShare);
        // With radius 10, damage 100 and force 50, a collider 3 aside and 3 above the blast has
        // offset (3, 4, 0), length 5 and f = 0.5. It takes 50 damage and a push of (75, 100, 0).
        // Damage is cut to a whole number, and the offset is not normalized, so its length counts
        // in the push.
        receiver->Damage(static_cast<int>(f * static_cast<float>(damage)), offset * (f * static_cast<float>(force)),
                         EnumDamageType::Explosion, owner);
    }
}

void Game::ExplosionPhysics(const std::vector<engine::Collider*>& colliders, const engine::Vector3& position,
                            int radius, int force)
{
    if (radius <= 0) {
        return;
    }
    for (engine::Collider* collider : colliders) {
        engine::Rigidbody* body = collider != nullptr ? collider->AttachedRigidbody() : nullptr;
        if (body == nullptr) {
            continue;
        }
        // Measured from the true position, not the lowered centre used for damage. There is no
        // filter by unit here: every collider with a body adds its own push, which lets the
        // separate bones of a ragdoll each react, after CalculateForce has adapted the value.
        const float e = (collider->GetTransform().Position() - position).Magnitude() / static_cast<float>(radius);
        float push = FallOff(e, kPushCore, kPushCoreShare) * static_cast<float>(force);
        if (const SC_Ragdoll_Bone* bone = body->GetObject().GetComponent<SC_Ragdoll_Bone>()) {
            push = bone->CalculateForce(push);
        }
        body->AddExplosionForce(push, position, static_cast<float>(radius), kUpwardsModifier,
                                engine::ForceMode::Impulse);
    }
}

// projectiles

SC_Projectile* Game::MakeProjectile(int kind, const engine::Vector3& position, const engine::Vector3& euler,
                                    const engine::Vector3& force, const engine::Vector3& torque)
{
    const PrefabTemplate prefab = Library::GetPrefab(LibraryCollection::Projectile, kind);
    if (prefab == nullptr) {
        return nullptr;
    }
    engine::Object* object = engine::Instantiate(*prefab, position, engine::Quaternion::Euler(euler));
    SC_Projectile* projectile = object != nullptr ? object->GetComponent<SC_Projectile>() : nullptr;
    if (projectile == nullptr) {
        // A prefab without the projectile component is of no use to the callers, so the new object
        // is removed instead of being left in the scene.
        if (object != nullptr) {
            engine::Destroy(object);
        }
        return nullptr;
    }
    if (engine::Rigidbody* body = projectile->rigid_body.Get()) {
        body->AddForce(force, engine::ForceMode::Force);
        body->AddTorque(torque, engine::ForceMode::Force);
    }
    return projectile;
}

// Builds the projectile locally and sends the same start values to the others, who let their own
// physics carry it on. The owner is set only on this copy and isn't sent. The result may be null.
SC_Projectile* Game::CreateProjectile(int kind, SC_Man* owner, const engine::Vector3& position,
                                      const engine::Vector3& euler, const engine::Vector3& force,
                                      const engine::Vector3& torque)
{
    SC_Projectile* projectile = MakeProjectile(kind, position, euler, force, torque);
    if (projectile != nullptr) {
        projectile->owner = owner;
    }
    if (IsNetwork()) {
        if (engine::NetworkView* view = network_view.Get()) {
            view->RPC(kCreateProjectileNet, engine::NetTarget::Others, kind, position, euler, force, torque);
        }
    }
    return projectile;
}

void Game::CreateProjectile_NET(int kind, engine::Vector3 position, engine::Vector3 euler, engine::Vector3 force,
                                engine::Vector3 torque, const engine::NetMessageInfo& info)
{
    (void)info;
    const LibraryCollection collection = LibraryCollection::Projectile;
    // MakeProjectile would also give up on a kind without a prefab, but silently; checking first
    // leaves a trace in the log.
    if (Library::Get(collection, kind) == nullptr) {
        DroppedMessage(kCreateProjectileNet, "projectile kind " + std::to_string(kind) + " is not in the catalogue");
        return;
    }
    if (!Finite(position) || !Finite(euler) || !Finite(force) || !Finite(torque)) {
        DroppedMessage(kCreateProjectileNet, "a vector that is not finite");
        return;
    }
    if (SC_Projectile* projectile = MakeProjectile(kind, position, euler, force, torque)) {
        // Marks the copy as born from a message, to tell it from the one made by CreateProjectile,
        // which leaves this flag alone.
        projectile->fake = true;
    }
}

} // namespace TQ
