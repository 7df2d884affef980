// SC_Man: the use executor (options, steps and their conditions, the attach step, finishing and resetting a use)
// and the body action and animation state (action, action_local, animation, animation_local) that the use of
// objects, vehicles, the ragdoll and standing up set, and holstering for a use.
#include "characters/sc_man.hpp"

#include <algorithm>
#include <string>

#include "world/class_use.hpp"
#include "world/i_push.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_tool.hpp"
#include "world/sc_use_object.hpp"
#include "world/sc_vehicle.hpp"

#include "core/game.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "missions_economy/class_money.hpp"
#include "player_ui/player.hpp"

#include "characters/man_animator_ids.hpp"
#include "characters/sc_body.hpp"
#include "engine/animation/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace TQ {

// Puts the man into or out of a body action. While one runs, the rigidbody is kinematic and the
// move collider a trigger, so physics neither pushes him nor blocks him while the use moves him.
// The spine collider is switched on only on request but switched off whenever the action ends,
// which is why EndAction can pass false. A call with the action already set returns early and
// leaves the colliders as they are.
void SC_Man::Action(EnumAction value, bool spine_collider)
{
    if (value == action) {
        return;
    }
    action = value;
    const bool acting = value != EnumAction::none;
    if (engine::Rigidbody* body_rb = rigid_body.Get()) {
        body_rb->SetKinematic(acting);
    }
    if (engine::Collider* collider = collider_move.Get()) {
        collider->SetTrigger(acting);
    }
    if (spine_collider || !acting) {
        const SC_Body* body_component = script_body.Get();
        if (engine::Collider* spine = body_component != nullptr ? body_component->collider_spine.Get() : nullptr) {
            spine->SetEnabled(acting);
        }
    }
}

void SC_Man::ActionLocal(EnumActionLocal value)
{
    if (value != action_local) {
        action_local = value;
    }
}

// Undoes what UseObject set up for the body: the action, its animation and the holstered weapon.
// The second argument of HideWeapon has no effect when showing; a weapon comes back only if a
// place was remembered.
void SC_Man::EndAction()
{
    Action(EnumAction::none, false);
    PlayAnim(EnumAnim::none);
    HideWeapon(false, true);
}

void SC_Man::EndActionLocal()
{
    ActionLocal(EnumActionLocal::none);
    PlayAnimLocal(EnumAnimLocal::none);
}

// Sets the animator only on a change, so asking for the running animation again does not restart
// it. The member is updated even without an animator, so later comparisons still hold.
void SC_Man::PlayAnim(EnumAnim value)
{
    if (value == animation) {
        return;
    }
    animation = value;
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetInteger(ManAnimatorIds::kAnim, static_cast<int>(value));
        body_animator->SetBool(ManAnimatorIds::kAnyState, false);
    }
}

void SC_Man::PlayAnimLocal(EnumAnimLocal value)
{
    if (value == animation_local) {
        return;
    }
    animation_local = value;
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetInteger(ManAnimatorIds::kAnimLocal, static_cast<int>(value));
    }
}

// Holsters by selecting place 0, or brings back the weapon remembered earlier. For example, with
// place 3 in hand, hiding with draw stores 3 and selects 0; showing then selects 3 and clears the
// memory. A stored 0 means there is nothing to draw again.
void SC_Man::HideWeapon(bool hide, bool draw)
{
    if (weapon.weapons.empty()) {
        return;
    }
    if (hide) {
        if (draw) {
            // The place is stored before SelectWeapon(0), which overwrites current_weapon_index.
            weapon.hide_weapon_index = weapon.current_weapon_index;
        }
        SelectWeapon(0);
    } else if (weapon.hide_weapon_index > 0) {
        SelectWeapon(weapon.hide_weapon_index);
        weapon.hide_weapon_index = 0;
    }
}

void SC_Man::HideWeapon()
{
    if (weapon.current_weapon_index > 0) {
        SelectWeapon(0);
    }
}

