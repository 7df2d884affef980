// SC_Animal: life cycle, damage and death, ragdoll, skinning and butchering, doings, attacks, sounds, remote and
// preview copies.
#include "world/sc_animal.hpp"

#include <cmath>
#include <string>

#include "characters/sc_man.hpp"
#include "characters/sc_ragdoll.hpp"
#include "core/audio.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/sounds.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/renderer.hpp"
#include "player_ui/player.hpp"
#include "world/class_use.hpp"
#include "world/sc_animal_ai.hpp"
#include "world/sc_inventory.hpp"
#include "world/sc_lods_optimizer.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_vehicle.hpp"
#include "world/sc_water_object.hpp"

namespace TQ {

namespace {
// These names must match integer parameters of the animator. SetDoing writes the first;
// AttackStart writes the second and IsAttack reads it back, so the attack state is kept in the
// animator and not in a field here.
constexpr std::string_view kParamDoing = "doing";
constexpr std::string_view kParamAttack = "attack";
// what a skinned body drops beside itself: spread and turn of the dropped items
constexpr float kDropSpread = 1.0f;
constexpr float kDropTurn = 360.0f;
// the ragdoll bone that a push reaches
constexpr int kPushBone = 1;
} // namespace

// life cycle

void SC_Animal::Awake()
{
    // Each of these components may be absent. The methods below test the reference each time, so
    // an animal without a brain, body or network view still works.
    joint = GetComponent<engine::Joint>();
    rigid_body = GetComponent<engine::Rigidbody>();
    AI = GetComponent<SC_Animal_AI>();
    network_view = GetComponent<engine::NetworkView>();
}

void SC_Animal::Start()
{
    SC_Unit::Start();
    if (Game* game = Game::Instance.Get()) {
        // Enters the animal in the game's list; OnDestroy takes it out again, so the two calls
        // must stay paired.
        game->AddAnimal(this);
    }
    if (controlled) {
        if (Player* player_controller = Player::Instance.Get()) {
            player_controller->SetAnimal(this);
        }
    }
    if (ragdoll_test) {
        RagDoll(true);
        // This has to follow RagDoll(true): FollowRagdoll makes the body non-kinematic on
        // activation and would undo the setting if it came first.
        if (engine::Rigidbody* body = rigid_body.Get()) {
            body->SetKinematic(true);
        }
        if (SC_Ragdoll* body_ragdoll = controller.ragdoll.Get()) {
            body_ragdoll->TestMode(nullptr);
        }
    }
}

void SC_Animal::OnDestroy()
{
    if (Game* game = Game::Instance.Get()) {
        game->RemoveAnimal(this);
    }
    // Runs for living animals too, whose icon pair was never filled by Death.
    icon_dead_pair_.Destroy();
}

bool SC_Animal::IsDanger() const
{
    const SC_Animal_AI* brain = AI.Get();
    // An animal without a brain is never a danger.
    return brain != nullptr && brain->IsAttack();
}

bool SC_Animal::IsDangerForPlayer() const
{
    return IsDanger();
}

// damage

void SC_Animal::Damage(int value, const engine::Vector3& push, EnumDamageType kind, SC_Man* owner)
{
    (void)kind;
    // A hit on a dead animal ends here, so it raises no event, reports no crime and sends nothing
    // to the other members.
    if (value <= 0 || health <= 0) {
        return;
    }
    const int before = health;
    health -= value;
    // Compares with the health before the hit, so an exact match kills as well. With health 30 and
    // value 45 the field falls to -15 for a moment, and Death sets it to 0.
    if (value >= before) {
        Death();
        if (Game* game = Game::Instance.Get()) {
            // The crime is reported only where the hit was decided. Damage_NET has no such call,
            // so one kill is not counted again on each member's machine.
            game->wanted.Crime(dead_crime_type, this, owner, GetTransform().Position(), true);
        }
    }
    // Also raised for the killing hit, by which time Death has already run.
    OnDamage.Invoke();
    if (engine::NetworkView* view = network_view.Get(); view != nullptr && IsNetwork()) {
        // The other copies subtract the same value in Damage_NET and work out the death for
        // themselves; no separate death message is sent from here.
        view->RPC(kDamageNet, engine::NetTarget::Others, value, push);
    }
}

void SC_Animal::Damage_NET(int value, engine::Vector3 push, const engine::NetMessageInfo& info)
{
    // whoever decided a hit reports it; damage is never negative and the push must be a number
    (void)info;
    if (value <= 0) {
        Dropped(kDamageNet, "damage " + std::to_string(value) + " is not above 0");
        return;
    }
    if (!engine::IsFinite(push)) {
        Dropped(kDamageNet, "the force is not a finite vector");
        return;
    }
    // A hit that reaches an already dead copy is ignored without a warning, unlike the malformed
    // values above.
    if (health <= 0) {
        return;
    }
    const int before = health;
    health -= value;
    if (value >= before) {
        // Only health and death are carried over. Calling Damage here instead would send the hit
        // out again.
        Death();
    }
}

void SC_Animal::OnCollisionEnter(const engine::Collision& collision)
{
    const float impact = collision.relative_velocity.Magnitude();
    if (impact <= kCollisionSpeed) {
        return;
    }
    const engine::Rigidbody* other = collision.rigidbody.Get();
    const engine::Rigidbody* own = rigid_body.Get();
    // The other body must itself be moving fast and be the heavier one. An animal that runs into a
    // standing wagon, or into something without a rigid body, takes no damage.
    if (other == nullptr || own == nullptr || other->Velocity().Magnitude() <= kCollisionSpeed ||
        other->Mass() <= own->Mass()) {
        return;
    }
    // The other body's mass counts in hundreds: a mass of 500 multiplies the impact by 5 before
    // kCollisionDamage applies. The cast cuts off the fraction, and a result of 0 is then ignored
    // by Damage.
    const int value = static_cast<int>(impact * kCollisionDamage * (other->Mass() / 100.0f));
    // No man is known to have caused a collision, so the owner is null, also in the crime report
    // if the hit kills.
    Damage(value, collision.relative_velocity * kCollisionPush, EnumDamageType::Impulse, nullptr);
}

void SC_Animal::Death()
{
    // Keeps death to a single run; a second one would add another map icon and repeat the cry.
    if (dead) {
        return;
    }
    dead = true;
    health = 0;
    engine::Log::Info(std::string(kLogDied) + GetObject().Name());
    // This disables the component, but the call in progress carries on, so the steps below still
    // run.
    RagDoll(true);
    if (SC_Animal_AI* brain = AI.Get()) {
        engine::Destroy(brain);
    }
    // An animal that is also a vehicle, such as one that can be ridden, has its vehicle part die
    // with it.
    if (SC_Vehicle* vehicle = GetComponent<SC_Vehicle>()) {
        vehicle->Death();
    }
    if (SC_Use_Object* usable = GetComponent<SC_Use_Object>()) {
        // From now on the body can be used, which is how a man reaches the options handled in Use.
        usable->Activate(true);
    }
    // An icon number of 0 or less means no icon. The returned pair is kept so that OnDestroy can
    // remove the icon together with the body.
    if (icon_dead > 0) {
        icon_dead_pair_ = Game::AddMapIcon(&GetTransform(), std::nullopt, 0, icon_dead, -1, true, kDeadIconSize,
                                           kDeadIconHide, std::nullopt, "", 0);
    }
    PlaySoundType(kSoundDeath, kDeathCryRange);
}

void SC_Animal::Push(const engine::Vector3& push)
{
    // Moves only a body with a ragdoll; for others the push has no effect.
    if (SC_Ragdoll* body_ragdoll = controller.ragdoll.Get()) {
        body_ragdoll->PushBone(push, kPushBone);
    }
}

// Switches between the living animal and the limp body. Animator, living model, colliders and this
// component all take the opposite of the flag, so passing false brings them back.
void SC_Animal::RagDoll(bool activate)
{
    ragdoll = activate;
    SetEnabled(!activate);
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetEnabled(!activate);
    }
    if (engine::Object* living = controller.controller.Get()) {
        living->SetActive(!activate);
    }
    if (engine::Collider* collider = controller.collider_move.Get()) {
        collider->SetEnabled(!activate);
    }
    for (const engine::Ref<engine::Collider>& ref : controller.colliders) {
        if (engine::Collider* collider = ref.Get()) {
            collider->SetEnabled(!activate);
        }
    }
    if (SC_Ragdoll* body_ragdoll = controller.ragdoll.Get()) {
        body_ragdoll->Activate(activate, rigid_body.Get(), false);
        FollowRagdoll(activate);
    } else if (engine::Rigidbody* body = rigid_body.Get(); body != nullptr && activate) {
        // a body without a ragdoll lies where it fell; a push no longer slides it away
        body->SetVelocity(engine::Vector3::zero);
        body->SetKinematic(true);
    }
    if (SC_Lods_Optimizer* lods = GetComponent<SC_Lods_Optimizer>()) {
        lods->SetEnabled(!activate);
    }
}

