// SC_Man: life cycle, set-up from templates and saved records, boosts, the seat glue with vehicles, traffic, the
// preview form and the queries.
#include "characters/sc_man.hpp"

#include <algorithm>
#include <cctype>
#include <climits>

#include "characters/characters_texts.hpp"
#include "characters/sc_body.hpp"
#include "characters/sc_man_ai_bandit.hpp"
#include "characters/sc_man_ai_citizen.hpp"
#include "characters/sc_man_ai_headhunter.hpp"
#include "characters/sc_man_ai_sheriff.hpp"
#include "characters/sc_ragdoll.hpp"
#include "characters/sc_trigger_event.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/player_data.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "multiplayer/network.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

namespace TQ {

// The names are hashed once at program start, so later uses can pass an integer instead of text.
const int SC_Man::TORSO_ALWAYS_EMPTY = engine::Animator::StringToHash(CharactersTexts::kTorsoAlwaysEmpty);
const int SC_Man::GET_UP_FROM_FACE = engine::Animator::StringToHash(CharactersTexts::kGetUpFromFace);
const int SC_Man::GET_UP_FROM_BACK = engine::Animator::StringToHash(CharactersTexts::kGetUpFromBack);

namespace {
// the minimap marker of a man made from a template: size and layer
constexpr int kTemplateIconSize = 10;
// a roll of 0..99 above this gives a man made from a template some money
constexpr int kMoneyRoll = 50;
// saved health and stamina are never restored below this
constexpr int kSavedMinimum = 10;
// lasting boosts are applied every this many seconds
constexpr float kBoostInterval = 10.0f;
// intoxication leaves at this rate per second (100 s from full to sober)
constexpr float kAlcoholDecay = 0.01f;
// an alcohol effect's value is in percent
constexpr float kAlcoholPercent = 0.01f;
// the preview layer of the menus' 3D stages
constexpr int kPreviewLayer = 23;

// True for an empty string as well. The unsigned char parameter matters: isspace is undefined for
// negative values, which bytes above 127 can become in a plain char.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Walks the whole tree below the object, since a layer set on a parent is not passed on to its
// children here.
void SetLayerAll(engine::Object& object, int layer)
{
    object.SetLayer(layer);
    for (const auto& child : object.Children()) {
        SetLayerAll(*child, layer);
    }
}
} // namespace

// records

int SC_Man::ClassInteractionData::LoadState() const
{
    if (states.empty()) {
        return 0;
    }
    // The roll is 0 to 99, so a probability of 30 succeeds on 0 to 29, 0 never does and 100 always
    // does. A failed roll, like an empty list, means state 0.
    if (engine::Random::Range(0, 100) < random_state_probability) {
        return states[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(states.size())))];
    }
    return 0;
}

// Writes every slot: a short list is padded with 0 and extra values are ignored, so {4, 7} gives
// 4, 7 and then zeros. Nothing of the earlier outfit remains.
void SC_Man::ClassBody::SetClothes(const std::vector<int>& values)
{
    for (int slot = 0; slot < kClothesCount; ++slot) {
        clothes[static_cast<std::size_t>(slot)] =
            slot < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(slot)] : 0;
    }
}

bool SC_Man::ClassWeapon::IsCurrentWeaponActivate() const
{
    const SC_Weapon* current = current_weapon.Get();
    return current != nullptr && current->activate;
}

// A kind outside the reserve list reads as 0, so callers need no range check.
int SC_Man::ClassWeapon::GetAmmo(int kind) const
{
    return kind >= 0 && kind < static_cast<int>(ammo.size()) ? ammo[static_cast<std::size_t>(kind)] : 0;
}

void SC_Man::ClassWeapon::AddAmmo(int kind, int value)
{
    if (kind < 0 || kind >= static_cast<int>(ammo.size())) {
        return;
    }
    int& reserve = ammo[static_cast<std::size_t>(kind)];
    // Summed in 64 bits because the int sum could overflow before it is clamped. A reserve of 5
    // with -8 added ends at 0, and one near INT_MAX stops there.
    const long long sum = static_cast<long long>(reserve) + value;
    reserve = static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
}

// Returns what was really taken, which can be less than asked: 10 wanted from a reserve of 6
// returns 6 and leaves 0. An unknown kind or a value of 0 or below takes nothing.
int SC_Man::ClassWeapon::RemoveAmmo(int kind, int value)
{
    if (kind < 0 || kind >= static_cast<int>(ammo.size()) || value <= 0) {
        return 0;
    }
    int& reserve = ammo[static_cast<std::size_t>(kind)];
    const int taken = std::min(reserve, value);
    reserve -= taken;
    return taken;
}

void SC_Man::ClassWitness::Solved()
{
    // Walks a copy so that the list may change during the calls; its shared pointers also keep
    // each crime alive until its turn is over.
    const auto seen = crimes;
    for (const auto& crime : seen) {
        if (crime) {
            crime->Solved();
        }
    }
    crimes.clear();
    marker.Destroy();
}

// Unlike Solved, this takes one witness off each crime and does not declare the crime itself
// solved. The man's own list and marker are cleared either way.
void SC_Man::ClassWitness::Closed(SC_Man* witness)
{
    // a copy: a crime that loses its last witness closes and leaves this list while it is walked
    const auto seen = crimes;
    for (const auto& crime : seen) {
        if (crime) {
            crime->RemoveWitnesses(witness);
        }
    }
    crimes.clear();
    marker.Destroy();
}

