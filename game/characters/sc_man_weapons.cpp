// SC_Man: the arsenal: the weapons loaded at start, selection (best, by kind, cycling, the replicated one, a
// template's set), the fire requests and the per-frame firing, the attack's network copies, and the relays of the
// body's attack, draw and reload animation events to the current weapon.
#include "characters/sc_man.hpp"

#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

#include <algorithm>

#include "characters/characters_texts.hpp"
#include "characters/man_animator_ids.hpp"
#include "characters/sc_body.hpp"
#include "characters/sc_grenade.hpp"
#include "characters/sc_melee_weapon.hpp"
#include "characters/sc_ranged_weapon.hpp"
#include "core/audio.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/settings.hpp"
#include "core/sounds.hpp"
#include "engine/animation/animator.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "multiplayer/network.hpp"
#include "player_ui/player.hpp"

namespace TQ {

namespace {
// the catalogue weapons allowed online
constexpr int kNetworkWeapons[] = {0, 1, 2, 3, 4, 7};
// seconds without a fire request before the aim pose drops
constexpr float kFirePoseTimeout = 3.0f;
// range of the draw and knife sounds
constexpr int kWeaponSoundRange = 30;

// A null weapon is of no kind, so lists with expired references can be searched without a separate
// check.
template <class Kind> bool IsKind(const SC_Weapon* weapon)
{
    return dynamic_cast<const Kind*>(weapon) != nullptr;
}
} // namespace

bool SC_Man::IsAllowedNetworkWeapon(int index) const
{
    return std::find(std::begin(kNetworkWeapons), std::end(kNetworkWeapons), index) != std::end(kNetworkWeapons);
}

// Gives the man a catalogue weapon. One he already holds is not added twice: it is topped up if
// its add type is Replenish and otherwise left alone. A new one goes to the end of the list, which
// SelectWeapon_NET relies on to find it. Refusals are silent, so a caller that needs to know has
// to compare the list before and after.
void SC_Man::AddWeapon(int index, int count)
{
    if (Network::Activate && !IsAllowedNetworkWeapon(index)) {
        return;
    }
    for (const auto& held : weapon.weapons) {
        SC_Weapon* existing = held.Get();
        if (existing != nullptr && existing->index == index) {
            if (existing->add_type == SC_Weapon::EnumAddType::Replenish) {
                existing->Replenish(count);
            }
            return;
        }
    }
    SO_Object_Info* entry = Library::Get(LibraryCollection::Weapon, index);
    if (entry == nullptr) {
        return;
    }
    engine::Transform* parent = &GetTransform();
    // The weapon hangs on the body's weapon socket, or on the man himself if the body or the
    // socket is missing.
    if (const SC_Body* body_component = script_body.Get()) {
        if (engine::Object* socket = body_component->sockets.weapon.Get()) {
            parent = &socket->transform;
        }
    }
    const PrefabTemplate prefab = entry->GetPrefab(0);
    engine::Object* object = prefab != nullptr ? engine::Instantiate(*prefab, parent, false)
                                               : engine::Object::Create("Weapon_" + std::to_string(index), *parent);
    if (object == nullptr) {
        return;
    }
    Functions::SetParent(object->transform, parent);
    auto* added = object->GetComponent<SC_Weapon>();
    if (added == nullptr) {
        // an entry without a model (bare hands) is a plain weapon of its index, which does not slow the man
        added = object->AddComponent<SC_Weapon>();
        added->index = index;
        added->move_speed_max = EnumSpeed::Sprint;
    }
    // Load ties the weapon to its man and catalogue entry before Replenish gives it ammunition.
    added->Load(this, entry);
    added->Replenish(count);
    weapon.weapons.emplace_back(added);
}

void SC_Man::PreLoadWeapon()
{
    // the saved ammunition belongs to the saved weapon at the same place, wherever that weapon ends up in the list:
    // a weapon refused on the way (not in the catalogue, not allowed online) moves the later ones up, and a man
    // who is not the player's holds bare hands first
    for (std::size_t i = 0; i < weapon.preload_weapons.size(); ++i) {
        const int entry = weapon.preload_weapons[i];
        // Added with no ammunition, since the saved amount is set below. For example, saved
        // weapons 2, 9 and 4 with ammo 30, 5 and 12 online: 9 is refused and 4 moves up a place,
        // yet 4 still gets its 12, because it is found by index.
        AddWeapon(entry, 0);
        // The ammunition list may be shorter than the weapon list; the weapons beyond it get no
        // saved amount.
        if (i >= weapon.preload_ammo.size()) {
            continue;
        }
        for (const auto& held : weapon.weapons) {
            SC_Weapon* added = held.Get();
            if (added != nullptr && added->index == entry) {
                added->SetAmmo(weapon.preload_ammo[i]);
                break;
            }
        }
    }
}

// Takes a place in the man's list, not a catalogue index. During a reload the request is dropped,
// not postponed.
void SC_Man::SelectWeapon(int position)
{
    if (weapon.weapons.empty() || IsReload()) {
        return;
    }
    if (position < 0 || position >= static_cast<int>(weapon.weapons.size())) {
        return;
    }
    SC_Weapon* chosen = weapon.weapons[static_cast<std::size_t>(position)].Get();
    if (chosen == nullptr) {
        return;
    }
    // Both calls act on the current weapon, so they must come before it is replaced, or the old
    // one would stay active in his hands.
    ActivateWeapon(false);
    ReadyWeapon(false);
    weapon.current_weapon_index = position;
    weapon.current_weapon = chosen;
    chosen->Select();
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetInteger(ManAnimatorIds::kWeapon, static_cast<int>(chosen->anim));
        // Zero means the weapon has no draw animation of its own, and the animator keeps its
        // previous value.
        if (chosen->anim_draw > 0) {
            body_animator->SetInteger(ManAnimatorIds::kWeaponSelect, chosen->anim_draw);
        }
    }
}

