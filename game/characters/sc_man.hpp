#pragma once
// SC_Man: the humanoid character, one per man of a world scene: the local player's character, another player's copy
// online, or a non-player man. The player controller or a brain writes requests into it (movement input, aim
// angles, fire and use requests) and the man acts on them in his own frame: locomotion, the animator contract and
// inverse kinematics, damage, ragdoll, death and standing up, barks and voices, appearance and the combined body.
// The class keeps one header; its source is split by topic (sc_man.cpp life cycle and set-up, sc_man_locomotion,
// sc_man_animation, sc_man_use, sc_man_damage, sc_man_voices, sc_man_appearance, sc_man_combine, sc_man_weapons).
// Per scene; the records it owns live as long as the man.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/class_wanted.hpp"
#include "characters/enum_damage_type.hpp"
#include "characters/i_damage.hpp"
#include "characters/i_viewport.hpp"
#include "characters/sc_man_ai.hpp"
#include "characters/sc_man_speed.hpp"
#include "characters/sc_ragdoll.hpp"
#include "characters/sc_unit.hpp"
#include "characters/sc_weapon.hpp"
#include "core/class_boost.hpp"
#include "core/class_boost_effect.hpp"
#include "core/class_move.hpp"
#include "core/class_stamina.hpp"
#include "core/enum_direction.hpp"
#include "core/library_collection.hpp"
#include "engine/animation/human_body_bones.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "engine/net/network_view.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "missions_economy/class_inventory.hpp"
#include "world/use_state.hpp"

namespace engine {
class Animator;
class Collider;
class LODGroup;
class Material;
class Renderer;
class Rigidbody;
class SkinnedMeshRenderer;
} // namespace engine

namespace TQ {

class ClassDialog;
class ClassUse;
class SC_Bones_Pose;
class SC_Cargo;
class SC_Body;
class SC_Object_Pickup;
class SC_Tool;
class SC_Vehicle;

class SC_Man : public SC_Unit, public IDamage, public IViewport, public engine::NetworkHandler
{
    KV_COMPONENT(SC_Man, SC_Unit)
    KV_METHODS(::engine::MakeMethod<&SC_Man::InvokeVehicleSeat>("Invoke"), KV_METHOD(InvokeViewport),
               KV_METHOD(JumpFalse), KV_METHOD(CombineBody),
               KV_METHOD_AS(Use, void(TQ::ClassUse*, int, SC_Man*, EnumUseState)))
    KV_NET_METHODS(KV_NET_METHOD(Jump_NET), KV_NET_METHOD(Damage_NET), KV_NET_METHOD(Killer_NET),
                   KV_NET_METHOD(StandUp_NET), KV_NET_METHOD(SetHairs_NET), KV_NET_METHOD(SetBeard_NET),
                   KV_NET_METHOD(SetColorHairs_NET), KV_NET_METHOD(SetClothes_NET), KV_NET_METHOD(NET_SetStates),
                   ::engine::MakeNetMethod<&SC_Man::StartFire_Remote>("StartFire"),
                   ::engine::MakeNetMethod<&SC_Man::Reload_Remote>("Reload"))

public:
    // enumerations

    enum class EnumGender : int
    {
        Man = 0,
        Woman = 1,
    };
    enum class EnumStatus : int
    {
        None = 0,
        Wanted = 1,
        Arrested = 2,
    };
    using EnumSpeed = EnumManSpeed;
    enum class EnumWeaponSelect : int
    {
        None = 0,
        Hide = 1,
        Best = 2,
        Ranged = 3,
        Melee = 4,
    };
    // the body action; while it is not none the rigid body is kinematic and the move collider a trigger
    enum class EnumAction : int
    {
        none = 0,
        use_object = 1,
        use_vehicle = 2,
        stand_up = 3,
        ragdoll = 4,
    };
    enum class EnumActionLocal : int
    {
        none = 0,
        carry_object = 1,
    };
    // the full-body use animations, mirrored in the animator integer "anim"; the animation assets select their
    // states by these numbers
    enum class EnumAnim : int
    {
        reset = -1,
        none = 0,
        pick_up_left_hand,
        open_door,
        close_door,
        skining,
        mount_left,
        mount_right,
        dismount_left,
        dismount_right,
        mount,
        sit_chair_start,
        sit_chair_end,
        sit_chair,
        looting,
        stand_up_face,
        stand_up_back,
        pick_up_big,
        pickaxe,
        axe,
        axe2,
        cabinet_top_door_open_left,
        cabinet_top_door_close_left,
        cabinet_top_door_open_right,
        cabinet_top_door_close_right,
        cabinet_buttom_door_open_left,
        cabinet_buttom_door_close_left,
        cabinet_buttom_door_open_right,
        cabinet_buttom_door_close_right,
        cabinet_middle_door_open_left,
        cabinet_middle_door_close_left,
        cabinet_middle_door_open_right,
        cabinet_middle_door_close_right,
        cabinet_buttom_box_open_left,
        cabinet_buttom_box_close_left,
        get_wagon_01_left,
        get_wagon_01_right,
        leave_wagon_01_left,
        leave_wagon_01_right,
        sitting_wagon_01,
        get_wagon_02_left,
        get_wagon_02_right,
        leave_wagon_02_left,
        leave_wagon_02_right,
        sitting_wagon_02,
        put_down_big,
        playing_piano,
        chest_open,
        chest_close,
    };
    static constexpr int kAnimCount = 47;
    // the upper-body animations, mirrored in the animator integer "anim_local"
    enum class EnumAnimLocal : int
    {
        none = 0,
        carry_object_big = 1,
        eat_left_hand = 2,
        eat_right_hand = 3,
        drink_bottle_left_hand = 4,
        drink_bottle_right_hand = 5,
    };
    static constexpr int kAnimLocalCount = 6;
    enum class EnumUseFunction : int
    {
        None = 0,
        Pickup_Anim = 1,
    };
    // the indices of the controller's layers
    enum class EnumAnimatorLayer : int
    {
        Base = 0,
        FullBody = 1,
        Torso = 2,
        Aim = 3,
    };
    // the barks and gestures of a man
    enum class EnumInteraction : int
    {
        None = -1,
        Hellow = 0,
        Bye = 1,
        Hit = 2,
        Bad_Action = 3,
        Well = 4,
        Irritated = 5,
        Taking_Damage = 6,
        Threats = 7,
        Service = 8,
        Grenade = 9,
        Task = 10,
    };
    enum class EnumTorsoType : int
    {
        empty = 0,
        full = 1,
        chest = 2,
        neck = 3,
    };
    enum class EnumClothes : int
    {
        shirt = 0,
        pants = 1,
        shoes = 2,
        hat = 3,
        tie = 4,
    };
    static constexpr int kClothesCount = 5;
    enum class EnumBodyPart : int
    {
        head = 0,
        torso = 1,
        upper_arm = 2,
        lower_arm = 3,
        hand = 4,
        thigh = 5,
        calf = 6,
        foot = 7,
    };
    static constexpr int kBodyPartCount = 8;
    static constexpr int kBoneCount = 20;
    static constexpr int kLodCount = 3;