namespace {

// the option of a dead man's body that the looting handler acts on
constexpr const char* kOptionLooting = "Looting";
// a redirect chain longer than this is taken for a cycle
constexpr int kMaxRedirects = 16;
// the man counts as arrived at a step's attach point within this distance
constexpr float kPointDistance = 0.1f;
// the use owner stands this much above the man for a high pick-up
constexpr float kHighPickup = 0.8f;

using Condition = ClassUse::ClassAction::EnumCondition;

engine::Transform* PointOf(const engine::Ref<engine::Object>& ref)
{
    engine::Object* object = ref.Get();
    return object != nullptr ? &object->transform : nullptr;
}

// The player's slots are touched only for the man he controls; for others this gives null and the
// callers skip that part.
Player* PlayerOf(const SC_Man& man)
{
    return man.player ? Player::Instance.Get() : nullptr;
}

} // namespace

// the executor

void SC_Man::UseObject(TQ::ClassUse* target, int index, int action_start)
{
    TQ::ClassUse* current = target;
    int option_index = index;
    int start = action_start;
    for (int hops = 0;; ++hops) {
        // Tested again on every hop, so each record in a redirect chain must have the option and
        // accept this man, not just the first one.
        if (current == nullptr || !current->HasOption(option_index) || !current->CanUse(this)) {
            return;
        }
        const TQ::ClassUse::ClassOption& option = current->options[static_cast<std::size_t>(option_index)];
        if (!option.use.Exists()) {
            break;
        }
        // Sixteen redirects are followed (hops 0 to 15); if the option reached at hops 16 still
        // redirects, the use is dropped with a warning instead of looping forever.
        if (hops >= kMaxRedirects) {
            engine::Log::Warning("SC_Man '" + GetObject().Name() + "': the redirects of option " +
                                 std::to_string(index) + " of '" +
                                 (target->owner.Get() != nullptr ? target->owner.Get()->Name() : std::string("?")) +
                                 "' go round in a cycle; stopped after " + std::to_string(kMaxRedirects) + " hops");
            return;
        }
        SC_Use* next = option.use.Target();
        option_index = option.use.index;
        current = &next->use;
        // The starting step belonged to the option first asked for, so a redirected use does not
        // carry it over to the option it lands on.
        start = 0;
    }
    TQ::ClassUse::ClassOption& option = current->options[static_cast<std::size_t>(option_index)];
    // An option without steps fires its event at once. The man takes no use state, so nothing has
    // to be finished or reset afterwards.
    if (option.actions.empty()) {
        UseEvent(current, option_index);
        return;
    }
    if (TQ::ClassUse* previous = GetUse(); previous != nullptr && previous != current && previous->user.Get() == this) {
        // the record the man held before is released, or no other man could use it again
        previous->EndUse();
    }
    // The man's side is filled in before StartUse, because the handlers it runs may already end or
    // replace this use; the comparison with GetUse() below detects that.
    use.use = current;
    use.holder = current->holder;
    use.index = option_index;
    use.attach = true;
    // Three ways in: an explicit later step (as getting out of a vehicle asks for), a stored step
    // index that is not 0, which carries on from there, and a fresh start. StartUse runs for the
    // fresh start alone, so the other two block further use by clearing can_use themselves.
    if (start > 0) {
        use.action_index = start;
        current->can_use = false;
    } else if (use.action_index != 0) {
        current->can_use = false;
    } else {
        current->StartUse(this, option_index);
    }
    if (GetUse() != current) {
        // a start handler ended or replaced the use
        return;
    }
    if (current->action != EnumAction::none) {
        Action(current->action, option.spine_collider);
    }
    if (option.weapon != TQ::ClassUse::ClassOption::EnumWeapon::None) {
        HideWeapon(true, option.weapon == TQ::ClassUse::ClassOption::EnumWeapon::Hide_And_Draw);
    }
    // a carried object is put away through its own options; they come with the pickups
    ResetMove();
    UseAction();
}