void SC_Animal::FollowRagdoll(bool activate)
{
    engine::Rigidbody* body = rigid_body.Get();
    // The flag test protects the saved settings. A second activation would otherwise store the
    // changed values over the originals: a body with gravity on would be saved as off and stay
    // without gravity after the ragdoll ends.
    if (body == nullptr || activate == ragdoll_body_.following) {
        return;
    }
    ragdoll_body_.following = activate;
    if (activate) {
        // the body's colliders are off now: it neither falls nor is carried by itself, the root bone's joint drags it
        ragdoll_body_.kinematic = body->IsKinematic();
        ragdoll_body_.gravity = body->UseGravity();
        body->SetKinematic(false);
        body->SetUseGravity(false);
        body->SetVelocity(engine::Vector3::zero);
    } else {
        // Puts back what the body had before the ragdoll took over, whatever those values were.
        body->SetKinematic(ragdoll_body_.kinematic);
        body->SetUseGravity(ragdoll_body_.gravity);
    }
}

// skinning and butchering

void SC_Animal::Use(ClassUse* use, int index, SC_Man* man, EnumUseState state)
{
    (void)state;
    // A missing use or an index without an option ends the call before anything is handed out.
    ClassUse::ClassOption* option = use != nullptr ? use->GetOption(index) : nullptr;
    if (option == nullptr) {
        return;
    }
    if (SC_Inventory* yield = option->inventory.Get(); man != nullptr && yield != nullptr) {
        // The man receives the option's yield first, and what Add returns as the rest is dropped
        // around the body below. Clearing the yield keeps a second use of the option from giving
        // the same items again.
        const ClassInventory::Items rest = man->GetInventory().Add(*yield->inventory.items, true, true);
        yield->inventory.Clear();
        if (Game* game = Game::Instance.Get()) {
            for (const ClassInventory::Item& item : rest) {
                if (item != nullptr) {
                    game->DropObject(*item, GetTransform().Position(), kDropSpread, kDropTurn);
                }
            }
        }
    }
    // The step is chosen by the option's name, not its index, so the options can stand in any
    // order. An option with another name only hands over its yield.
    if (option->name == kOptionSkinning) {
        Skinned();
    } else if (option->name == kOptionButcher) {
        Destroy();
    }
}