// witnessing

void SC_Man::Witness(const std::shared_ptr<ClassWanted::ClassCrime>& crime)
{
    // A man holds each crime once, so reporting the same one again neither adds an entry nor
    // restarts his flight.
    if (crime == nullptr || std::find(witness.crimes.begin(), witness.crimes.end(), crime) != witness.crimes.end()) {
        return;
    }
    // Recorded before the checks below: any man remembers the crime, but only a citizen who saw
    // the player goes on to get a marker and run.
    witness.crimes.push_back(crime);
    const SC_Man* criminal = crime->criminal.Get();
    if (social_type != EnumUnitSocialType::Citizen || criminal == nullptr || !criminal->player) {
        return;
    }
    // One marker serves all the crimes he has seen; a second crime reuses it.
    if (!witness.marker.Has()) {
        ClassMapIcon icon;
        icon.icon = ClassWanted::kWitnessSprite;
        icon.direction_arrow = 1;
        icon.color = engine::Color(1, 0, 0, 1);
        witness.marker =
            ForwardServices::AddMiniMapIcon(&GetTransform(), engine::Vector3::zero, icon, true,
                                            ClassWanted::kWitnessSize, ClassWanted::kWitnessHideDistance, icon.color);
    }
    // the witness runs off at his top speed, in his vehicle or on foot
    if (SC_Vehicle* seat_vehicle = GetVehicle()) {
        seat_vehicle->move.MaxSpeedLevel();
    } else {
        move.MaxSpeedLevel();
    }
}

void SC_Man::WitnessRemove(const std::shared_ptr<ClassWanted::ClassCrime>& crime)
{
    const auto it = std::find(witness.crimes.begin(), witness.crimes.end(), crime);
    if (it == witness.crimes.end()) {
        return;
    }
    // The entry goes first, so that if the crime calls back here for the same man, the search
    // finds nothing and returns.
    witness.crimes.erase(it);
    crime->RemoveWitnesses(this);
    // The marker stays for as long as another crime is left to report.
    if (witness.crimes.empty()) {
        witness.marker.Destroy();
    }
}

void SC_Man::SetWantedTimer()
{
    if (wanted != nullptr) {
        wanted->SetWantedTimer();
    }
}

// life cycle

SC_Man::SC_Man() = default;
SC_Man::~SC_Man() = default;

// Caches the man's own components before anything else needs them: LoadPhysics, UseVehicle and
// Viewport work from these references. The skeleton is loaded here too, so bones and animator are
// known by the time Start builds the body.
void SC_Man::Awake()
{
    transform_this = &GetObject();
    network_view = GetComponent<engine::NetworkView>();
    rigid_body = GetComponent<engine::Rigidbody>();
    collider_move = GetComponent<engine::Collider>();
    LoadSkeleton();
}

// Ties the man to the body object that is his first child: animator, bones, foot triggers, ragdoll
// hits and weapon point. A man without a body gets null references, and the steps that need one
// are skipped. When the body names no animator, one on the body's own object is used.
void SC_Man::LoadSkeleton()
{
    engine::Transform& self = GetTransform();
    engine::Object* first = self.ChildCount() > 0 ? &self.GetChild(0)->GetObject() : nullptr;
    SC_Body* body_component = first != nullptr ? first->GetComponent<SC_Body>() : nullptr;
    script_body = body_component;
    engine::Animator* body_animator = nullptr;
    if (body_component != nullptr) {
        body_animator = body_component->animator.Get();
        if (body_animator == nullptr) {
            body_animator = body_component->GetComponent<engine::Animator>();
        }
    }
    animator = body_animator;
    torso_always_layer = -2;

    // Has to follow the animator assignment above, because the bones are looked up through it.
    SetBones();

    if (body_component != nullptr) {
        for (const auto& trigger : body_component->foot_triggers) {
            engine::Collider* collider = trigger.Get();
            if (collider == nullptr) {
                continue;
            }
            // An existing relay is reused and its handler replaced, so loading again does not make
            // one footstep count twice.
            auto* relay = collider->GetComponent<SC_Trigger_Event>();
            if (relay == nullptr) {
                relay = collider->GetObject().AddComponent<SC_Trigger_Event>();
            }
            // The handler captures a reference that is checked on each call, not the bare pointer,
            // so a trigger that outlives the man does nothing.
            const engine::Ref<SC_Man> self_ref = this;
            relay->on_enter = [self_ref](engine::Collider& other) {
                if (SC_Man* man = self_ref.Get()) {
                    man->StepEvent(other);
                }
            };
        }
        if (SC_Ragdoll* ragdoll_component = body_component->ragdoll.Get()) {
            const engine::Ref<SC_Man> self_ref = this;
            // The returned id is kept because OnDestroy needs it to take the listener off the
            // ragdoll again.
            hit_bone_listener_ = ragdoll_component->hit_bone_event.AddListener(
                [self_ref](const engine::Collision& collision, const SC_Ragdoll::ClassBone& bone) {
                    if (SC_Man* man = self_ref.Get()) {
                        man->RagdollHit(collision, static_cast<int>(bone.type));
                    }
                });
        }
    }

    // Made only when missing, so loading again keeps the point and whatever hangs on it. It is
    // parented to the man himself, and UpdateWeaponPoint moves it after the body's sockets.
    if (weapon.weapon_point.Get() == nullptr) {
        engine::Object* point = engine::Object::Create(std::string(CharactersTexts::kWeaponPoint), self);
        Functions::SetParent(point->transform, &self);
        weapon.weapon_point = point;
    }
}