    // records

    // references to the man's controller objects (editor data of the template)
    class ClassController
    {
    public:
        // the water detector (reports in_water and under_water)
        engine::Ref<engine::Object> water_object;
        // the hit trigger; something inside it answers IsHitCollider
        engine::Ref<engine::Object> hit_collider;
        // the collider whose friction SetMove changes
        engine::Ref<engine::Collider> collider;
        // enabled only on the player's man
        engine::Ref<engine::Collider> player_trigger;
        engine::Ref<engine::Object> controller;
        // origin of aim and sight rays
        engine::Ref<engine::Object> shot_point;
        // the floating name
        engine::Ref<engine::Object> text_name;

        KV_FIELDS(ClassController, water_object, hit_collider, collider, player_trigger, controller, shot_point,
                  text_name)
    };

    // declared for the editor; the character's code does not use it
    class ClassBone
    {
    public:
        engine::Ref<engine::Collider> collider;
        engine::Ref<engine::Rigidbody> rigid_body;
        engine::Ref<engine::Component> joint;
    };

    // one bark slot of the man
    class ClassInteraction
    {
    public:
        // the kind is cooling down
        bool blocked = false;
        // index of the next voice line
        int state = 0;
    };

    // the editor data of one interaction kind, in the hub's table indexed by kind
    class ClassInteractionData
    {
    public:
        EnumInteraction type = EnumInteraction::None;
        // chance in percent that the bark plays
        int probability = 50;
        int distance = 10;
        // seconds before the kind can play again
        float time = 5.0f;
        // upper bound of the random delay before the voice
        float play_time = 2.0f;
        // lines played beyond the last listed voice
        int voices_count = 3;
        // chance in percent that a man starts at a random state
        int random_state_probability = 0;
        std::vector<int> voices;
        std::vector<int> states;

        KV_FIELDS(ClassInteractionData, type, probability, distance, time, play_time, voices_count,
                  random_state_probability, voices, states)

        // the starting state of a new slot
        int LoadState() const;
    };

    // the built appearance objects
    class ClassBodyLinks
    {
    public:
        std::array<engine::Ref<engine::Object>, kBodyPartCount> parts;
        std::array<engine::Ref<engine::Object>, kClothesCount> clothes;
        engine::Ref<engine::Object> hairs;
        engine::Ref<engine::Object> beard;
    };

    // the appearance record
    class ClassBody
    {
    public:
        class ClassFace
        {
        public:
            // Hairs_Beards entries (0 none) and a hair-colour index
            int hairs = 0;
            int beard = 0;
            int color_hairs = 0;

            KV_FIELDS(ClassFace, hairs, beard, color_hairs)
        };

        // chosen by the worn clothes
        EnumTorsoType torso_type = EnumTorsoType::full;
        // catalogue Clothes index per EnumClothes slot; 0 none
        std::array<int, kClothesCount> clothes{};
        ClassFace face;
        ClassBodyLinks links;
        // recorded poses: 1 lying on the face, 2 lying on the back (0 unused)
        std::vector<engine::Ref<SC_Bones_Pose>> bones_poses;
        // body parts hidden by the clothes, by EnumBodyPart
        std::array<bool, kBodyPartCount> deactivate_parts{};
        // the combined renderer per level of detail
        std::vector<engine::Ref<engine::SkinnedMeshRenderer>> combine_mesh;