void SC_Animal::Skinned()
{
    // The local copy changes first, then the others are told. Skinned_NET itself sends nothing, so
    // it can serve both sides without an echo.
    Skinned_NET();
    if (engine::NetworkView* view = network_view.Get(); view != nullptr && IsNetwork()) {
        view->RPC(kSkinnedNet, engine::NetTarget::Others);
    }
}

void SC_Animal::Skinned_NET()
{
    // A repeated report changes nothing.
    if (skinned) {
        return;
    }
    SC_Use_Object* usable = GetComponent<SC_Use_Object>();
    ClassUse::ClassOption* skinning = nullptr;
    ClassUse::ClassOption* butcher = nullptr;
    if (usable != nullptr) {
        // Both options are looked up before anything is changed, so a body that lacks one is not
        // left half skinned.
        for (ClassUse::ClassOption& option : usable->use.options) {
            if (option.name == kOptionSkinning) {
                skinning = &option;
            } else if (option.name == kOptionButcher) {
                butcher = &option;
            }
        }
    }
    if (skinning == nullptr || butcher == nullptr) {
        // a body without both options cannot go on to butchering; it stays as it is
        Dropped(kSkinnedNet, "the body has no \"Skinning\" and \"Butcher\" options");
        return;
    }
    skinned = true;
    engine::Log::Info(std::string(kLogSkinned) + GetObject().Name());
    if (controller.skin_material != nullptr) {
        // The material goes to every level of detail; otherwise the skinned body would look
        // unskinned again at another distance.
        for (const engine::Ref<engine::Renderer>& ref : controller.LODS) {
            if (engine::Renderer* renderer = ref.Get()) {
                renderer->SetSharedMaterial(controller.skin_material);
            }
        }
    }
    // Swaps what the body offers: skinning cannot be chosen twice, and butchering opens only after
    // it.
    skinning->activate = false;
    butcher->activate = true;
}