// Fills the named bone fields and the bones list from two tables read in step: entry i of kOrder
// goes to entry i of fields. Index 3, for instance, is UpperChest and lands in b_spine2. A change
// to one table needs the same change in the other.
void SC_Man::SetBones()
{
    static constexpr engine::HumanBodyBones kOrder[kBoneCount] = {
        engine::HumanBodyBones::Hips,          engine::HumanBodyBones::Spine,
        engine::HumanBodyBones::Chest,         engine::HumanBodyBones::UpperChest,
        engine::HumanBodyBones::Neck,          engine::HumanBodyBones::Head,
        engine::HumanBodyBones::LeftShoulder,  engine::HumanBodyBones::LeftUpperArm,
        engine::HumanBodyBones::LeftLowerArm,  engine::HumanBodyBones::LeftHand,
        engine::HumanBodyBones::RightShoulder, engine::HumanBodyBones::RightUpperArm,
        engine::HumanBodyBones::RightLowerArm, engine::HumanBodyBones::RightHand,
        engine::HumanBodyBones::LeftUpperLeg,  engine::HumanBodyBones::LeftLowerLeg,
        engine::HumanBodyBones::LeftFoot,      engine::HumanBodyBones::RightUpperLeg,
        engine::HumanBodyBones::RightLowerLeg, engine::HumanBodyBones::RightFoot,
    };
    engine::Ref<engine::Object>* fields[kBoneCount] = {
        &b_pelvis,         &b_spine,         &b_spine1,         &b_spine2,       &b_neck,
        &b_head,           &b_left_shoulder, &b_left_arm,       &b_left_forearm, &b_left_hand,
        &b_right_shoulder, &b_right_arm,     &b_right_forearm,  &b_right_hand,   &b_left_upperleg,
        &b_left_leg,       &b_left_foot,     &b_right_upperleg, &b_right_leg,    &b_right_foot,
    };
    // The list has its full length even without an animator; missing bones are null entries, so
    // indices stay valid.
    bones.assign(kBoneCount, nullptr);
    const engine::Animator* body_animator = animator.Get();
    for (int i = 0; i < kBoneCount; ++i) {
        engine::Transform* bone = body_animator != nullptr ? body_animator->GetBoneTransform(kOrder[i]) : nullptr;
        engine::Object* object = bone != nullptr ? &bone->GetObject() : nullptr;
        *fields[i] = object;
        bones[static_cast<std::size_t>(i)] = object;
    }
}

// Registers with the hub before the body is built and arms the man last. A preview man stops after
// the body, so he has no weapons, but he has been added to the hub like any other.
void SC_Man::Start()
{
    SC_Unit::Start();
    Initialize();
    LoadPhysics();
    CreateBody();
    if (viewport) {
        return;
    }
    if (!player) {
        AddWeapon(0, 0);
    }
    PreLoadWeapon();
    SelectWeapon(0);
    // The choice by type comes after slot 0 has been selected, so it has the last word when one is
    // set.
    if (weapon.preload_select != EnumWeaponSelect::None) {
        SelectWeaponType(weapon.preload_select);
    }
    Invoke("Invoke", 0.0f);
}

// Pairs with Denitialize, which OnDestroy calls. Without a hub neither does anything.
void SC_Man::Initialize()
{
    if (Game* game = Game::Instance.Get()) {
        game->AddMan(this);
    }
}

void SC_Man::Denitialize()
{
    if (Game* game = Game::Instance.Get()) {
        game->RemoveMan(this);
    }
}

// Repeats only the physics and body steps of Start; hub registration and weapons are left as they
// are.
void SC_Man::Load()
{
    LoadPhysics();
    CreateBody();
}

void SC_Man::LoadPhysics()
{
    const engine::Rigidbody* body_rb = rigid_body.Get();
    // Notes whether the rigidbody was set to interpolate. A man without one counts as not
    // interpolating.
    interpolate = body_rb != nullptr && body_rb->Interpolation() != engine::RigidbodyInterpolation::None;
}

// Runs the per-frame work in a fixed order, with early exits for a preview man and a dead one.
// Velocity is read before the dead check, so it keeps following the body after death.
void SC_Man::Update()
{
    if (viewport) {
        return;
    }
    if (const engine::Rigidbody* body_rb = rigid_body.Get()) {
        velocity = body_rb->Velocity();
        magnitude = velocity.Magnitude();
    }
    if (dead) {
        return;
    }
    // health that reached 0 outside Damage (a draining boost, a value copied in) ends the man as a hit would
    if (health <= 0) {
        Death(engine::Vector3::zero);
        return;
    }
    UpdateMovement();
    UpdateWeaponPoint();
    if (bones_pose > 0) {
        UpdateBonesPose();
    }
    if (!boosts.empty()) {
        UpdateBoosts();
    }
    UpdateAlcohol();
    UpdateLookTarget();
    if (Network::Activate && map_icon.Has()) {
        UpdateNetworkMarkers();
    }
}