        KV_FIELDS(ClassBody, torso_type, clothes, face, bones_poses)

        void SetHairs(int value) { face.hairs = value; }
        void SetBeard(int value) { face.beard = value; }
        void SetColorHairs(int value) { face.color_hairs = value; }
        void SetClothes(int shirt, int pants, int shoes, int hat, int tie)
        {
            clothes = {shirt, pants, shoes, hat, tie};
        }
        // the first five entries; missing slots are none
        void SetClothes(const std::vector<int>& values);

        // the source renderers of one level: body parts, clothes, both (parts first)
        std::vector<engine::SkinnedMeshRenderer*> GetBodyRenderers(int level) const;
        std::vector<engine::SkinnedMeshRenderer*> GetClothesRenderers(int level) const;
        std::vector<engine::SkinnedMeshRenderer*> GetAllRenderers(int level) const;
    };

    // the current use of an object
    class ClassUse
    {
    public:
        // the use framework's record of the used object; null when the man uses nothing (borrowed: valid while
        // holder, the component that embeds it, lives)
        TQ::ClassUse* use = nullptr;
        engine::Ref<engine::Component> holder;
        // the option being run
        int index = 0;
        // objects the man wears
        std::vector<engine::Ref<SC_Object_Pickup>> equipments;
        // the man is pulled to the use's attach point
        bool attach = false;
        // the step run next; 0 when idle
        int action_index = 0;
        float action_timer = 0.0f;
        // the current step (an index into the option's steps); -1 when idle
        int action = -1;
        // seconds in which the man is eased (not snapped) onto the attach point
        float attach_lerp_time = 1.5f;

        void ResetActionParams()
        {
            action_timer = 0.0f;
            attach_lerp_time = 1.5f;
        }
    };

    // the object carried in hand
    class ClassPickupObject
    {
    public:
        engine::Ref<SC_Object_Pickup> object;
    };

    // seat and getting-in state; seats and entries are the vehicle's own records, named by their index
    class ClassVehicle
    {
    public:
        engine::Ref<SC_Vehicle> vehicle;
        // the seat in vehicle's places; -1 when not seated
        int place = -1;
        // the vehicle last sat in
        engine::Ref<SC_Vehicle> current_vehicle;
        // the vehicle, seat and entry being got into; null and -1 when not getting in
        engine::Ref<SC_Vehicle> get_vehicle;
        int get_place = -1;
        int get_door_place = -1;

        void ResetVehicle()
        {
            vehicle = nullptr;
            place = -1;
        }
        void ResetGetVehicle()
        {
            get_vehicle = nullptr;
            get_place = -1;
            get_door_place = -1;
        }
        // the seat's position in the vehicle's list, 0 when not seated
        int GetPlaceIndex() const;
    };

    // weapons, reserve ammunition and the aim-and-fire request
    class ClassWeapon
    {
    public:
        // the carried weapons in the order they were added; entry 0 is bare hands
        std::vector<engine::Ref<SC_Weapon>> weapons;
        engine::Ref<SC_Weapon> current_weapon;
        // an attack is requested
        bool fire = false;
        // the man holds his aim pose
        bool fire_pose = false;
        bool first_shot = false;
        engine::Vector3 fire_position;
        float fire_pose_timer = 0.0f;
        int current_weapon_index = 0;
        int select_weapon_index = 0;
        // weapon to restore after a temporary holster
        int hide_weapon_index = 0;
        // the moving attachment point "WeaponPoint"
        engine::Ref<engine::Object> weapon_point;
        // catalogue indices added when the man starts
        std::vector<int> preload_weapons;
        // loaded ammunition of each entry of preload_weapons (the saved weapons and their ammunition)
        std::vector<int> preload_ammo;
        // a selection request made before the man had weapons
        EnumWeaponSelect preload_select = EnumWeaponSelect::None;
        // the reserve, one count per EnumAmmo value (Revolver 0, Rifle 1, Shotgun 2)
        std::vector<int> ammo = {0, 0, 0};

        KV_FIELDS(ClassWeapon, preload_weapons, preload_select, ammo)

        bool IsCurrentWeapon() const { return current_weapon.Get() != nullptr; }
        bool IsCurrentWeaponActivate() const;
        const std::vector<int>& GetAmmos() const { return ammo; }
        int GetAmmo(int kind) const;
        void AddAmmo(int kind, int value);
        // takes at most value from the reserve and returns what was taken
        int RemoveAmmo(int kind, int value);
    };

    // crimes the man witnessed and that are still open
    class ClassWitness
    {
    public:
        std::vector<std::shared_ptr<ClassWanted::ClassCrime>> crimes;
        // shown over a citizen who saw the player
        ForwardServices::ClassMapIconPair marker;

        bool Has() const { return !crimes.empty(); }
        // the witness got away: every crime is reported
        void Solved();
        // the witness died: he leaves every crime
        void Closed(SC_Man* witness);
    };

    // the animator's full-path hashes of the states addressed by name
    static const int TORSO_ALWAYS_EMPTY;
    static const int GET_UP_FROM_FACE;
    static const int GET_UP_FROM_BACK;
    static constexpr std::string_view TORSO_ALWAYS_LAYER = "TorsoAlways";

    // fields (after those of SC_Unit); "editor" values come from the man's template