// Plays one step and moves the index on. use.action is the step now playing, use.action_index the
// one to play next. With three steps and no condition that jumps, the calls play 0, 1 and 2 and
// leave action_index at 3; the fourth call finds 3 >= 3 and finishes the use.
void SC_Man::UseAction()
{
    TQ::ClassUse* current = GetUse();
    if (current == nullptr || !current->HasOption(use.index)) {
        return;
    }
    TQ::ClassUse::ClassOption& option = current->options[static_cast<std::size_t>(use.index)];
    const int count = static_cast<int>(option.actions.size());
    if (count == 0) {
        return;
    }
    if (use.action_index >= count) {
        UseFinished();
        return;
    }
    // The option may pick another step by its conditions; the clamp keeps whatever index it
    // returns inside the list before it is used below.
    use.action_index = std::clamp(option.GetConditionIndex(use.index, use.action_index), 0, count - 1);
    // Set before the event below, since UseEvent() takes the state it reports from the step at
    // use.action.
    use.action = use.action_index;
    const TQ::ClassUse::ClassAction& step = option.actions[static_cast<std::size_t>(use.action)];
    if (step.can_use_condition == Condition::animation_start) {
        current->can_use = true;
    }
    if (step.use_condition == Condition::animation_start) {
        UseEvent();
        // The handler may have ended or replaced the use; going on would play this step's
        // animation over the new state and move the wrong index.
        if (GetUse() != current) {
            return;
        }
    }
    // Runs before the animation is set, so that the condition it chooses is already in place when
    // the animator picks the clip.
    if (step.use_function != EnumUseFunction::None) {
        UseFunction(step.use_function);
    }
    if (step.anim != EnumAnim::none) {
        // none leaves the present body animation running, while reset is a request to clear it. A
        // real body animation first clears the local one, and a local animation is considered only
        // when the step names no body animation.
        if (step.anim == EnumAnim::reset) {
            PlayAnim(EnumAnim::none);
        } else {
            PlayAnimLocal(EnumAnimLocal::none);
            PlayAnim(step.anim);
        }
    } else if (step.anim_local != EnumAnimLocal::none) {
        PlayAnimLocal(step.anim_local);
    }
    use.ResetActionParams();
    // Advanced last, after everything that refers to the step just played. A value past the end is
    // allowed here and is what makes the next UseAction finish the use.
    use.action_index += 1;
}

// The direct form for options without steps: there is no current step to take a state from, so the
// handlers get Start.
void SC_Man::UseEvent(TQ::ClassUse* target, int index)
{
    if (target == nullptr || !target->HasOption(index)) {
        return;
    }
    // an option's inventory window comes with the inventories
    target->Use(index, this, TQ::ClassUse::EnumState::Start);
}

// Fires the event of the man's current use with the state of the step being played. If no step has
// been played yet (use.action is -1 after a reset), the state stays Start.
void SC_Man::UseEvent()
{
    TQ::ClassUse* current = GetUse();
    if (current == nullptr || !current->HasOption(use.index)) {
        return;
    }
    const TQ::ClassUse::ClassOption& option = current->options[static_cast<std::size_t>(use.index)];
    TQ::ClassUse::EnumState state = TQ::ClassUse::EnumState::Start;
    if (use.action >= 0 && use.action < static_cast<int>(option.actions.size())) {
        state = option.actions[static_cast<std::size_t>(use.action)].state;
    }
    current->Use(use.index, this, state);
}

namespace {

// the current step of the man's use; null without one
const ClassUse::ClassAction* CurrentStep(const ClassUse* current, int index, int action)
{
    if (current == nullptr || !current->HasOption(index)) {
        return nullptr;
    }
    const auto& steps = current->options[static_cast<std::size_t>(index)].actions;
    return action >= 0 && action < static_cast<int>(steps.size()) ? &steps[static_cast<std::size_t>(action)] : nullptr;
}

} // namespace

// Called when a step's animation ends, and by UpdateUseAttach on arrival at a step's point. It
// unlocks the record, fires the event, and then either finishes the use or plays the next step, in
// that order. A step whose end condition is animation_end finishes the use even if more steps
// follow it.
void SC_Man::AnimFinished()
{
    TQ::ClassUse* current = GetUse();
    const TQ::ClassUse::ClassAction* step = CurrentStep(current, use.index, use.action);
    if (step == nullptr) {
        return;
    }
    // The conditions are copied out because the event may change the option's steps, after which
    // the step pointer could no longer be read.
    const Condition can_use_condition = step->can_use_condition;
    const Condition use_condition = step->use_condition;
    const Condition end_use_condition = step->end_use_condition;
    if (can_use_condition == Condition::animation_end) {
        current->can_use = true;
    }
    if (use_condition == Condition::animation_end) {
        UseEvent();
        if (GetUse() != current) {
            return;
        }
    }
    if (end_use_condition == Condition::animation_end) {
        UseFinished();
        return;
    }
    UseAction();
}