// Draws the weapon point toward the body socket that fits the current weapon and pose. It stays
// where it is when there is no weapon, no body, no socket kind or no object at the socket.
void SC_Man::UpdateWeaponPoint()
{
    engine::Object* point = weapon.weapon_point.Get();
    const SC_Weapon* current = weapon.current_weapon.Get();
    const SC_Body* body_component = script_body.Get();
    if (point == nullptr || current == nullptr || body_component == nullptr ||
        current->socket == SC_Weapon::EnumSocket::None) {
        return;
    }
    // The aim sockets count only when no other action is running; during one the weapon goes to
    // its idle socket even if the fire pose is set.
    const bool aiming = weapon.fire_pose && action == EnumAction::none;
    const auto& sockets = aiming ? body_component->sockets.weapon_aim : body_component->sockets.weapon_idle;
    const int socket = static_cast<int>(current->socket);
    // The socket lists come from editor data and may be shorter than the enum, so the index is
    // checked before use.
    if (socket < 0 || socket >= static_cast<int>(sockets.size())) {
        return;
    }
    const engine::Object* target = sockets[static_cast<std::size_t>(socket)].Get();
    if (target == nullptr) {
        return;
    }
    // The share of the remaining way covered this frame: a frame of 0.01 s gives 0.2. The weapon
    // therefore eases between sockets, quickly at first and slower near the end.
    const float t = 20.0f * engine::Time::delta_time;
    engine::Transform& pt = point->transform;
    pt.SetPosition(engine::Vector3::Slerp(pt.Position(), target->transform.Position(), t));
    pt.SetRotation(engine::Quaternion::Slerp(pt.Rotation(), target->transform.Rotation(), t));
}

void SC_Man::UpdateNetworkMarkers()
{
    // Checked anew each frame, so the marker turns red when the level rises above 0 and returns to
    // its default when it drops back.
    if (wanted->level <= 0) {
        map_icon.SetDefaultColor();
    } else {
        map_icon.SetColor(engine::Color(1, 0, 0, 1));
    }
}

void SC_Man::OnDestroy()
{
    // An id of 0 means that no listener was added, so there is nothing to remove.
    if (SC_Body* body_component = script_body.Get(); body_component != nullptr && hit_bone_listener_ != 0) {
        if (SC_Ragdoll* ragdoll_component = body_component->ragdoll.Get()) {
            ragdoll_component->hit_bone_event.RemoveListener(hit_bone_listener_);
        }
    }
    hit_bone_listener_ = 0;
    Denitialize();
    // Empties the seat, so the vehicle is not left with a destroyed man in it.
    ResetVehicle();
    ResetUse(true);
}

// set-up

template <class Character> void SC_Man::LoadCharacter(const Character& character)
{
    // Sets who the man is: his kind, relations, marker and brain. Looks, money, goods and weapons
    // are drawn separately in SetCharacter.
    social_type = character.social_type;
    relation_type = character.relation_type;
    CreateMiniMapIcon(character.map_icon, "", false, kTemplateIconSize, 0);
    LoadAI(character.AI_data);
}

// Rolls a man's money, looks, inventory, weapons and interactions from a template. Two men from
// one template can therefore differ, and a second call draws again.
template <class Character> void SC_Man::SetCharacter(const Character& character)
{
    // a template with an empty choice list leaves that piece as it is
    const auto pick = [](const std::vector<int>& values, int& field) {
        if (!values.empty()) {
            field = values[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(values.size())))];
        }
    };
    // Only rolls of 51 to 99 pass, 49 in 100. The amount is drawn below the template's money, so a
    // value of 20 adds 0 to 19 and a passing roll can still add nothing.
    if (engine::Random::Range(0, 100) > kMoneyRoll) {
        money += engine::Random::Range(0, character.money);
    }
    const auto& clothes = character.clothes;
    // The order of the lists is the order of the clothes slots: the index here is the index into
    // body.clothes.
    const std::vector<int>* lists[kClothesCount] = {&clothes.shirts, &clothes.pants, &clothes.shoes, &clothes.hats,
                                                    &clothes.ties};
    for (int slot = 0; slot < kClothesCount; ++slot) {
        pick(*lists[slot], body.clothes[static_cast<std::size_t>(slot)]);
    }
    pick(character.face.hairs, body.face.hairs);
    pick(character.face.beards, body.face.beard);
    if (!character.face.color_hairs.empty()) {
        pick(character.face.color_hairs, body.face.color_hairs);
    } else if (const Game* game = Game::Instance.Get(); game != nullptr && !game->unit.color_hairs.empty()) {
        // Without choices of its own the template falls back on the hub's palette, and what is
        // stored is an index into that palette.
        body.face.color_hairs = engine::Random::Range(0, static_cast<int>(game->unit.color_hairs.size()));
    }
    // Emptied first, so a second set-up replaces the goods; money and ammunition are added to what
    // is there.
    inventory.Clear();
    inventory.Add(character.GetRandomInventory(), false, false);
    // One roll decides the weapons, the ammunition and the accuracy together. A man who fails it
    // keeps the accuracy he had.
    if (engine::Random::Range(0, 100) < character.weapon.probability) {
        accuracy = character.accuracy;
        weapon.preload_weapons = character.weapon.GetWeapon();
        for (int kind = 0; kind < static_cast<int>(character.weapon.ammo.size()); ++kind) {
            weapon.AddAmmo(kind, character.weapon.ammo[static_cast<std::size_t>(kind)]);
        }
    }
    LoadInteractions(character.interactions);
}