void SC_Animal::Skinned_Remote(const engine::NetMessageInfo& info)
{
    // only the owner's copy offers skinning, so only its owner reports it
    const engine::NetworkView* view = network_view.Get();
    // A copy without a network view has no owner to compare with, so its report is refused as
    // well.
    if (view == nullptr || view->Owner() != info.sender) {
        Dropped(kSkinnedNet, "member " + std::to_string(info.sender) + " does not own the animal");
        return;
    }
    Skinned_NET();
}

// remote copy and preview

void SC_Animal::Client(bool value)
{
    // Setting the same value again does nothing, so the brain and use point are touched only on a
    // real change.
    if (client == value) {
        return;
    }
    client = value;
    // A remote copy does not think for itself and cannot be used here. Passing false gives both
    // back.
    if (SC_Animal_AI* brain = AI.Get()) {
        brain->SetEnabled(!client);
    }
    if (engine::Object* use_point = controller.use.Get()) {
        use_point->SetActive(!client);
    }
}

// Strips the animal down to a model for display: physics, use, pickup, network and finally this
// component go, and the children move to the preview layer.
void SC_Animal::Viewport()
{
    // The joint goes before the rigid body that it is attached to.
    if (engine::Joint* own_joint = GetComponent<engine::Joint>()) {
        engine::Destroy(own_joint);
    }
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) {
        engine::Destroy(body);
    }
    if (engine::Collider* collider = GetComponent<engine::Collider>()) {
        engine::Destroy(collider);
    }
    if (SC_Use_Object* usable = GetComponent<SC_Use_Object>()) {
        engine::Destroy(usable);
    }
    if (SC_Object_Pickup* pickup = GetComponent<SC_Object_Pickup>()) {
        engine::Destroy(pickup);
    }
    if (engine::NetworkView* view = GetComponent<engine::NetworkView>()) {
        engine::Destroy(view);
    }
    for (engine::Component* component : GetObject().GetComponents<engine::Component>()) {
        // the harness of a horse comes with the wagons; it is found by its type name
        if (component->TypeName() == "SC_Harness") {
            engine::Destroy(component);
        }
    }
    // The next line still calls GetTransform on this component, so it relies on engine::Destroy
    // leaving it usable until the method returns.
    engine::Destroy(this);
    Functions::SetLayerToChilds(GetTransform(), kPreviewLayer);
}

// doings

void SC_Animal::SetDoing(EnumDoing value)
{
    // All doings pass through here, which keeps the field and the animator in step. The enum's
    // number is sent as it is, so renumbering EnumDoing would change which animation plays.
    doing = value;
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetInteger(kParamDoing, static_cast<int>(doing));
    }
}

void SC_Animal::Move()
{
    SetDoing(EnumDoing::Move);
}

void SC_Animal::Sleep(bool value)
{
    // Passing false leads to Move, not back to the doing before it; Eat, Roar and Rest work the
    // same way.
    SetDoing(value ? EnumDoing::Sleep : EnumDoing::Move);
}

void SC_Animal::Eat(bool value)
{
    SetDoing(value ? EnumDoing::Eat : EnumDoing::Move);
}

void SC_Animal::Roar(bool value)
{
    SetDoing(value ? EnumDoing::Roar : EnumDoing::Move);
}

void SC_Animal::Rest(bool value)
{
    SetDoing(value ? EnumDoing::Rest : EnumDoing::Move);
}