    engine::Ref<SC_Body> script_body;
    engine::Ref<SC_Man_AI> script_AI;
    engine::Ref<engine::Rigidbody> rigid_body;
    engine::Ref<engine::Collider> collider_move;
    engine::Ref<engine::Object> transform_this;
    std::string player_name;
    // editor: selects the voice table and the body-part variants
    EnumGender gender = EnumGender::Man;
    EnumStatus status = EnumStatus::None;
    EnumAction action = EnumAction::none;
    EnumActionLocal action_local = EnumActionLocal::none;
    EnumAnim animation = EnumAnim::none;
    EnumAnimLocal animation_local = EnumAnimLocal::none;
    ClassController controller;
    ClassBody body;
    ClassUse use;
    ClassPickupObject pickup_object;
    ClassVehicle vehicle;
    ClassInventory inventory;
    ClassStamina stamina;
    // the man's wanted case, never empty: a fresh case of level 0 in no list at creation, the open case of the
    // wanted model once a crime of his is filed (shared with the model's list)
    std::shared_ptr<ClassWanted::ClassCase> wanted = std::make_shared<ClassWanted::ClassCase>();
    ClassWitness witness;
    // editor: at start the man goes into the test ragdoll and counts as dead
    bool ragdoll_test = false;
    // not read
    int ragdoll_type = 0;
    // money the man carries
    int money = 0;
    engine::Ref<engine::Animator> animator;
    // driven by the player controller; brains do nothing while set
    bool controlled = false;
    // speed added per frame to the ground speed while walking
    float force = 0.2f;
    // height above the feet from which the ground rays start
    float grounded_offset = 0.2f;
    // compared with the pelvis to choose the stand-up pose
    EnumDirection stand_up_direction = EnumDirection::Down;
    // editor: speed settings and the control input
    ClassMove move;
    // requested aim angles in degrees: x the pitch (-180..180), y the yaw
    engine::Vector2 rotate;
    engine::RaycastHit grounded_hit;
    bool grounded = false;
    // the owner's grounded flag received online
    bool grounded_NET = false;
    // a jump is in progress
    bool jump = false;
    // the man is falling; the next collision may hurt him
    bool fall = false;
    bool freeze_physics = false;
    engine::Vector3 velocity;
    // velocity change of the last physics step
    engine::Vector3 move_velocity;
    // smoothed movement input, in the man's space and in the world
    engine::Vector3 move_velocity_input;
    engine::Vector3 move_velocity_forward;
    // the wanted horizontal velocity
    engine::Vector3 move_velocity_force;
    // local velocity over the speed step, fed to the animator
    engine::Vector3 move_velocity_anim;
    float magnitude = 0.0f;
    // grace time before the man counts as airborne
    float grounded_timer = 0.0f;
    ClassWeapon weapon;
    bool ragdoll = false;
    // the rigid body interpolates: positions and rotations go through it
    bool interpolate = true;
    // recorded pose being blended in while standing up: 0 none, 1 face, 2 back
    int bones_pose = 0;
    // aiming skill, 100 normal
    int accuracy = 100;
    // intoxication 0..1
    float alcohol_effect = 0.0f;
    // not read
    float drug_effect = 0.0f;
    // weight of the hand and foot inverse kinematics
    float IK_Lerp = 0.0f;
    // target of the movement layer blend, the blend lowering FullBody, the weight of Torso
    float al_weight = 0.0f;
    float al_weight_b = 0.0f;
    float al_weight_t = 0.0f;
    // seconds since the last application of lasting boosts
    float timer_boosts = 0.0f;
    engine::Ref<engine::Object> look_target;
    float look_target_weight = 0.0f;
    float look_target_distance = 0.0f;
    engine::Vector3 look_target_position;
    // queued lasting boosts
    std::vector<ClassBoost> boosts;
    std::map<EnumInteraction, ClassInteraction> interactions;
    // the humanoid bones cached when the man wakes
    engine::Ref<engine::Object> b_pelvis, b_spine, b_spine1, b_spine2, b_neck, b_head, b_left_shoulder, b_left_arm,
        b_left_forearm, b_left_hand, b_right_shoulder, b_right_arm, b_right_forearm, b_right_hand, b_left_upperleg,
        b_left_leg, b_right_upperleg, b_right_leg, b_left_foot, b_right_foot;
    // the same twenty bones in the humanoid bone order (recorded poses are indexed in it)
    std::vector<engine::Ref<engine::Object>> bones;
    engine::Ref<engine::LODGroup> lod_group;
    // floating marker of a mission character
    engine::Ref<engine::Object> marker;
    // the dialog a mission character offers; missions fill it
    std::shared_ptr<ClassDialog> dialog;
    // the man is not a human player's man
    bool bot = true;
    // the man belongs to the traffic population
    bool in_traffic = false;
    engine::Ref<SC_Man> killer;
    // animation events may switch inverse kinematics off
    bool can_IK = true;
    // cached index of the "TorsoAlways" layer: -2 not looked up yet, -1 absent
    int torso_always_layer = -2;
    // the man is a still preview figure
    bool viewport = false;
    // the man is a remote copy online
    bool client = false;
    // the combined body mesh was built at least once
    bool combine_body = false;