void SC_Man::UseAnimEvent()
{
    TQ::ClassUse* current = GetUse();
    const TQ::ClassUse::ClassAction* step = CurrentStep(current, use.index, use.action);
    if (step == nullptr) {
        return;
    }
    const Condition can_use_condition = step->can_use_condition;
    if (step->use_condition == Condition::animation_event) {
        UseEvent();
    }
    // The record is compared with the man's use before it is written to, so a use that the event
    // ended or replaced is not unlocked from here.
    if (GetUse() == current && can_use_condition == Condition::animation_event) {
        current->can_use = true;
    }
}

// Lets a caller finish a particular record: if the man has meanwhile moved on to another use,
// nothing happens.
void SC_Man::UseFinished(TQ::ClassUse* target)
{
    if (target != nullptr && target == GetUse()) {
        UseFinished();
    }
}

// Ends the use completely. The option has to be read first, because ResetUse clears the index that
// finds it. Without a use, the action, the animations and the weapon are still restored, so it
// also works as a cleanup.
void SC_Man::UseFinished()
{
    TQ::ClassUse* current = GetUse();
    if (current != nullptr) {
        const TQ::ClassUse::ClassOption* option = current->GetOption(use.index);
        if (Player* controller = PlayerOf(*this)) {
            // An option can keep the object in the player's slot after its use, for instance to be
            // used again. deactivate_use below overrides this, since a switched-off object must
            // not stay selected.
            if (option == nullptr || !option->dont_reset_player_use) {
                controller->use_object.Reset();
            }
            if (current->use_equip) {
                controller->use_equip.Reset();
            }
        }
        if (option != nullptr && option->deactivate_use) {
            engine::Object* owner = current->owner.Get();
            if (SC_Use_Object* usable = owner != nullptr ? owner->GetComponent<SC_Use_Object>() : nullptr) {
                usable->Activate(false);
            }
            if (Player* controller = PlayerOf(*this)) {
                controller->use_object.Reset();
                controller->use_trigger.Reset();
            }
        }
    }
    EndAction();
    EndActionLocal();
    // False, because the player's slot was settled above; passing true would clear it even for an
    // option that asks to keep it.
    ResetUse(false);
    UseFinishedPickup();
}

void SC_Man::ResetUse(TQ::ClassUse* target, bool clear_player_slot)
{
    if (target != nullptr && target == use.use) {
        ResetUse(clear_player_slot);
    }
}

// Tells whether the step's own attach point applies yet. With a time of 0.5 it answers false until
// the timer has gathered half a second, and UpdateUseAttach uses the option's or record's point
// meanwhile. Each call adds the frame's time, so a second call in a frame would shorten the wait.
bool SC_Man::IsUseActionAttach()
{
    TQ::ClassUse* current = GetUse();
    const TQ::ClassUse::ClassAction* step = CurrentStep(current, use.index, use.action);
    if (step == nullptr) {
        return false;
    }
    if (step->attach.time > 0.0f) {
        use.action_timer += engine::Time::delta_time;
        if (use.action_timer < step->attach.time) {
            return false;
        }
    }
    return step->attach.point.Get() != nullptr;
}

void SC_Man::UseFunction(EnumUseFunction function)
{
    if (function != EnumUseFunction::Pickup_Anim) {
        return;
    }
    const TQ::ClassUse* current = GetUse();
    const engine::Object* owner = current != nullptr ? current->owner.Get() : nullptr;
    // The height difference chooses the pick-up animation: an object at 1.5 with the man at 0.5 is
    // 1.0 above him and counts as high, one at 1.2 is 0.7 above and counts as low. Without an
    // owner it is low.
    const bool high = owner != nullptr && owner->transform.Position().y - GetTransform().Position().y > kHighPickup;
    SetAnimCondition(high ? 1 : 0);
}