void SC_Animal::EndDoing()
{
    // Leaves the animator alone when the animal is already moving.
    if (doing != EnumDoing::Move) {
        SetDoing(EnumDoing::Move);
    }
}

// attack

void SC_Animal::AttackStart(int value)
{
    if (engine::Animator* body_animator = animator.Get()) {
        // A value of 0 counts as no attack in IsAttack; other numbers count as one.
        body_animator->SetInteger(kParamAttack, value);
    }
}

void SC_Animal::AttackEnd()
{
    // Only tells the listeners; the animator's attack parameter is not reset here.
    OnAttackEnd.Invoke();
}

void SC_Animal::Attack(int direction)
{
    SC_Unit* target_unit = enemy.Get();
    // The cast of a null enemy gives null too, so one test covers both no enemy and an enemy that
    // cannot take damage.
    IDamage* receiver = dynamic_cast<IDamage*>(target_unit);
    if (receiver == nullptr) {
        return;
    }
    // The number becomes a direction relative to the animal, which is then turned into world space
    // and scaled by the attack's force. The push therefore follows the way the animal faces.
    const engine::Vector3 local = Functions::GetDirection(Functions::IntToDirection(direction));
    const engine::Vector3 push = GetTransform().TransformDirection(local) * static_cast<float>(attack.force);
    receiver->Damage(attack.damage, push, EnumDamageType::Impulse, nullptr);
}

// sounds

void SC_Animal::PlaySound(int sound, int distance)
{
    const Sounds* sounds = Sounds::Instance();
    // As an unsigned number a negative type becomes huge, so the single size test below rejects it
    // as well.
    const auto kind = static_cast<std::size_t>(type);
    if (sounds == nullptr || sound < 0 || kind >= sounds->animal.size()) {
        return;
    }
    // The sounds are found in two steps, first by the animal's type and then by the sound number,
    // with one clip of that array picked at random.
    const std::vector<ClassAudioClipArray>& arrays = sounds->animal[kind].arrays;
    if (static_cast<std::size_t>(sound) >= arrays.size()) {
        return;
    }
    Audio::PlayRandom(arrays[static_cast<std::size_t>(sound)].clips, GetTransform().Position(), distance, 1, 0.0f);
}

void SC_Animal::PlaySoundType(int slot, int distance)
{
    const ClassAnimalType* row = AnimalType();
    if (row == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= row->sounds.size()) {
        return;
    }
    // The slot is not the sound number but a place in the type's row. If slot 2 holds 4, array 4
    // of this type plays; a negative entry leaves the slot silent.
    const int sound = row->sounds[static_cast<std::size_t>(slot)].sound;
    if (sound >= 0) {
        PlaySound(sound, distance);
    }
}

void SC_Animal::PlayIdleSound(int sound, int distance)
{
    // An animal whose magnitude is 1 or more skips the idle sound.
    if (magnitude < 1.0f) {
        PlaySound(sound, distance);
    }
}

// queries

bool SC_Animal::IsAttack() const
{
    const engine::Animator* body_animator = animator.Get();
    return body_animator != nullptr && body_animator->GetInteger(kParamAttack) != 0;
}

bool SC_Animal::InWater() const
{
    const SC_Water_Object* water = controller.water_object.Get();
    // Without a water object the animal counts as dry, here and in UnderWater.
    return water != nullptr && water->in_water;
}

bool SC_Animal::UnderWater() const
{
    const SC_Water_Object* water = controller.water_object.Get();
    return water != nullptr && water->under_water;
}

const ClassAnimalType* SC_Animal::AnimalType() const
{
    const Game* game = Game::Instance.Get();
    const auto kind = static_cast<std::size_t>(type);
    if (game == nullptr || kind >= game->animal.type.size()) {
        return nullptr;
    }
    // Points into the game's own table, so the caller must not delete it or keep it beyond a
    // change of that table. Null means no game or a type without a row.
    return &game->animal.type[kind];
}

void SC_Animal::Dropped(std::string_view message, std::string_view reason) const
{
    // Gives refused messages one common form, for example: dropped, the message name, on 'Wolf':
    // damage 0 is not above 0.
    engine::Log::Warning("dropped " + std::string(message) + " on '" + GetObject().Name() +
                         "': " + std::string(reason));
}

} // namespace TQ