    KV_FIELDS_DERIVED(SC_Man, SC_Unit, gender, controller, body, stamina, ragdoll_test, ragdoll_type, money, force,
                      grounded_offset, stand_up_direction, move, weapon, interpolate, accuracy, bot)

    SC_Man();
    ~SC_Man() override;

    // life cycle (sc_man.cpp)
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void Initialize();
    void Denitialize();
    void LoadSkeleton();
    void Load();
    void LoadPhysics();

    // set-up (sc_man.cpp); the template forms are instantiated for the hub's Game::ClassCharacter and the player
    // record's PlayerData::Body and PlayerData::Stats, whose headers include this one
    template <class Character> void LoadCharacter(const Character& character);
    template <class Character> void SetCharacter(const Character& character);
    SC_Man_AI* LoadAI(const SC_Man_AI::ClassData& data);
    void LoadInteractions(const std::vector<EnumInteraction>& kinds);
    template <class Body> void SetPlayer(const Body& saved);
    template <class Stats> void SetPlayerStats(const Stats& saved);
    void SetName(const std::string& name);

    // overrides of the unit base
    bool IsDanger() const override;
    bool IsDangerForPlayer() const override;
    void SetEnemy(SC_Unit* unit) override;
    void SetEnemyTarget(SC_Unit* unit) override;
    void RestoreStamina(int value) override;

    // boosts (sc_man.cpp)
    void ApplyBoosts(const std::vector<ClassBoost>& values);
    void ApplyBoost(ClassBoost& boost);
    void UpdateBoosts();
    const std::vector<ClassBoost>& GetBoosts() const { return boosts; }
    bool IsHealthBoost() const;
    bool IsStaminaBoost() const;
    void ApplyBoostEffects(const std::vector<ClassBoostEffect>& effects);
    void ApplyBoostEffect(const ClassBoostEffect& effect);
    float GetAlcoholEffect() const { return alcohol_effect; }

    // vehicle seat glue (sc_man.cpp); the seat is an index into the vehicle's places (-1 none)
    void UseVehicle(SC_Vehicle* seat_vehicle, int place);
    void ResetVehicle();
    bool InVehicle() const;
    bool InVehicle(const SC_Vehicle* other) const;
    bool InVehicle(const engine::Transform* other) const;
    bool IsVehicleDrive(float speed) const;
    bool IsDriver() const;
    bool IsGettingVehicle() const;
    SC_Vehicle* GetVehicle() const;
    bool HaveCurrentVehicle() const;
    engine::Transform* Reins_L() const;
    engine::Transform* Reins_R() const;
    void HorseUrge();
    // the delayed seat check of the start (listed by name as "Invoke")
    void InvokeVehicleSeat();

    // remote-copy mode online: the brain and the hit trigger are off while the man is another client's copy
    void Client(bool value);

    // witnessing (class_wanted.cpp's model files the crimes; sc_man.cpp keeps the man's list)
    void Witness(const std::shared_ptr<ClassWanted::ClassCrime>& crime);
    void WitnessRemove(const std::shared_ptr<ClassWanted::ClassCrime>& crime);
    // refills the close timer of the man's case (pursuers call it while they chase him)
    void SetWantedTimer();

    // traffic
    void InTrafficTime(float seconds);
    void OutsideTraffic();

    // preview form
    void Viewport() override;
    void InvokeViewport();

    // queries
    bool IsBot() const { return script_AI.Get() != nullptr; }
    bool IsBandit() const { return social_type == EnumUnitSocialType::Bandit || wanted->level > 0; }
    bool IsWanted() const { return wanted->level > 0; }
    bool IsArrested() const { return status == EnumStatus::Arrested; }
    bool HaveAnyWeapon() const { return weapon.weapons.size() > 1; }
    bool HaveHat() const;
    bool HaveHatAndActivate() const;
    bool IsUse() const { return GetUse() != nullptr; }
    // the current use; null also when the component that holds it is gone
    TQ::ClassUse* GetUse() const { return use.use != nullptr && use.holder.Get() != nullptr ? use.use : nullptr; }
    bool IsPickUp() const;
    SC_Object_Pickup* GetPickUp() const;
    ClassInventory& GetInventory() { return inventory; }
    bool IsRagdoll() const { return ragdoll; }
    bool IsFall() const { return fall; }
    bool IsGrounded() const { return grounded; }
    bool InWater() const;
    bool UnderWater() const;
    bool IsRunning(int level) const { return move.input->IsRunning(level); }
    bool IsHitCollider() const;
    bool CanFirePose() const { return weapon.fire_pose && action == EnumAction::none; }
    engine::Transform* GetBone(engine::HumanBodyBones bone) const;