void SC_Man::ActivateToolCollider(bool value)
{
    if (value) {
        VoiceSwing();
    }
    // The collider belongs to the tool in the man's hands; with nothing carried, or something that
    // is not a tool, only the swing voice above is heard.
    const SC_Object_Pickup* carried = GetPickUp();
    const SC_Tool* tool = carried != nullptr ? carried->GetComponent<SC_Tool>() : nullptr;
    if (engine::Collider* hit = tool != nullptr ? tool->collider_hit.Get() : nullptr) {
        hit->SetEnabled(value);
    }
}

void SC_Man::PushObject(int value)
{
    const TQ::ClassUse* current = GetUse();
    engine::Object* owner = current != nullptr ? current->owner.Get() : nullptr;
    IPush* receiver = nullptr;
    if (owner != nullptr) {
        // The first component that implements IPush takes the push; further ones on the same
        // object are passed over.
        owner->ForEachComponent([&receiver](engine::Component* component) {
            if (receiver == nullptr) {
                receiver = dynamic_cast<IPush*>(component);
            }
        });
    }
    if (receiver == nullptr) {
        return;
    }
    // a random direction on the ground
    const engine::Vector2 d = engine::Random::InsideUnitCircle().Normalized();
    // value is the length of the push: with 5 and the direction (0.6, 0.8) the receiver gets (3,
    // 0, 4). The height stays 0.
    receiver->Push(engine::Vector3(d.x * static_cast<float>(value), 0.0f, d.y * static_cast<float>(value)));
}

// Takes the current use on to its next step rather than stopping it: the 0 lets UseObject keep the
// stored step index, and past the last step UseAction finishes the use. The record's CanUse is
// asked again on the way.
void SC_Man::EndCurrentUse()
{
    TQ::ClassUse* current = GetUse();
    if (current != nullptr) {
        UseObject(current, use.index, 0);
    }
}

void SC_Man::Use(TQ::ClassUse* target, int index, SC_Man* man, EnumUseState state)
{
    (void)state;
    if (target == nullptr || man == nullptr || !target->HasOption(index) ||
        target->options[static_cast<std::size_t>(index)].name != kOptionLooting) {
        return;
    }
    // Taken before anything moves, so that robbing an empty body is no crime. The theft counts
    // only for the player, and only if the dead man was neither a bandit nor wanted.
    const bool holds = money > 0 || !inventory.items->empty();
    if (man->player && holds && social_type != EnumUnitSocialType::Bandit && wanted->level == 0) {
        if (Game* hub = Game::Instance.Get()) {
            hub->wanted.Crime(ClassWanted::EnumCrimeType::Theft, this, man, GetTransform().Position(), true);
        }
    }
    if (man->player && money > 0) {
        ClassMoney::Add(money, false);
        money = 0;
    }
    // what the looter cannot hold stays on the body, which can be looted again; nothing is lost
    ClassInventory::Items kept;
    // Refused items are gathered in a new list and loaded afterwards, so the list being walked is
    // not changed during the loop.
    for (const ClassInventory::Item& item : *inventory.items) {
        if (man->inventory.Add(item, true, true) != ClassInventory::EnumCheck::Successfull) {
            kept.push_back(item);
        }
    }
    inventory.Load(std::make_shared<ClassInventory::Items>(std::move(kept)));
    if (inventory.items->empty()) {
        target->options[static_cast<std::size_t>(index)].activate = false;
    }
}

// the attach step of the frame

bool SC_Man::IsUseAttach() const
{
    // The record itself must have a point, even if the step brings its own; a step can also opt
    // out and leave the man where he stands.
    const TQ::ClassUse* current = GetUse();
    if (InVehicle() || current == nullptr || current->attach.point.Get() == nullptr || !use.attach) {
        return false;
    }
    const TQ::ClassUse::ClassAction* step = CurrentStep(current, use.index, use.action);
    return step != nullptr && !step->attach.dont_attach_root;
}

engine::Transform* SC_Man::GetUseAttachPoint() const
{
    const TQ::ClassUse* current = GetUse();
    return current != nullptr ? PointOf(current->attach.point) : nullptr;
}