// Finds the man's brain in three steps: the cached one, one already on the object, or a new one of
// the template's type. An existing brain is kept even if its type differs from data.type. Type
// None adds nothing, so the result can be null.
SC_Man_AI* SC_Man::LoadAI(const SC_Man_AI::ClassData& data)
{
    SC_Man_AI* brain = script_AI.Get();
    if (brain == nullptr) {
        brain = GetComponent<SC_Man_AI>();
    }
    if (brain == nullptr) {
        engine::Object& self = GetObject();
        switch (data.type) {
        case SC_Man_AI::EnumType::Citizen:
            brain = self.AddComponent<SC_Man_AI_Citizen>();
            break;
        case SC_Man_AI::EnumType::Sheriff:
            brain = self.AddComponent<SC_Man_AI_Sheriff>();
            break;
        case SC_Man_AI::EnumType::Head_Hunter:
            brain = self.AddComponent<SC_Man_AI_Headhunter>();
            break;
        case SC_Man_AI::EnumType::Bandit:
            brain = self.AddComponent<SC_Man_AI_Bandit>();
            break;
        case SC_Man_AI::EnumType::None:
            break;
        }
    }
    script_AI = brain;
    if (brain != nullptr) {
        // Reaches a reused brain as well as a new one, so the latest template sets the conditions.
        brain->enemy_conditions = data.enemy_conditions;
    }
    return brain;
}

void SC_Man::LoadInteractions(const std::vector<EnumInteraction>& kinds)
{
    const Game* game = Game::Instance.Get();
    for (const EnumInteraction kind : kinds) {
        // A kind the man already has keeps its state; loading again only adds new kinds.
        if (kind == EnumInteraction::None || interactions.contains(kind)) {
            continue;
        }
        ClassInteraction slot;
        const int index = static_cast<int>(kind);
        // The kind doubles as an index into the hub's table. Without a hub or an entry, the slot
        // keeps its default state.
        if (game != nullptr && index >= 0 && index < static_cast<int>(game->unit.interactions.size())) {
            slot.state = game->unit.interactions[static_cast<std::size_t>(index)].LoadState();
        }
        interactions.emplace(kind, slot);
    }
}

template <class Body> void SC_Man::SetPlayer(const Body& saved)
{
    body.SetClothes(saved.clothes);
    body.SetHairs(saved.hairs);
    body.SetBeard(saved.beard);
    body.SetColorHairs(saved.hairs_color);
}

template <class Stats> void SC_Man::SetPlayerStats(const Stats& saved)
{
    // With a maximum of 100, a saved 3 becomes 10 and 250 becomes 100. The upper bound is itself
    // raised to at least 10, because std::clamp is undefined when its low bound exceeds its high
    // one.
    health = std::clamp(saved.health, kSavedMinimum, std::max(health_max, kSavedMinimum));
    stamina.value = static_cast<float>(std::clamp(saved.stamina, kSavedMinimum, std::max(stamina.max, kSavedMinimum)));
    for (const auto& stored : saved.boosts) {
        // Stored data is not trusted: only a known kind given in portions is ever queued (an instant one would
        // restore its amount every interval for good), and a portion must be above 0 (0 never runs out, below 0
        // drains) with an amount that is not below 0.
        const bool known = stored.type == static_cast<int>(ClassBoost::EnumType::Health) ||
                           stored.type == static_cast<int>(ClassBoost::EnumType::Stamina);
        if (!known || stored.action != static_cast<int>(ClassBoost::EnumAction::Slow) || stored.value <= 0 ||
            stored.amount < 0) {
            engine::Log::Warning(std::string(CharactersTexts::kSavedBoostRefused) + "type " +
                                 std::to_string(stored.type) + ", action " + std::to_string(stored.action) +
                                 ", amount " + std::to_string(stored.amount) + ", value " +
                                 std::to_string(stored.value));
            // One refused entry does not stop the rest from loading.
            continue;
        }
        // Only queued, not applied: unlike a boost from ApplyBoosts, a restored one gives its next
        // portion when the interval in UpdateBoosts ends, so loading grants nothing by itself.
        ClassBoost boost;
        boost.visual = stored.visual;
        boost.type = static_cast<ClassBoost::EnumType>(stored.type);
        boost.action = static_cast<ClassBoost::EnumAction>(stored.action);
        boost.amount = stored.amount;
        boost.value = stored.value;
        boosts.push_back(boost);
    }
}

// The template bodies are in this source file, so callers elsewhere link only against the types
// listed here. A new record type needs its own line.
template void SC_Man::LoadCharacter<Game::ClassCharacter>(const Game::ClassCharacter&);
template void SC_Man::SetCharacter<Game::ClassCharacter>(const Game::ClassCharacter&);
template void SC_Man::SetPlayer<PlayerData::Body>(const PlayerData::Body&);
template void SC_Man::SetPlayerStats<PlayerData::Stats>(const PlayerData::Stats&);

