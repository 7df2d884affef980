// Player: how the men around the player's man react to him (threats from his enemies, a bump, greetings), to his
// shots and throws, and the dialog box of a man standing next to him.
#include <memory>

#include "core/game.hpp"
#include "engine/core/object.hpp"
#include "player_ui/class_dialog.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/player.hpp"

namespace TQ {

namespace {

using Kind = SC_Man::EnumInteraction;

// an enemy threatens within this distance
constexpr float kThreatDistance = 30.0f;
// the player's man bumps into a man closer than this on foot while running, or while driving faster than
// kBumpDriveSpeed closer than kBumpDriveDistance
constexpr float kBumpFootDistance = 1.0f;
constexpr float kBumpDriveDistance = 3.0f;
constexpr float kBumpDriveSpeed = 3.0f;
constexpr float kBumpArgument = 4.0f;
// greetings closer than this
constexpr float kGreetDistance = 3.0f;
constexpr float kGreetArgument = 4.0f;
// men closer than this react to a shot or throw (the argument is the radius plus 1)
constexpr float kShotDistance = 20.0f;
constexpr float kShotArgument = kShotDistance + 1.0f;
// a dialog shows while its speaker stands this close
constexpr float kDialogDistance = 2.0f;

bool Living(const SC_Man* man)
{
    return man != nullptr && man->IsAlive();
}

float DistanceBetween(const SC_Man& a, const SC_Man& b)
{
    return engine::Vector3::Distance(a.GetTransform().Position(), b.GetTransform().Position());
}

const std::vector<engine::Ref<SC_Man>>* RegisteredMen()
{
    const Game* game = Game::Instance.Get();
    return game != nullptr ? &game->mans : nullptr;
}

// the dialog box of the HUD, or null
engine::Object* DialogBox(const SC_Input* hud)
{
    return hud != nullptr ? hud->dialog.Get() : nullptr;
}

} // namespace

void Player::UpdateReactions()
{
    SC_Man* man = player.Get();
    const auto* men = RegisteredMen();
    if (!Living(man) || men == nullptr) {
        return;
    }
    const bool running_on_foot = man->IsRunning(0) && !man->InVehicle();
    const bool driving_fast = man->IsVehicleDrive(kBumpDriveSpeed);
    // a reaction may change the hub's list (a man that dies of it unregisters): walk a copy
    const std::vector<engine::Ref<SC_Man>> snapshot = *men;
    for (const engine::Ref<SC_Man>& ref : snapshot) {
        SC_Man* other = ref.Get();
        if (other == nullptr || other == man || !other->IsAlive()) {
            continue;
        }
        const float distance = DistanceBetween(*man, *other);
        const bool enemy = other->enemy.Get() == man || other->enemy_target.Get() == man;
        if (enemy && distance < kThreatDistance) {
            other->Interaction(other->HaveAnyWeapon() ? Kind::Threats : Kind::Taking_Damage, man, kThreatDistance);
        } else if (!other->InVehicle() && ((running_on_foot && distance < kBumpFootDistance) ||
                                           (driving_fast && distance < kBumpDriveDistance))) {
            other->Interaction(Kind::Hit, man, kBumpArgument);
        } else if (distance < kGreetDistance) {
            other->Interaction(Kind::Hellow, man, kGreetArgument);
            other->Interaction(Kind::Service, man, kGreetArgument);
            other->Interaction(Kind::Task, man, kGreetArgument);
        }
    }
}

void Player::PlayerShooting()
{
    SC_Man* man = player.Get();
    const auto* men = RegisteredMen();
    if (man == nullptr || men == nullptr) {
        return;
    }
    const Kind kind = man->IsGrenadeWeapon() ? Kind::Grenade : Kind::Bad_Action;
    const std::vector<engine::Ref<SC_Man>> snapshot = *men;
    for (const engine::Ref<SC_Man>& ref : snapshot) {
        SC_Man* other = ref.Get();
        if (other != nullptr && other != man && other->IsAlive() && DistanceBetween(*man, *other) < kShotDistance) {
            other->Interaction(kind, man, kShotArgument);
        }
    }
}

void Player::UpdateDialogs()
{
    SC_Man* man = player.Get();
    if (dialog == nullptr) {
        const auto* men = RegisteredMen();
        if (!Living(man) || men == nullptr) {
            return;
        }
        for (const engine::Ref<SC_Man>& ref : *men) {
            SC_Man* other = ref.Get();
            if (other == nullptr || other == man || !other->IsAlive() || other->HavePlayerEnemy() ||
                other->dialog == nullptr || other->dialog->hide || DistanceBetween(*man, *other) > kDialogDistance) {
                continue;
            }
            ActivateDialog(other->dialog);
            if (dialog != nullptr) {
                break;
            }
        }
        return;
    }
    const SC_Man* speaker = dialog->character.Get();
    const bool stays = Living(man) && Living(speaker) && !speaker->HavePlayerEnemy() &&
                       DistanceBetween(*man, *speaker) <= kDialogDistance && !dialog->hide && speaker->dialog == dialog;
    if (!stays) {
        DeactivateDialog();
    }
}

void Player::ActivateDialog(const std::shared_ptr<ClassDialog>& value)
{
    if (dialog != nullptr || value == nullptr) {
        return;
    }
    dialog = value;
    if (engine::Object* box = DialogBox(script_input.Get())) {
        if (DialogUI* ui = box->GetComponent<DialogUI>()) {
            ui->Load(value);
        }
        Hud::SetActive(box, true);
    }
}

void Player::DeactivateDialog()
{
    if (dialog == nullptr) {
        return;
    }
    dialog = nullptr;
    Hud::SetActive(DialogBox(script_input.Get()), false);
}

} // namespace TQ
