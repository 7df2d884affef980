#pragma once
// SC_Animal: the unit of every animal of the world (game, predators, horses, birds). It takes damage (weapons,
// explosions, heavy bodies, the network), dies into a ragdoll, is then skinned and butchered through its use
// options, plays its doings and attacks through its animator, its sounds by the hub's animal-kind table, and turns
// into a still preview model. Locomotion comes with SC_Animal_4L and SC_Bird, decisions with SC_Animal_AI. Per scene.

#include <memory>
#include <string_view>
#include <vector>

#include "characters/i_damage.hpp"
#include "characters/i_push.hpp"
#include "characters/i_viewport.hpp"
#include "characters/sc_ragdoll.hpp"
#include "characters/sc_unit.hpp"
#include "core/class_move.hpp"
#include "engine/animation/animator.hpp"
#include "engine/core/signal.hpp"
#include "engine/net/network_view.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/render_assets.hpp"
#include "engine/render/renderer.hpp"
#include "missions_economy/class_map_icon_pair.hpp"
#include "world/sc_water_object.hpp"
#include "world/use_state.hpp"

namespace engine {
class Joint;
class Rigidbody;
} // namespace engine

namespace TQ {

class ClassAnimalType;
class ClassUse;
class SC_Animal_AI;
class SC_Man;

enum class EnumAnimalType : int
{
    All = 0,
    Horse = 1,
    Deer = 2,
    Bird = 3,
    Crocodile = 4,
    Boar = 5,
    Bear = 6,
    Buffalo = 7,
    Wolf = 8,
};

class SC_Animal : public SC_Unit, public IDamage, public IPush, public IViewport, public engine::NetworkHandler
{
    KV_COMPONENT(SC_Animal, SC_Unit)
    KV_METHODS(KV_METHOD(EndDoing), KV_METHOD(AttackEnd), KV_METHOD(Attack), KV_METHOD(Death),
               KV_METHOD_AS(Use, void(TQ::ClassUse*, int, SC_Man*, EnumUseState)))
    KV_NET_METHODS(KV_NET_METHOD(Damage_NET), ::engine::MakeNetMethod<&SC_Animal::Skinned_Remote>("Skinned_NET"))

public:
    // the texts of the animal's messages and use options
    static constexpr std::string_view kDamageNet = "Damage_NET";
    static constexpr std::string_view kSkinnedNet = "Skinned_NET";
    static constexpr std::string_view kOptionSkinning = "Skinning";
    static constexpr std::string_view kOptionButcher = "Butcher";
    // the info lines of a death and of a skinning (the headless checks read them)
    static constexpr std::string_view kLogDied = "SC_Animal: died ";
    static constexpr std::string_view kLogSkinned = "SC_Animal: skinned ";
    // the preview stages' layer
    static constexpr int kPreviewLayer = 23;
    // collisions: relative and body speed above which a heavier body hurts, damage per unit of speed, the push
    // per unit of relative velocity
    static constexpr float kCollisionSpeed = 4.0f;
    static constexpr float kCollisionDamage = 5.0f;
    static constexpr float kCollisionPush = 100.0f;
    // the death cry's sound slot and range; the dead-body marker's size and hide distance
    static constexpr int kSoundDeath = 2;
    static constexpr int kDeathCryRange = 30;
    static constexpr int kDeadIconSize = 10;
    static constexpr int kDeadIconHide = 2;

    enum class EnumDoing : int
    {
        Move = 0,
        Sleep = 1,
        Eat = 2,
        Roar = 3,
        Rest = 4,
    };

    // the body parts
    class ClassController
    {
    public:
        engine::Ref<SC_Ragdoll> ragdoll;
        // the in-water and under-water test
        engine::Ref<SC_Water_Object> water_object;
        // the object that holds the living colliders
        engine::Ref<engine::Object> controller;
        // the body bone tilted by the slope
        engine::Ref<engine::Object> body;
        // the object of the use point for skinning and butchering
        engine::Ref<engine::Object> use;
        // the look of a skinned body
        std::shared_ptr<engine::Material> skin_material;
        engine::Ref<engine::Collider> collider_move;
        std::vector<engine::Ref<engine::Collider>> colliders;
        // the body's renderers of every level of detail
        std::vector<engine::Ref<engine::Renderer>> LODS;

        KV_FIELDS(ClassController, ragdoll, water_object, controller, body, use, skin_material, collider_move,
                  colliders, LODS)
    };

    // a bite or a hit
    class ClassAttack
    {
    public:
        int damage = 30;
        int force = 5000;
        // the number of attack animations: the animator integer "attack" takes 1 .. length
        int length = 1;