void SC_Man::SetName(const std::string& name)
{
    // An empty or all-space name keeps the present name and its label.
    if (name.empty() || IsBlank(name)) {
        return;
    }
    player_name = name;
    ForwardServices::TextMeshSetText(controller.text_name.Get(), name);
}

// overrides of the unit base

bool SC_Man::IsDanger() const
{
    // Level 1 does not count yet; danger starts at 2.
    return wanted->level > 1;
}

bool SC_Man::IsDangerForPlayer() const
{
    return HaveAnyWeapon();
}

void SC_Man::SetEnemy(SC_Unit* unit)
{
    SC_Unit::SetEnemy(unit);
    // A new enemy makes the man drop what he is using, unless he sits in a vehicle. Clearing the
    // enemy with null interrupts nothing.
    if (unit != nullptr && !InVehicle() && IsUse()) {
        EndCurrentUse();
    }
}

void SC_Man::SetEnemyTarget(SC_Unit* unit)
{
    SC_Unit::SetEnemyTarget(unit);
    // The same rule as in SetEnemy, applied here to the target.
    if (unit != nullptr && !InVehicle() && IsUse()) {
        EndCurrentUse();
    }
}

void SC_Man::RestoreStamina(int value)
{
    stamina.Restore(static_cast<float>(value));
}

// boosts

void SC_Man::ApplyBoosts(const std::vector<ClassBoost>& values)
{
    // Taken by value because ApplyBoost lowers the amount, and the caller's list must stay
    // unchanged.
    for (ClassBoost boost : values) {
        if (boost.action == ClassBoost::EnumAction::Slow) {
            boosts.push_back(boost);
            // Works on the queued entry, not the loop's copy, so the first portion is taken off
            // what later intervals hand out.
            ApplyBoost(boosts.back());
        } else {
            ApplyBoost(boost);
        }
    }
}

void SC_Man::ApplyBoost(ClassBoost& boost)
{
    const bool slow = boost.action == ClassBoost::EnumAction::Slow;
    // A slow boost gives value now and holds amount as its remaining stock; an instant one gives
    // the whole amount and is forgotten.
    const int amount = slow ? boost.value : boost.amount;
    if (boost.type == ClassBoost::EnumType::Health) {
        RestoreHealth(amount);
    } else if (boost.type == ClassBoost::EnumType::Stamina) {
        RestoreStamina(amount);
    } else {
        return;
    }
    if (slow) {
        boost.amount -= boost.value;
    }
}

// Hands out one portion of every slow boost each time the shared timer runs out. An amount of 30
// with a value of 10 gives 10 at once in ApplyBoosts and 10 on each of the next two ticks; the
// third tick finds 0 and removes it.
void SC_Man::UpdateBoosts()
{
    // One timer serves all boosts, so one added halfway through an interval gets its second
    // portion sooner than a full interval later.
    timer_boosts += engine::Time::delta_time;
    // an interval that lands exactly on its end is complete
    if (timer_boosts < kBoostInterval) {
        return;
    }
    timer_boosts = 0.0f;
    // Goes from the back so that erasing an entry does not shift those still to be visited.
    for (int i = static_cast<int>(boosts.size()) - 1; i >= 0; --i) {
        if (boosts[static_cast<std::size_t>(i)].amount <= 0) {
            boosts.erase(boosts.begin() + i);
        } else {
            ApplyBoost(boosts[static_cast<std::size_t>(i)]);
        }
    }
}

// A boost whose amount is used up still counts here until the next tick removes it.
bool SC_Man::IsHealthBoost() const
{
    return std::any_of(boosts.begin(), boosts.end(),
                       [](const ClassBoost& b) { return b.visual && b.type == ClassBoost::EnumType::Health; });
}

bool SC_Man::IsStaminaBoost() const
{
    return std::any_of(boosts.begin(), boosts.end(),
                       [](const ClassBoost& b) { return b.visual && b.type == ClassBoost::EnumType::Stamina; });
}

void SC_Man::ApplyBoostEffects(const std::vector<ClassBoostEffect>& effects)
{
    for (const ClassBoostEffect& effect : effects) {
        ApplyBoostEffect(effect);
    }
}

void SC_Man::ApplyBoostEffect(const ClassBoostEffect& effect)
{
    if (effect.type != ClassBoostEffect::EnumType::Alcohol) {
        return;
    }
    // An effect of 30 adds 0.3, and the total stops at 1: 0.8 becomes 1.0, not 1.1.
    alcohol_effect = std::clamp(alcohol_effect + static_cast<float>(effect.value) * kAlcoholPercent, 0.0f, 1.0f);
    // The camera effect belongs to the player; other men only carry the value.
    if (player) {
        ForwardServices::CameraActivateAlcoholEffect(true);
    }
}

void SC_Man::UpdateAlcohol()
{
    if (alcohol_effect <= 0.0f) {
        return;
    }
    // MoveTowards does not pass its target, so the value lands on exactly 0. The camera is told
    // that 0 once, and from the next frame the early return above ends the updates.
    alcohol_effect = engine::Mathf::MoveTowards(alcohol_effect, 0.0f, kAlcoholDecay * engine::Time::delta_time);
    if (player) {
        ForwardServices::CameraUpdateAlcoholEffect(alcohol_effect);
    }
}