void SC_Man::SelectWeaponType(EnumWeaponSelect request)
{
    // Before the weapons exist the request is only remembered in preload_select; once they do, a
    // new request clears it so that an old wish cannot come back.
    if (weapon.weapons.empty()) {
        weapon.preload_select = request;
        return;
    }
    weapon.preload_select = EnumWeaponSelect::None;
    switch (request) {
    case EnumWeaponSelect::Hide:
        SelectWeapon(0);
        break;
    case EnumWeaponSelect::Best:
        SelectBestWeapon();
        break;
    case EnumWeaponSelect::Ranged:
        SelectRangedWeapon();
        break;
    case EnumWeaponSelect::Melee:
        SelectMeleeWeapon();
        break;
    case EnumWeaponSelect::None:
        break;
    }
}

void SC_Man::UpdateWeapon()
{
    SC_Weapon* current = weapon.current_weapon.Get();
    // Runs only where this man is controlled; elsewhere his shots and reloads come through the
    // _Remote methods.
    if (!IsOwner() || current == nullptr) {
        return;
    }
    if (current->CheckReload()) {
        Reload();
    }
    // A wish to fire waits while a body action runs, and is taken up afterwards if it still
    // stands.
    if (weapon.fire && action == EnumAction::none) {
        UpdateFire();
    }
    if (weapon.fire_pose) {
        CheckFirePose();
    }
}

int SC_Man::GetCurrentWeaponGlobalIndex() const
{
    const SC_Weapon* current = weapon.current_weapon.Get();
    return current != nullptr ? current->index : 0;
}

bool SC_Man::IsReload() const
{
    const SC_Weapon* current = weapon.current_weapon.Get();
    return current != nullptr && current->reload;
}

// queries

SC_Weapon* SC_Man::GetWeapon(int index) const
{
    for (const auto& held : weapon.weapons) {
        SC_Weapon* carried = held.Get();
        if (carried != nullptr && carried->index == index) {
            return carried;
        }
    }
    return nullptr;
}