    // weapons at start and every frame (sc_man_weapons.cpp)
    void AddWeapon(int index, int count);
    void PreLoadWeapon();
    void SelectWeapon(int position);
    void SelectWeaponType(EnumWeaponSelect request);
    void UpdateWeapon();
    // the arsenal, firing and their animation-event relays (sc_man_weapons.cpp)
    // queries
    SC_Weapon* CurrentWeapon() const { return weapon.current_weapon.Get(); }
    int GetCurrentWeaponIndex() const { return weapon.current_weapon_index; }
    // catalogue index of the current weapon, 0 without one
    int GetCurrentWeaponGlobalIndex() const;
    bool HasWeapon() const { return !weapon.weapons.empty(); }
    // some weapon has that catalogue index
    bool HasWeapon(int index) const { return GetWeapon(index) != nullptr; }
    // the first weapon of that catalogue index, or null
    SC_Weapon* GetWeapon(int index) const;
    // the list position of the first weapon of that catalogue index, 0 without one
    int GetWeaponIndex(int index) const;
    // the first weapon whose catalogue entry is the catalogue's Weapon entry at index, or null
    SC_Weapon* FindWeapon(int index) const;
    // the current position is above 0 (not bare hands) and the current weapon is of that kind
    bool IsRangedWeapon() const;
    bool IsMeleeWeapon() const;
    bool IsGrenadeWeapon() const;
    bool IsAnyWeapon() const { return weapon.current_weapon_index > 0; }
    bool IsReload() const;
    bool CanFire() const { return weapon.fire && action == EnumAction::none; }
    // no full-body animation plays
    bool CanWeaponIK() const { return animation == EnumAnim::none; }
    // the world position of the controller's shot point (the man's own position without one)
    engine::Vector3 GetShotPoint() const;
    // accuracy / 100: it multiplies a weapon's accuracy before the spread is drawn
    float GetAccuracyMultiplier() const { return static_cast<float>(accuracy) / 100.0f; }
    bool IsAllowedNetworkWeapon(int index) const;

    // fire requests: the player's every frame (with fire, the aim pose and the aim point), a brain's
    void FirePose(bool fire, bool fire_pose, const engine::Vector3& point, bool can_fire);
    void FirePose(const engine::Vector3& point, bool can_fire);
    void FirePoseFalse();
    // every frame on the owner (UpdateWeapon): the attack while fire is requested, the pose's 3 s timeout
    void UpdateFire();
    void CheckFirePose();
    // the start of an attack and a reload, sent as "StartFire" and "Reload" to the other copies of the man
    void StartFire();
    void Reload();
    // the others' copies of the two: only from the member owning the man's view
    void StartFire_Remote(const engine::NetMessageInfo& info);
    void Reload_Remote(const engine::NetMessageInfo& info);
    // the attack animation: the animator bool "fire" and the integer "fire_index"
    void FireAnim(int index);
    // after a shot or a throw: the request is spent, and the player's neighbours react
    void WeaponFire();
    // animation-event relays to the current weapon
    void Fire();
    void EndFire();
    void StartKick();
    void EndKick();
    void DrawWeapon(bool value);
    void ActivateWeapon(bool value);
    void ReadyWeapon(bool value);
    void ActivateWeaponCollider(bool value);
    // the knife of list position 1 drawn or holstered for a use (skinning), on the owner with more than one weapon
    void ActivateKnife(bool value);
    void ReloadFinished();
    void ReloadSound();
    void CreateShell();
    // selection
    void SelectBestWeapon();
    void SelectRangedWeapon();
    void SelectMeleeWeapon();
    void NextWeapon();
    void PreviousWeapon();
    // the replicated current weapon of a remote copy; a weapon it can neither find nor add changes nothing
    void SelectWeapon_NET(int index);
    // replaces the arsenal from a character template's weapon set (null: none); instantiated for
    // Game::ClassCharacter::ClassWeapon
    template <class WeaponSet> void SetWeapons(const WeaponSet* set);
    // an ammunition item picked up (collection Ammo, index the EnumAmmo kind)
    void AddAmmo(const ClassInventory::ClassItem& item);

    // locomotion (sc_man_locomotion.cpp)
    void SetRotate(const engine::Vector2& angles) { SetRotate(angles.x, angles.y); }
    void SetRotate(float x, float y);
    void SetPosition(const engine::Vector3& position, bool interpolated);
    void SetRotation(const engine::Vector3& euler, bool interpolated);
    void SetRotation(const engine::Quaternion& rotation, bool interpolated);
    void RotateHor(float yaw);
    void RotateVer(float pitch);
    bool CheckGrounded();
    void Grounded(bool value);
    bool IsRayCastGrounded();
    bool ReturnGrounded(bool value) const { return IsOwner() ? value : grounded_NET; }
    int ClampSpeed();
    engine::Vector3 GetVelocity() const;
    void CalculateStamina(int level);
    void Jump();
    void Jump_Local();
    // refused like Jump, and from any member but the man's owner
    void Jump_NET(const engine::NetMessageInfo& info);
    // what Jump refuses: a jump in progress, in the air, an action, the ragdoll, a seat, death
    bool CanJump() const;
    void JumpFalse() { jump = false; }
    void ResetMove();
    void FreezePhysics(bool value);
    bool IsUseAttach() const;
    engine::Transform* GetUseAttachPoint() const;
    void ResetRotation();
    void SetPositionRayPoint();
    void MoveToGroundHeight(float distance, float speed);

    // animator contract, inverse kinematics and look-at (sc_man_animation.cpp)
    // the inverse-kinematics pass, relayed by the body's SC_Animator
    void AnimatorIK(int layer);
    void LookToTarget(engine::Transform* target, float distance);
    void UpdateLookTarget();
    void UpdateSpineBone();
    int GetTorsoAlwaysLayer();
    bool IsTorsoAction();
    bool IsTorsoActionReplaced();
    void IK(bool value) { can_IK = value; }
    void SetAnimCondition(int condition);
    int GetAnimCondition() const;