// vehicle seat glue

void SC_Man::UseVehicle(SC_Vehicle* seat_vehicle, int place)
{
    // Serves both ways: a vehicle seats the man, null puts him on foot. Everything down to the
    // on_foot return runs in both cases.
    vehicle.vehicle = seat_vehicle;
    vehicle.place = seat_vehicle != nullptr ? place : -1;
    const bool on_foot = seat_vehicle == nullptr;
    if (engine::Collider* collider = collider_move.Get()) {
        // The walking collider and the spine collider swap roles: on foot the first is on, seated
        // the second. Foot triggers follow the walking state, so a seated man makes no steps.
        collider->SetEnabled(on_foot);
    }
    if (SC_Body* body_component = script_body.Get()) {
        if (engine::Collider* spine = body_component->collider_spine.Get()) {
            spine->SetEnabled(!on_foot);
        }
        body_component->ActivateFootTriggets(on_foot);
    }
    ForwardServices::WaterObjectActivate(controller.water_object.Get(), on_foot);
    if (player) {
        ForwardServices::PlayerUseVehicle(seat_vehicle);
    }
    if (on_foot) {
        // Returns here because the lines below use the vehicle, which is null on foot.
        vehicle.ResetVehicle();
        return;
    }
    vehicle.current_vehicle = seat_vehicle;
    // An unknown place still seats the man, only without a seat animation.
    if (seat_vehicle->HasPlace(place)) {
        PlayAnim(seat_vehicle->GetPlace(place)->anim);
    }
    vehicle.ResetGetVehicle();
}

// Asks the vehicle side to empty the place and leaves the man's own vehicle fields alone here. On
// foot it does nothing.
void SC_Man::ResetVehicle()
{
    if (SC_Vehicle* seat_vehicle = vehicle.vehicle.Get()) {
        ForwardServices::VehicleSetMan(*seat_vehicle, vehicle.place, nullptr, false);
    }
}

void SC_Man::InvokeVehicleSeat()
{
    SC_Vehicle* seat_vehicle = vehicle.vehicle.Get();
    if (seat_vehicle == nullptr) {
        return;
    }
    if (!ForwardServices::VehicleSetMan(*seat_vehicle, vehicle.place, this, false)) {
        // The vehicle refused the seat, so the man's colliders, triggers and place go back to
        // their on-foot state.
        UseVehicle(nullptr, -1);
    }
}

bool SC_Man::InVehicle() const
{
    return vehicle.vehicle.Get() != nullptr;
}

bool SC_Man::IsGettingVehicle() const
{
    return vehicle.get_vehicle.Get() != nullptr;
}

SC_Vehicle* SC_Man::GetVehicle() const
{
    return vehicle.vehicle.Get();
}

bool SC_Man::HaveCurrentVehicle() const
{
    return vehicle.current_vehicle.Get() != nullptr;
}

bool SC_Man::InVehicle(const SC_Vehicle* other) const
{
    // The null check is needed because a man on foot also holds null, and the two would compare
    // equal.
    return other != nullptr && vehicle.vehicle.Get() == other;
}

bool SC_Man::InVehicle(const engine::Transform* other) const
{
    const SC_Vehicle* seat_vehicle = vehicle.vehicle.Get();
    // Only the vehicle's own transform matches; one of its child objects gives false.
    return other != nullptr && seat_vehicle != nullptr && &seat_vehicle->GetTransform() == other;
}

// True for passengers as well as the driver, and only when the speed is really exceeded: a
// standing vehicle fails even with a speed of 0.
bool SC_Man::IsVehicleDrive(float speed) const
{
    const SC_Vehicle* seat_vehicle = vehicle.vehicle.Get();
    return seat_vehicle != nullptr && ForwardServices::VehicleMagnitude(*seat_vehicle) > speed;
}

bool SC_Man::IsDriver() const
{
    const SC_Vehicle* seat_vehicle = vehicle.vehicle.Get();
    // The vehicle is asked who drives it, so the answer does not rest on the man's own place
    // number.
    return seat_vehicle != nullptr && ForwardServices::VehicleDriver(*seat_vehicle) == this;
}

// Null when there is no body or the socket is not set, so callers have to check. Reins_R follows
// the same rule.
engine::Transform* SC_Man::Reins_L() const
{
    const SC_Body* body_component = script_body.Get();
    engine::Object* socket = body_component != nullptr ? body_component->sockets.reins_L.Get() : nullptr;
    return socket != nullptr ? &socket->transform : nullptr;
}

engine::Transform* SC_Man::Reins_R() const
{
    const SC_Body* body_component = script_body.Get();
    engine::Object* socket = body_component != nullptr ? body_component->sockets.reins_R.Get() : nullptr;
    return socket != nullptr ? &socket->transform : nullptr;
}

void SC_Man::HorseUrge()
{
    // A passenger's call is ignored.
    if (IsDriver()) {
        SetAnimCondition(1);
    }
}

