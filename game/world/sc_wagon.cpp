/*
 * Moves a wagon by way of the horses hitched to it. Each frame the vehicle's input is copied to
 * the living horses, those beside the leading horse are turned to its heading, and horses or
 * wheels whose joints are gone are let go. Too much roll makes the wagon fall, which releases the
 * horses and throws the seated men. Released horses leave their slots, and the health, stamina and
 * CanMove queries read only the slots.
 */
#include "world/sc_wagon.hpp"

#include <cmath>

#include "characters/i_viewport.hpp"
#include "characters/sc_ragdoll.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody.hpp"

namespace TQ {

bool SC_Wagon::ClassHorse::JointGone() const
{
    // A joint that was never set or has been destroyed counts as gone, just like a broken one.
    const engine::Joint* link = joint.Get();
    return link == nullptr || link->IsBroken();
}

void SC_Wagon::ClassHorse::Disconnect()
{
    if (engine::Joint* link = joint.Get()) {
        engine::Destroy(link);
    }
    joint = nullptr;
    SC_Horse* animal = horse.Get();
    if (animal == nullptr) {
        return;
    }
    if (SC_Harness* harness = HarnessOf(*animal)) {
        harness->Disconnect();
    }
    // The horse keeps the last input copied to it, so without the reset it would go on obeying the
    // wagon after its release.
    animal->move.ResetInput();
    Game::AddGarbage(&animal->GetObject(), kGarbageDistance);
    // Cleared last, since the steps above need the horse; from here on the loops over the slots
    // pass this one by.
    horse = nullptr;
}

SC_Harness* SC_Wagon::HarnessOf(const SC_Horse& horse)
{
    if (SC_Harness* harness = horse.harness.Get()) {
        return harness;
    }
    return horse.GetComponent<SC_Harness>();
}

void SC_Wagon::Start()
{
    SC_Vehicle::Start();
    for (ClassHorse& slot : horses) {
        SC_Horse* horse = slot.horse.Get();
        if (horse == nullptr) {
            continue;
        }
        if (!viewport) {
            // The horses stop being children of the wagon here, which is why Destroy has to remove
            // them one by one.
            horse->GetTransform().SetParent(nullptr, true);
        }
        if (SC_Harness* harness = HarnessOf(*horse)) {
            for (const SC_Harness::ClassPoint& point : slot.harness_points) {
                harness->JoinPoint(point);
            }
            harness->JoinReinLeft(rein_point_l.Get());
            harness->JoinReinRight(rein_point_r.Get());
        }
    }
}

void SC_Wagon::OnUpdateVehicle()
{
    if (dead) {
        return;
    }
    SC_Vehicle::OnUpdateVehicle();
    UpdateHorses();
    UpdateWheels();
    UpdateUrge();
    // the roll is read back from a rotation: a hair over the limit is still the limit
    const float roll = Functions::AngleSingle180Abs(GetTransform().LocalEulerAngles().z);
    if (!fall && roll > static_cast<float>(fall_angle) + kRollTolerance) {
        Fall();
    }
    sounds.sound_move.Play(std::fabs(velocity_local.z));
}

void SC_Wagon::UpdateHorses()
{
    for (ClassHorse& slot : horses) {
        SC_Horse* horse = slot.horse.Get();
        // A dead horse is passed over before its joint is looked at, so it gets no input and is
        // not let go here.
        if (horse == nullptr || horse->dead) {
            continue;
        }
        if (slot.JointGone()) {
            // The lead is given up before the release. Otherwise a released horse that still lives
            // would remain the leader, and the others would keep turning to its heading.
            if (current_horse.Get() == horse) {
                current_horse = nullptr;
            }
            slot.Disconnect();
            // one horse let go a frame
            return;
        }
        horse->move.SetInput(move.input);
        const SC_Horse* leader = current_horse.Get();
        if (leader == nullptr || leader->dead) {
            current_horse = horse;
        } else if (leader != horse) {
            if (engine::Rigidbody* body = horse->GetComponent<engine::Rigidbody>()) {
                const engine::Vector3 own = body->Rotation().EulerAngles();
                const float heading = leader->GetTransform().EulerAngles().y;
                // Only the yaw is taken from the leader; pitch and roll stay the horse's own, so
                // it can follow the ground. The factor is a share of what remains: at a frame of
                // 0.02 seconds it is 0.1, so a horse 30 degrees off turns about 3 degrees.
                const engine::Quaternion toward = engine::Quaternion::Euler(own.x, heading, own.z);
                body->MoveRotation(
                    engine::Quaternion::Slerp(body->Rotation(), toward, engine::Time::delta_time * 5.0f));
            }
        }
    }
}

void SC_Wagon::UpdateWheels()
{
    for (ClassWheel& wheel : wheels) {
        engine::Object* object = wheel.wheel.Get();
        // The Broken mark keeps a lost wheel from being detached and registered again each frame.
        if (object == nullptr || wheel.condition == ClassWheel::EnumCondition::Broken) {
            continue;
        }
        const engine::Joint* link = wheel.joint.Get();
        if (link != nullptr && !link->IsBroken()) {
            continue;
        }
        wheel.condition = ClassWheel::EnumCondition::Broken;
        // The wheel is detached before it is registered, because the sweep forgets an object whose
        // parent changes afterwards.
        object->transform.SetParent(nullptr, true);
        Game::AddGarbage(object, kGarbageDistance);
    }
}

void SC_Wagon::UpdateUrge()
{
    SC_Man* driver = GetDriver();
    if (driver == nullptr || !CanMove()) {
        return;
    }
    // The timer runs on below zero while nobody pushes, so the first push after a pause urges the
    // horses at once. An axis of 0.5 at speed 1.5 counts as pushing, at speed 3 it does not;
    // accelerate urges at either speed.
    timer_horse_urge -= engine::Time::delta_time;
    const ClassInput& input = *move.input;
    const bool pushing = input.axis.z > 0.2f && velocity_local.z < 2.0f;
    if ((pushing || input.accelerate) && timer_horse_urge <= 0.0f) {
        timer_horse_urge = kUrgeInterval;
        driver->HorseUrge();
    }
}

void SC_Wagon::SetDriveablePlace(SC_Man* man)
{
    SC_Vehicle::SetDriveablePlace(man);
    // A null man means the seat was emptied. The base call returns early for him, but the reins
    // still have to go back from the hands to the wagon's own points.
    engine::Transform* hand_l = man != nullptr ? man->Reins_L() : nullptr;
    engine::Transform* hand_r = man != nullptr ? man->Reins_R() : nullptr;
    // a driver without rein bones leaves the reins on the wagon
    engine::Object* left = hand_l != nullptr ? &hand_l->GetObject() : rein_point_l.Get();
    engine::Object* right = hand_r != nullptr ? &hand_r->GetObject() : rein_point_r.Get();
    for (const ClassHorse& slot : horses) {
        const SC_Horse* horse = slot.horse.Get();
        SC_Harness* harness = horse != nullptr ? HarnessOf(*horse) : nullptr;
        if (harness != nullptr) {
            harness->JoinReinLeft(left);
            harness->JoinReinRight(right);
        }
    }
}

void SC_Wagon::Fall()
{
    if (fall) {
        return;
    }
    SC_Vehicle::Fall();
    fall = true;
    for (ClassHorse& slot : horses) {
        if (slot.horse.Get() != nullptr) {
            // Afterwards no slot holds a horse, so CanMove turns false and the health and stamina
            // sums fall to 0.
            slot.Disconnect();
        }
    }
    const engine::Rigidbody* body = rigid_body.Get();
    // The men are thrown the way the wagon was moving: a velocity of 3 along one axis gives a push
    // of 30 along it, and a wagon at rest gives none.
    const engine::Vector3 push = (body != nullptr ? body->Velocity() : engine::Vector3::zero) * 10.0f;
    for (ClassPlace& seat : places) {
        if (SC_Man* man = seat.man.Get()) {
            man->RagDollForce(push, true, SC_Ragdoll::ClassBone::EnumMask::Upper_Body);
        }
    }
}

void SC_Wagon::Destroy()
{
    for (ClassHorse& slot : horses) {
        if (SC_Horse* horse = slot.horse.Get()) {
            horse->Destroy();
        }
    }
    SC_Vehicle::Destroy();
}

void SC_Wagon::Viewport()
{
    SC_Vehicle::Viewport();
    for (ClassHorse& slot : horses) {
        SC_Horse* horse = slot.horse.Get();
        if (horse == nullptr) {
            continue;
        }
        // The cast goes sideways from the unit base to the preview interface. A horse that does
        // not implement it gives null and is only attached to the wagon.
        if (auto* preview = dynamic_cast<IViewport*>(static_cast<SC_Unit*>(horse))) {
            preview->Viewport();
        }
        horse->GetTransform().SetParent(&GetTransform(), true);
    }
}

int SC_Wagon::GetHealth() const
{
    int sum = 0;
    for (const ClassHorse& slot : horses) {
        if (const SC_Horse* horse = slot.horse.Get()) {
            // A dead horse adds 0 here but still counts in GetHealthMax: with two horses of
            // maximum 100, one dead and one at 60, the wagon shows 60 of 200.
            sum += horse->dead ? 0 : horse->health;
        }
    }
    return sum;
}

int SC_Wagon::GetHealthMax() const
{
    int sum = 0;
    for (const ClassHorse& slot : horses) {
        if (const SC_Horse* horse = slot.horse.Get()) {
            sum += horse->health_max;
        }
    }
    return sum;
}

int SC_Wagon::GetStamina() const
{
    int sum = 0;
    for (const ClassHorse& slot : horses) {
        if (const SC_Horse* horse = slot.horse.Get()) {
            // Each value is cut to a whole number before adding, so two horses at 49.9 give 98,
            // not 99.
            sum += static_cast<int>(horse->stamina.value);
        }
    }
    return sum;
}

int SC_Wagon::GetStaminaMax() const
{
    int sum = 0;
    for (const ClassHorse& slot : horses) {
        if (const SC_Horse* horse = slot.horse.Get()) {
            sum += horse->stamina.max;
        }
    }
    return sum;
}

bool SC_Wagon::CanMove() const
{
    for (const ClassHorse& slot : horses) {
        // One slot that still holds a horse is enough; UpdateUrge relies on this to leave the
        // driver alone once all are released.
        if (slot.horse.Get() != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace TQ