    // body action and the use of objects (sc_man_use.cpp)
    void Action(EnumAction value, bool spine_collider);
    void ActionLocal(EnumActionLocal value);
    void EndAction();
    void EndActionLocal();
    void PlayAnim(EnumAnim value);
    void PlayAnimLocal(EnumAnimLocal value);
    void HideWeapon(bool hide, bool draw);
    void HideWeapon();
    // starts option `index` of the use at step `action` (above 0: a continuation without a new start)
    void UseObject(TQ::ClassUse* target, int index, int action);
    void UseAction();
    // fires the use event of an option without steps (state Start), resp. of the current step
    void UseEvent(TQ::ClassUse* target, int index);
    void UseEvent();
    // the step ended (animation event or the attach step)
    void AnimFinished();
    void UseAnimEvent();
    void UseFinished();
    void UseFinished(TQ::ClassUse* target);
    // resets the current use without ending the body action, only when it is the given one
    void ResetUse(TQ::ClassUse* target, bool clear_player_slot);
    void ResetUse(bool clear_player_slot);
    bool IsUseActionAttach();
    void UseFunction(EnumUseFunction function);
    void ActivateToolCollider(bool value);
    void PushObject(int value);
    // reruns the current option (the man got an enemy target)
    void EndCurrentUse();
    // the looting handler bound to a dead man's own usable body
    void Use(TQ::ClassUse* target, int index, SC_Man* man, EnumUseState state);
    bool CanUse() const { return IsAlive() && !ragdoll; }

    // pickups, carrying and equipment (sc_man_pickup.cpp)
    // takes the object: into the left hand, or (not a hand object) its item into the inventory
    void PickupObject(SC_Object_Pickup* object);
    void PickupObjectRoot(SC_Object_Pickup* object);
    // attaches the object to the transform, or lets it go when the transform is null
    void PickupObjectAttach(SC_Object_Pickup* object, engine::Transform* attach);
    void CarryObject(SC_Object_Pickup* object);
    // bare hands first, then picked up and carried (the option "Take" of a worn object)
    void TakeObject(SC_Object_Pickup* object);
    // picks up and carries an object that offers "PickUp", preselecting its "Use" option
    void TakePickupObject(SC_Object_Pickup* object);
    // drops the carried object (or wears it when it must not be dropped)
    void DropObject();
    // wears the object on its bone
    void EquipObject(SC_Object_Pickup* object);
    // creates the item's object and wears it; without `icon` it shows no map icon
    void EquipObject(const ClassInventory::ClassItem& item, bool icon);
    void ResetEquipObject(SC_Object_Pickup* object);
    void DestroyEquipObjects();
    // forgets the carried object (the second only when it is the given one)
    void ResetPickupObject();
    void ResetPickupObject(SC_Object_Pickup* object);
    void ResetPickupObjectAndUse();
    // ends the use and destroys the carried object
    void DestroyPickupObject();
    // stores the object in the cargo of the worn (or carried) object of that name; false when it does not go in
    bool AddCargoObject(std::string_view name, SC_Object_Pickup* object);
    bool AddCargoObject(SC_Cargo* holder, SC_Object_Pickup* object);
    // the carried object (with pick_up) when its name matches, else the first worn one of that name; null for ""
    SC_Object_Pickup* GetEquipment(std::string_view name, bool pick_up) const;
    SC_Object_Pickup* GetEquipment() const;
    SC_Object_Pickup* GetEquipmentSync() const;
    // packed item identities (0 when none) of the first worn, the first synchronised worn and the carried object
    int GetEquipmentPackIndex() const;
    int GetEquipmentSyncPackIndex() const;
    int GetPickupPackIndex() const;
    // the object is carried (with pick_up) or worn; false for null
    bool IsEquipment(const SC_Object_Pickup* object, bool pick_up) const;
    // something is carried (with pick_up) or anything is worn
    bool IsEquipment(bool pick_up) const;
    // the carried object when the name is empty or its own, resp. when it is that transform
    SC_Object_Pickup* GetPickUp(std::string_view name) const;
    SC_Object_Pickup* GetPickUp(const engine::Transform* transform) const;
    // the player uses an item of his inventory: clothes are put on or taken off, other items taken in hand
    void UseInventoryItem(const ClassInventory::ClassItem& item);
    // creates the item's object and takes it in hand; false when there is no object to carry
    bool PickupInventoryItem(const ClassInventory::ClassItem& item);
    // at the end of a use: a carried object goes into the worn cargo its cargo_target names, else it is carried on
    void UseFinishedPickup();
    // a work tool (sc_man_pickup.cpp): the tool's action and swing
    void UseTool(SC_Tool* tool);

    // getting into and out of vehicles (sc_man_vehicle.cpp)
    void GettingVehicle(SC_Vehicle* target, int place, int door_place);
    void CancelGettingVehicle();
    void ExitVehicle();
    void ExitVehicleForce(const engine::Vector3& direction);
    // a driver made by the traffic or a spawner: the vehicle and seat he takes when he starts
    void UseVehicleInvoke(SC_Vehicle* target, int place);
    void ThrowVehicleMan();