void SC_Man::Client(bool value)
{
    // Acts only on a change, so repeating the same value does not switch the brain or the hit
    // collider again.
    if (value == client) {
        return;
    }
    client = value;
    if (SC_Man_AI* brain = script_AI.Get()) {
        // While client is true the brain and the hit collider are both off; setting it back to
        // false turns both on.
        brain->SetEnabled(!value);
    }
    if (engine::Object* hit = controller.hit_collider.Get()) {
        hit->SetActive(!value);
    }
}

// traffic

void SC_Man::InTrafficTime(float seconds)
{
    StartCoroutine(TrafficTimer(seconds));
}

engine::Routine SC_Man::TrafficTimer(float seconds)
{
    // Suspends this routine alone while the game runs on; in_traffic becomes true only after the
    // wait.
    co_await engine::WaitForSeconds{seconds};
    in_traffic = true;
}

void SC_Man::OutsideTraffic()
{
    // Leaving traffic settles whatever he has witnessed and removes his marker.
    if (witness.Has()) {
        witness.Solved();
    }
}

// preview form

void SC_Man::Viewport()
{
    // Start and Update both read this flag, so it has to be set before Start for the man to stay
    // unarmed.
    viewport = true;
    if (engine::Rigidbody* body_rb = rigid_body.Get()) {
        // The rigidbody is destroyed only in InvokeViewport; until then this keeps physics from
        // moving the man.
        body_rb->SetKinematic(true);
        body_rb->SetInterpolation(engine::RigidbodyInterpolation::None);
    }
    if (engine::NetworkView* view = network_view.Get()) {
        engine::Destroy(view);
    }
    // The rest is scheduled, not done here, because InvokeViewport ends by destroying this
    // component.
    Invoke("InvokeViewport", 0.0f);
}

void SC_Man::InvokeViewport()
{
    // Covers the body pieces that hang under the man by now; one added later would need its layer
    // set separately.
    SetLayerAll(GetObject(), kPreviewLayer);
    if (engine::Rigidbody* body_rb = rigid_body.Get()) {
        engine::Destroy(body_rb);
    }
    if (engine::Collider* collider = collider_move.Get()) {
        engine::Destroy(collider);
    }
    if (auto* pickup = GetComponent<SC_Object_Pickup>()) {
        engine::Destroy(pickup);
    }
    // Goes last: what remains is the figure itself, without the man's behaviour.
    engine::Destroy(this);
}

// queries

bool SC_Man::HaveHat() const
{
    return body.links.clothes[static_cast<std::size_t>(EnumClothes::hat)].Get() != nullptr;
}

// Narrower than HaveHat: a hat that is worn but switched off counts there and not here.
bool SC_Man::HaveHatAndActivate() const
{
    const engine::Object* hat = body.links.clothes[static_cast<std::size_t>(EnumClothes::hat)].Get();
    return hat != nullptr && hat->ActiveSelf();
}

bool SC_Man::IsPickUp() const
{
    return pickup_object.object.Get() != nullptr;
}

SC_Object_Pickup* SC_Man::GetPickUp() const
{
    return pickup_object.object.Get();
}

bool SC_Man::InWater() const
{
    return ForwardServices::WaterObjectInWater(controller.water_object.Get());
}

bool SC_Man::UnderWater() const
{
    return ForwardServices::WaterObjectUnderWater(controller.water_object.Get());
}

bool SC_Man::IsHitCollider() const
{
    return ForwardServices::TriggerStay(controller.hit_collider.Get());
}

engine::Transform* SC_Man::GetBone(engine::HumanBodyBones bone) const
{
    const engine::Animator* body_animator = animator.Get();
    return body_animator != nullptr ? body_animator->GetBoneTransform(bone) : nullptr;
}

int SC_Man::MoveMask() const
{
    const Game* game = Game::Instance.Get();
    // Without a hub the mask is 0, which selects no layer, so a query using it finds nothing.
    // StepMask does the same.
    return game != nullptr ? game->physics.layer_mask.move : 0;
}

int SC_Man::StepMask() const
{
    const Game* game = Game::Instance.Get();
    return game != nullptr ? game->physics.layer_mask.step : 0;
}

// Decides whether the sender may speak for a view. An owner of 0 stands for no single member, so
// only the master's messages pass; with owner 3 only those from member 3 do. An id of 0 or below
// belongs to nobody and is refused.
bool SC_Man::SenderDrivesView(int view_id, const engine::NetMessageInfo& info)
{
    if (view_id <= 0) {
        return false;
    }
    const int owner = engine::NetViewOwner(view_id);
    return owner == 0 ? info.from_master : owner == info.sender;
}

// Lets a message through only when its sender drives this man's view. A man without a view accepts
// none. Each refusal is logged with the message name and sender, and false tells the caller to
// ignore the message.
bool SC_Man::AcceptFromOwner(std::string_view message, const engine::NetMessageInfo& info) const
{
    const engine::NetworkView* view = network_view.Get();
    if (view != nullptr && SenderDrivesView(view->ViewId(), info)) {
        return true;
    }
    Dropped(message, "member " + std::to_string(info.sender) + " does not own the man");
    return false;
}

void SC_Man::Dropped(std::string_view message, std::string_view reason) const
{
    engine::Log::Warning(std::string(CharactersTexts::kDroppedMessage) + std::string(message) + " on '" +
                         GetObject().Name() + "': " + std::string(reason));
}

} // namespace TQ