void SC_Man::UpdateUseAttach()
{
    TQ::ClassUse* current = GetUse();
    const TQ::ClassUse::ClassAction* step = CurrentStep(current, use.index, use.action);
    if (step == nullptr) {
        return;
    }
    const TQ::ClassUse::ClassOption& option = current->options[static_cast<std::size_t>(use.index)];
    const bool step_point = IsUseActionAttach();
    // The nearest definition wins: the step's point once its delay has passed, then the option's,
    // then the record's.
    engine::Transform* point = step_point                             ? PointOf(step->attach.point)
                               : option.attach.point.Get() != nullptr ? PointOf(option.attach.point)
                                                                      : PointOf(current->attach.point);
    if (point == nullptr) {
        return;
    }
    const float speed = step->attach.point.Get() != nullptr ? step->attach.speed : current->attach.speed;
    // The vector selects the axes: at 1 the man follows the point on that axis, at 0 he keeps his
    // own coordinate and the axis adds nothing to the distance.
    const engine::Vector3 m = current->attach.vector;
    const engine::Vector3 p = point->Position();
    const engine::Vector3 here = GetTransform().Position();
    const engine::Vector3 d(p.x * m.x - here.x * m.x, p.y * m.y - here.y * m.y, p.z * m.z - here.z * m.z);
    engine::Quaternion target_rotation = point->Rotation();
    // With a distance to keep, the man turns to face the point, level with the ground; otherwise
    // he takes the point's own rotation. The length check avoids building a rotation from a zero
    // direction.
    if (current->attach.distance > 0.0f) {
        const engine::Vector3 look(d.x, 0.0f, d.z);
        if (look.Magnitude() > 1e-5f) {
            target_rotation = engine::Quaternion::LookRotation(look, engine::Vector3::up);
        }
    }
    const float length = d.Magnitude();
    const engine::Vector3 n = length > 1e-5f ? d / length : engine::Vector3::zero;
    const float r = step->attach.root_distance > 0.0f ? step->attach.root_distance : current->attach.distance;
    // Stops r short of the point along the line to it. With the man at x 2, the point at x 5, the
    // same z, vector (1, 0, 1) and r 1, d is (3, 0, 0), n is (1, 0, 0) and the target x is 4,
    // while y stays his own.
    const engine::Vector3 target(m.x > 0.0f ? p.x * m.x - n.x * r : here.x, m.y > 0.0f ? p.y * m.y - n.y * r : here.y,
                                 m.z > 0.0f ? p.z * m.z - n.z * r : here.z);
    use.attach_lerp_time -= engine::Time::delta_time;
    const float t = speed * engine::Time::delta_time * 5.0f;
    // He glides while the lerp time lasts and is then held exactly on the target. At speed 2 and a
    // frame of 0.02 s, t is 0.2, a fifth of the remaining way. The rotation keeps easing in either
    // case.
    const engine::Vector3 position =
        use.attach_lerp_time > 0.0f ? engine::Vector3::Lerp(here, target, std::clamp(t, 0.0f, 1.0f)) : target;
    const engine::Quaternion rotation =
        engine::Quaternion::Slerp(GetTransform().Rotation(), target_rotation, std::clamp(t, 0.0f, 1.0f));
    SetPosition(position, true);
    SetRotation(rotation, true);
    // Arrival takes the place of an animation end for such a step. It is tested last because
    // AnimFinished can end the use or play the next step, and the pointers taken above would no
    // longer describe the current one.
    if (step->action_condition == Condition::point_distance && step->attach.point.Get() != nullptr &&
        length < kPointDistance) {
        AnimFinished();
    }
}

void SC_Man::ResetUse(bool clear_player_slot)
{
    TQ::ClassUse* current = GetUse();
    use.use = nullptr;
    use.holder = nullptr;
    use.index = 0;
    use.action_index = 0;
    // -1 stands for no step played, and CurrentStep returns null for it.
    use.action = -1;
    use.attach = false;
    if (clear_player_slot) {
        if (Player* controller = PlayerOf(*this)) {
            controller->use_object.Reset();
        }
    }
    // The record is released after the man's own fields are cleared, so that whatever EndUse sets
    // off finds him without a use; current was saved at the top for this.
    if (current != nullptr) {
        current->EndUse();
    }
}

} // namespace TQ