        KV_FIELDS(ClassAttack, damage, force, length)
    };

    // fields
    engine::Ref<engine::Rigidbody> rigid_body;
    // the brain; none for animals without one
    engine::Ref<SC_Animal_AI> AI;
    // at start the player controller takes the animal for direct control (a test mode)
    bool controlled = false;
    // at start the animal falls into a frozen ragdoll for inspection
    bool ragdoll_test = false;
    engine::Ref<engine::Animator> animator;
    ClassController controller;
    ClassAttack attack;
    // the kind: the row of the hub's animal table and of the animal sound tables
    EnumAnimalType type = EnumAnimalType::All;
    // the current doing, mirrored in the animator integer "doing"
    EnumDoing doing = EnumDoing::Move;
    // a joint on the animal's own object, if any
    engine::Ref<engine::Joint> joint;
    // standing on ground (written by the locomotion)
    bool grounded = false;
    bool ragdoll = false;
    ClassMove move;
    // forward speed in the animal's own axes, speed, world and local velocity (written by the locomotion)
    float speed_local = 0.0f;
    float magnitude = 0.0f;
    engine::Vector3 velocity;
    engine::Vector3 velocity_local;
    // turning and easing rate
    float mobility = 80.0f;
    // kept with the template; nothing reads it
    float inertia = 5.0f;
    // push added to the forward speed
    float force = 0.2f;
    bool skinned = false;
    // this copy belongs to another member of the room
    bool client = false;
    // made by the world population, which may remove it
    bool in_traffic = false;
    // raised when an attack animation ends, and after every accepted damage
    engine::Signal<> OnAttackEnd;
    engine::Signal<> OnDamage;

    KV_FIELDS_DERIVED(SC_Animal, SC_Unit, controlled, ragdoll_test, animator, controller, attack, type, move, mobility,
                      inertia, force, in_traffic)

    // life cycle
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // dangerous while the brain's stance is Attack
    bool IsDanger() const override;
    bool IsDangerForPlayer() const override;

    // damage
    void Damage(int damage, const engine::Vector3& force, EnumDamageType type, SC_Man* owner) override;
    // another copy's damage: checked, then applied without a crime
    void Damage_NET(int damage, engine::Vector3 force, const engine::NetMessageInfo& info);
    // the hit of a heavier, faster body
    void OnCollisionEnter(const engine::Collision& collision) override;
    // once per animal
    void Death();
    // pushes ragdoll bone 1 when the body has a ragdoll
    void Push(const engine::Vector3& force) override;
    void Viewport() override;

    // the footstep of a leg; nothing for animals without legs
    virtual void Step(int leg) { (void)leg; }
    virtual void RagDoll(bool activate);

    // skinning and butchering (the use options "Skinning" and "Butcher")
    void Use(ClassUse* use, int index, SC_Man* man, EnumUseState state);
    void Skinned();
    void Skinned_NET();
    // the owner's report that it skinned the body
    void Skinned_Remote(const engine::NetMessageInfo& info);

    // remote-copy mode: no brain and no skinning on another member's copy
    void Client(bool value);

    // doings
    virtual void Move();
    virtual void Sleep(bool value);
    virtual void Eat(bool value);
    virtual void Roar(bool value);
    virtual void Rest(bool value);
    void EndDoing();
    // attack: the animator integer "attack" (0 ends it), the blow of the animation, its end
    virtual void AttackStart(int value);
    virtual void AttackEnd();
    virtual void Attack(int direction);

    // sounds
    void PlaySound(int sound, int distance);
    void PlaySoundType(int slot, int distance);
    void PlayIdleSound(int sound, int distance);

    // queries
    bool IsAttack() const;
    bool IsGrounded() const { return grounded; }
    bool IsSleeping() const { return doing == EnumDoing::Sleep; }
    bool IsEating() const { return doing == EnumDoing::Eat; }
    bool InWater() const;
    bool UnderWater() const;
    // the hub's row of this kind; null without hub or row
    const ClassAnimalType* AnimalType() const;

protected:
    void SetDoing(EnumDoing value);
    void Dropped(std::string_view message, std::string_view reason) const;

private:
    // the body follows the ragdoll's root bone while the ragdoll is on, and gets its own flags back after
    void FollowRagdoll(bool activate);

    // the marker that follows the dead body
    ClassMapIconPair icon_dead_pair_;
    // the body's flags from before the ragdoll
    struct
    {
        bool following = false;
        bool kinematic = false;
        bool gravity = true;
    } ragdoll_body_;
};

} // namespace TQ