    // damage, death and standing up (sc_man_damage.cpp)
    void Damage(int value, const engine::Vector3& push, EnumDamageType type, SC_Man* owner) override;
    void Damage_NET(int value, engine::Vector3 push);
    void SetKiller(SC_Man* man);
    // for the man's owner, from the member who drives the killer's view
    void Killer_NET(int view_id, const engine::NetMessageInfo& info);
    void Death(const engine::Vector3& push);
    void RagDoll(bool on);
    void RagDollForce(const engine::Vector3& push, bool with_velocity, SC_Ragdoll::ClassBone::EnumMask mask);
    void AddBoneForce(const engine::Vector3& push, int bone);
    void ActivateRagDollComponent(bool on);
    void ActivateSpineCollider(bool on);
    void TestRagDoll();
    void StandUp();
    void StandUp_Local();
    // refused like the stand-up here (dead, already standing up), and from any member but the man's owner
    void StandUp_NET(const engine::NetMessageInfo& info);
    void SetBonesPose(int pose);
    void EndBonesPose();

    // interactions, voices and footsteps (sc_man_voices.cpp)
    void Interaction(EnumInteraction kind, SC_Man* other, float distance);
    void Voice(int index);
    void VoiceProbability50(int index);
    void VoiceProbability70(int index);
    void VoiceDamage();
    void VoiceDeath();
    void VoiceSwing();
    void PlaySound(int index);
    void StepEvent(engine::Collider& other);

    // appearance (sc_man_appearance.cpp)
    void CreateBody();
    void CreateClothes(int index);
    void DestroyClothes(int slot);
    void SetBodyPart(int index);
    void DestroyBodyPart(int part);
    void SetClothesBones(engine::Transform& piece);
    void CreateFace();
    void CreateHairs(int index);
    void CreateBeard(int index);
    engine::Transform* CreateBodyElement(LibraryCollection collection, int index, engine::Transform* parent);
    void SetHairs(int index);
    void SetBeard(int index);
    void SetColorHairs(int index);
    void SetClothes(EnumClothes slot, int index);
    void SetHairs_Local(int index);
    void SetBeard_Local(int index);
    void SetColorHairs_Local(int index);
    void SetClothes_Local(EnumClothes slot, int index);
    // only from the man's owner, with indices inside their tables
    void SetHairs_NET(int index, const engine::NetMessageInfo& info);
    void SetBeard_NET(int index, const engine::NetMessageInfo& info);
    void SetColorHairs_NET(int index, const engine::NetMessageInfo& info);
    void SetClothes_NET(int slot, int index, const engine::NetMessageInfo& info);
    static void SetColorHairsRenderers(const std::vector<engine::Renderer*>& renderers, const engine::Color& color);
    bool HasClothes(EnumClothes slot, int index) const;
    bool HasClothes(EnumClothes slot) const;
    void ActivateHat(bool on);
    // the late joiner's state: hairs, beard, color_hairs, shirt, pants, shoes, hat, tie joined by "|"
    std::string NET_GetStates() const;
    // only from the man's owner, exactly eight whole numbers inside their tables; anything else changes nothing
    void NET_SetStates(const std::string& states, const engine::NetMessageInfo& info);

    // combined body mesh (sc_man_combine.cpp)
    void CombineBody();
    void ClearCombineBody();
    void CombineBodyLOD(int level);

protected:
    bool InVehicleForTargets() const override { return InVehicle(); }

private:
    // routines
    engine::Routine StandUpCheck();
    engine::Routine TurnUpright();
    engine::Routine TrafficTimer(float seconds);
    engine::Routine GroundHeight(float distance, float speed);
    engine::Routine InteractionPlay(EnumInteraction kind, float delay);
    engine::Routine InteractionUnblock(EnumInteraction kind, float delay);

    // per-frame parts
    void UpdateMovement();
    void UpdateWalk();
    void UpdateSeat();
    void UpdateUseAttach();
    void UpdateWeaponPoint();
    void UpdateBonesPose();
    void UpdateAlcohol();
    void UpdateNetworkMarkers();
    void FixedWalk();
    void SetBones();
    void RagdollHit(const engine::Collision& collision, int bone_type);
    // hub data
    int MoveMask() const;
    int StepMask() const;
    // a voice line of the man's gender
    void PlayVoice(int index, int range);
    bool AcceptAppearanceIndex(LibraryCollection collection, int index) const;
    // whether the sender drives the man's view (its owner; the master for a scene view); warns and answers false
    // otherwise
    bool AcceptFromOwner(std::string_view message, const engine::NetMessageInfo& info) const;
    // the sender owns that view, or it is a scene view and the sender was the master
    static bool SenderDrivesView(int view_id, const engine::NetMessageInfo& info);
    void Dropped(std::string_view message, std::string_view reason) const;
    // sends a named message to the other members when this client owns the man's view
    template <class... Args> void SendOthers(std::string_view name, const Args&... args);

    engine::RoutineHandle stand_up_check_;
    // the ragdoll's hit event listener
    int hit_bone_listener_ = 0;
};

template <class... Args> void SC_Man::SendOthers(std::string_view name, const Args&... args)
{
    if (engine::NetworkView* view = network_view.Get(); view != nullptr && view->IsMine()) {
        view->RPC(name, engine::NetTarget::Others, args...);
    }
}

} // namespace TQ