// Returns 0 when the weapon is not carried, which is also a valid place; use GetWeapon where the
// two must be told apart.
int SC_Man::GetWeaponIndex(int index) const
{
    for (std::size_t i = 0; i < weapon.weapons.size(); ++i) {
        const SC_Weapon* carried = weapon.weapons[i].Get();
        if (carried != nullptr && carried->index == index) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

SC_Weapon* SC_Man::FindWeapon(int index) const
{
    const SO_Object_Info* entry = Library::Get(LibraryCollection::Weapon, index);
    if (entry == nullptr) {
        return nullptr;
    }
    for (const auto& held : weapon.weapons) {
        SC_Weapon* carried = held.Get();
        // Compares the catalogue entry the weapon was loaded with, where GetWeapon compares the
        // weapon's own index.
        if (carried != nullptr && carried->info == entry) {
            return carried;
        }
    }
    return nullptr;
}

bool SC_Man::IsRangedWeapon() const
{
    return IsAnyWeapon() && IsKind<SC_Ranged_Weapon>(CurrentWeapon());
}

bool SC_Man::IsMeleeWeapon() const
{
    return IsAnyWeapon() && IsKind<SC_Melee_Weapon>(CurrentWeapon());
}

bool SC_Man::IsGrenadeWeapon() const
{
    return IsAnyWeapon() && IsKind<SC_Grenade>(CurrentWeapon());
}

engine::Vector3 SC_Man::GetShotPoint() const
{
    const engine::Object* point = controller.shot_point.Get();
    // Without a shot point, shots are taken to start from the man's position.
    return point != nullptr ? point->transform.Position() : GetTransform().Position();
}

// fire requests

void SC_Man::FirePose(bool fire, bool fire_pose, const engine::Vector3& point, bool can_fire)
{
    SC_Weapon* current = CurrentWeapon();
    // An inactive weapon, such as one not yet drawn, drops the whole request, including a pending
    // first shot.
    if (current == nullptr || !current->activate) {
        weapon.fire = false;
        weapon.fire_pose = false;
        weapon.first_shot = false;
        return;
    }
    // a press while the pose is still coming up stays pending until the pose is up
    if (fire && !weapon.fire_pose) {
        weapon.first_shot = true;
    }
    // Letting go of the pose cancels the pending shot. If instead the press lasts one frame and
    // the pose is held, first_shot keeps the wish alive in the following frames until StartFire
    // clears it.
    if (weapon.first_shot && !fire_pose) {
        weapon.first_shot = false;
    }
    const bool wish = weapon.first_shot || fire;
    if (wish) {
        // With can_fire the weapon decides whether the target may be shot at; without it the wish
        // is granted as it is.
        weapon.fire = can_fire ? current->CanFireTarget(point) : true;
    } else {
        weapon.fire = false;
    }
    weapon.fire_position = point;
    weapon.fire_pose = fire_pose;
    // Each request restarts the timer, so CheckFirePose drops the pose only after the requests
    // stop coming.
    weapon.fire_pose_timer = 0.0f;
}

// The form for a man steered by a brain: the pose is raised at once and no first shot is kept
// pending. He does not lower it here; FirePoseFalse or the timeout does.
void SC_Man::FirePose(const engine::Vector3& point, bool can_fire)
{
    SC_Weapon* current = CurrentWeapon();
    if (current == nullptr) {
        // a brain without a weapon asks for nothing
        return;
    }
    weapon.fire = can_fire ? current->CanFireTarget(point) : true;
    weapon.fire_position = point;
    weapon.fire_pose = true;
    weapon.fire_pose_timer = 0.0f;
}

void SC_Man::FirePoseFalse()
{
    weapon.fire = false;
    weapon.fire_pose = false;
    weapon.fire_pose_timer = 0.0f;
}

// Lowers the pose, and any wish to fire with it, once more than three seconds have passed without
// a request.
void SC_Man::CheckFirePose()
{
    weapon.fire_pose_timer += engine::Time::delta_time;
    if (weapon.fire_pose_timer > kFirePoseTimeout) {
        weapon.fire = false;
        weapon.fire_pose = false;
        weapon.fire_pose_timer = 0.0f;
    }
}

void SC_Man::UpdateFire()
{
    SC_Weapon* current = CurrentWeapon();
    if (current == nullptr) {
        return;
    }
    // The weapon is given the target point before it is asked whether it can fire.
    current->UpdateFire(weapon.fire_position);
    if (current->CanFire()) {
        StartFire();
    }
}

// Starts an attack here and, on the machine the man belongs to, sends it to the others. Copies run
// this same method through StartFire_Remote but are not his owner, so the message is not sent on
// again.
void SC_Man::StartFire()
{
    // The pending press is now served; left set, it would keep asking for shots while the pose is
    // held.
    weapon.first_shot = false;
    if (SC_Weapon* current = CurrentWeapon()) {
        current->StartFire();
    }
    if (IsMine()) {
        SendOthers(CharactersTexts::kStartFire);
    }
}

void SC_Man::Reload()
{
    if (SC_Weapon* current = CurrentWeapon()) {
        current->Reload();
    }
    if (IsMine()) {
        SendOthers(CharactersTexts::kReloadNet);
    }
}

void SC_Man::StartFire_Remote(const engine::NetMessageInfo& info)
{
    // A message is acted on only if it passes the owner check, so another client cannot make this
    // man fire.
    if (AcceptFromOwner(CharactersTexts::kStartFire, info)) {
        StartFire();
    }
}

void SC_Man::Reload_Remote(const engine::NetMessageInfo& info)
{
    if (AcceptFromOwner(CharactersTexts::kReloadNet, info)) {
        Reload();
    }
}

void SC_Man::FireAnim(int index)
{
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetBool(ManAnimatorIds::kFire, true);
        body_animator->SetInteger(ManAnimatorIds::kFireIndex, index);
    }
}

// Clears the wish once a shot has gone off, so the next shot needs a new request; for the player's
// man the player is told as well.
void SC_Man::WeaponFire()
{
    weapon.fire = false;
    if (player) {
        if (Player* controller_player = Player::Instance.Get()) {
            controller_player->PlayerShooting();
        }
    }
}

// animation-event relays

void SC_Man::Fire()
{
    if (SC_Weapon* current = CurrentWeapon()) {
        current->Fire();
    }
}

void SC_Man::EndFire()
{
    if (SC_Weapon* current = CurrentWeapon()) {
        current->EndFire();
    }
}

// Opens the hit window of a blow: the weapon's collider is on from here until EndKick. Without a
// current weapon nothing happens.
void SC_Man::StartKick()
{
    if (SC_Weapon* current = CurrentWeapon()) {
        ActivateWeaponCollider(true);
        current->FireEffect();
    }
}

void SC_Man::EndKick()
{
    ActivateWeaponCollider(false);
}

// The sound is played for both values, so putting the weapon away is heard as well.
void SC_Man::DrawWeapon(bool value)
{
    ActivateWeapon(value);
    if (const SC_Weapon* current = CurrentWeapon()) {
        Audio::PlayRandom(current->sound_draw, current->GetTransform().Position(), kWeaponSoundRange, 0.0f, 1.0f);
    }
}

void SC_Man::ActivateWeapon(bool value)
{
    if (SC_Weapon* current = CurrentWeapon()) {
        current->Activate(value);
    }
}

void SC_Man::ReadyWeapon(bool value)
{
    if (SC_Weapon* current = CurrentWeapon()) {
        current->Ready(value);
    }
}

void SC_Man::ActivateWeaponCollider(bool value)
{
    const SC_Weapon* current = CurrentWeapon();
    if (SC_Weapon_Object* model = current != nullptr ? current->weapon_object.Get() : nullptr) {
        model->ActivateCollider(value);
    }
}

void SC_Man::ActivateKnife(bool value)
{
    // The knife is expected at place 1, behind the weapon at place 0, so a shorter list has none.
    if (!IsOwner() || weapon.weapons.size() <= 1) {
        return;
    }
    if (SC_Weapon* knife = weapon.weapons[1].Get()) {
        knife->Activate(value);
    }
    const Sounds* sounds = Sounds::Instance();
    if (sounds != nullptr && !sounds->weapon.empty() && !sounds->weapon[0].arrays.empty()) {
        Audio::PlayRandom(sounds->weapon[0].arrays[0].clips, GetTransform().Position(), kWeaponSoundRange,
                          Audio::kDefaultDoppler, 0.0f);
    }
}

void SC_Man::ReloadFinished()
{
    if (SC_Weapon* current = CurrentWeapon()) {
        current->ReloadFinished();
    }
}

void SC_Man::ReloadSound()
{
    if (SC_Weapon* current = CurrentWeapon()) {
        current->ReloadSound();
    }
}

void SC_Man::CreateShell()
{
    // Shells are decoration and follow the graphics settings; the shot itself does not depend on
    // them.
    if (!Settings::GetCurrentGraphicsSettings().shells) {
        return;
    }
    if (auto* ranged = dynamic_cast<SC_Ranged_Weapon*>(CurrentWeapon())) {
        ranged->CreateShell();
    }
}

// selection

void SC_Man::SelectBestWeapon()
{
    if (weapon.weapons.size() < 2) {
        return;
    }
    // ties keep the earlier weapon
    int best = 0;
    const SC_Weapon* first = weapon.weapons[0].Get();
    float best_value = first != nullptr ? first->best_index : 0.0f;
    for (std::size_t i = 1; i < weapon.weapons.size(); ++i) {
        const SC_Weapon* carried = weapon.weapons[i].Get();
        // Strictly greater, so with values 0, 3, 5 and 5 place 2 is chosen and place 3 is not.
        if (carried != nullptr && carried->best_index > best_value) {
            best = static_cast<int>(i);
            best_value = carried->best_index;
        }
    }
    // Selecting the weapon already in hand would deactivate it and draw it again.
    if (best != weapon.current_weapon_index) {
        SelectWeapon(best);
    }
}

namespace {
// Starts at 1 because place 0 is the holstered state, and returns 0 when no weapon of the kind is
// found. The callers then select place 0, so asking for a kind he lacks puts his weapon away.
template <class Kind> int FirstOfKind(const std::vector<engine::Ref<SC_Weapon>>& weapons)
{
    for (std::size_t i = 1; i < weapons.size(); ++i) {
        if (IsKind<Kind>(weapons[i].Get())) {
            return static_cast<int>(i);
        }
    }
    return 0;
}
} // namespace

void SC_Man::SelectRangedWeapon()
{
    // A weapon of the right kind already in hand is kept, even if another one stands earlier in
    // the list.
    if (weapon.weapons.size() < 2 || IsRangedWeapon()) {
        return;
    }
    const int chosen = FirstOfKind<SC_Ranged_Weapon>(weapon.weapons);
    if (chosen != weapon.current_weapon_index) {
        SelectWeapon(chosen);
    }
}

void SC_Man::SelectMeleeWeapon()
{
    if (weapon.weapons.size() < 2 || IsMeleeWeapon()) {
        return;
    }
    const int chosen = FirstOfKind<SC_Melee_Weapon>(weapon.weapons);
    if (chosen != weapon.current_weapon_index) {
        SelectWeapon(chosen);
    }
}

void SC_Man::NextWeapon()
{
    if (weapon.weapons.empty() || IsReload()) {
        return;
    }
    const int last = static_cast<int>(weapon.weapons.size()) - 1;
    SelectWeapon(Functions::ValueLimitMax(weapon.current_weapon_index + 1, 0, last));
}

void SC_Man::PreviousWeapon()
{
    if (weapon.weapons.empty() || IsReload()) {
        return;
    }
    const int last = static_cast<int>(weapon.weapons.size()) - 1;
    SelectWeapon(Functions::ValueLimitMin(weapon.current_weapon_index - 1, 0, last));
}

// Takes the catalogue index sent over the network, not a place, since the lists of two machines
// may be ordered differently. Unlike SelectWeapon it does not refuse during a reload, so the copy
// follows its owner. A weapon missing here is added first.
void SC_Man::SelectWeapon_NET(int index)
{
    const SC_Weapon* current = CurrentWeapon();
    if (current != nullptr && current->index == index) {
        return;
    }
    int position = -1;
    for (std::size_t i = 0; i < weapon.weapons.size(); ++i) {
        const SC_Weapon* carried = weapon.weapons[i].Get();
        if (carried != nullptr && carried->index == index) {
            position = static_cast<int>(i);
            break;
        }
    }
    if (position < 0) {
        const std::size_t before = weapon.weapons.size();
        AddWeapon(index, 0);
        // AddWeapon returns nothing, so an unchanged list size is the sign that it was refused.
        if (weapon.weapons.size() == before) {
            // neither carried nor addable (not in the catalogue, not allowed online): the current one stays
            return;
        }
        // AddWeapon appends, so the new weapon is the last.
        position = static_cast<int>(weapon.weapons.size()) - 1;
    }
    SC_Weapon* chosen = weapon.weapons[static_cast<std::size_t>(position)].Get();
    if (chosen == nullptr) {
        return;
    }
    ActivateWeapon(false);
    weapon.current_weapon_index = position;
    weapon.current_weapon = chosen;
    chosen->Select();
    if (engine::Animator* body_animator = animator.Get()) {
        body_animator->SetInteger(ManAnimatorIds::kWeapon, static_cast<int>(chosen->anim));
        if (chosen->anim_draw > 0) {
            body_animator->SetInteger(ManAnimatorIds::kWeaponSelect, chosen->anim_draw);
        }
    }
}

// Replaces the man's arsenal with that of a template. The set's probability is rolled once for
// weapons and ammunition together; if the roll fails, or there is no set, he is left with no
// ammunition and at most the weapon at place 0.
template <class WeaponSet> void SC_Man::SetWeapons(const WeaponSet* set)
{
    const bool taken = set != nullptr && engine::Random::Range(0, 100) < set->probability;
    const std::vector<int> list = taken ? set->GetWeapon() : std::vector<int>();
    std::fill(weapon.ammo.begin(), weapon.ammo.end(), 0);
    if (taken) {
        // The two tables may differ in length; kinds beyond the shorter one are skipped.
        const std::size_t shared = std::min(set->ammo.size(), weapon.ammo.size());
        for (std::size_t kind = 0; kind < shared; ++kind) {
            weapon.AddAmmo(static_cast<int>(kind), set->ammo[kind]);
        }
    }
    if (weapon.weapons.empty()) {
        // not started yet: the list is added when he starts
        weapon.preload_weapons = list;
        return;
    }
    // Put away while the current weapon is still set, as both calls act on it.
    ActivateWeapon(false);
    ReadyWeapon(false);
    // Cleared before the weapons are destroyed. It also makes IsReload false, so a reload that was
    // running on a removed weapon cannot block SelectWeapon(0) below.
    weapon.current_weapon = nullptr;
    // Removes from the back down to place 0, which stays as the weapon to fall back on.
    while (weapon.weapons.size() > 1) {
        if (SC_Weapon* removed = weapon.weapons.back().Get()) {
            engine::Destroy(&removed->GetObject());
        }
        weapon.weapons.pop_back();
    }
    for (const int entry : list) {
        AddWeapon(entry, 0);
    }
    SelectWeapon(0);
}

// The template's body is in this source file, so each set type used elsewhere needs such a line
// here, or linking fails.
template void SC_Man::SetWeapons<Game::ClassCharacter::ClassWeapon>(const Game::ClassCharacter::ClassWeapon* set);

void SC_Man::AddAmmo(const ClassInventory::ClassItem& item)
{
    // The player's ammunition goes through the player object, which handles the item itself; the
    // code below is for other men.
    if (player) {
        if (Player* controller_player = Player::Instance.Get()) {
            controller_player->AddAmmo(item, true);
        }
        return;
    }
    const SO_Object_Info* entry = item.collection == LibraryCollection::Ammo ? item.Info() : nullptr;
    if (entry == nullptr || entry->parameters.empty()) {
        // an unknown kind adds nothing
        return;
    }
    // The first parameter of the catalogue entry is the amount one pick-up gives, and the item's
    // index is the ammunition kind.
    weapon.AddAmmo(item.index, entry->parameters[0]);
}

} // namespace TQ
