/*
 * Turns the HUD's touch calls into commands and switches its controls on and off. A handler checks
 * its block flag, if it has one, and then raises a signal, so nothing here acts on the game
 * itself. The same blocked_weapon flag also gates the showing functions, which keeps fire, reload
 * and the weapon panel hidden however often the button rules are applied. The black screen is
 * split in two: BlackScreen sets or releases the hold, and the per-frame update fades the image
 * out once it is released.
 */
#include "player_ui/sc_input.hpp"

#include <algorithm>

#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/sc_input_fps.hpp"

namespace TQ {

namespace {

// the black screen fades by this much alpha per second once released, and is gone below kBlackScreenGone
constexpr float kBlackScreenFade = 0.5f;
constexpr float kBlackScreenGone = 0.1f;

// A null component gives a null object, so a reference that was not set can be passed straight
// through without a check at each call.
engine::Object* ObjectOf(const engine::Component* component)
{
    return component != nullptr ? &component->GetObject() : nullptr;
}

} // namespace

// life cycle

void SC_Input::Awake()
{
    // Whichever HUD woke last is the current one.
    Instance = this;
    if (engine::Button* use = buttons.use.Get()) {
        Hud::SetActive(&use->GetObject(), false);
    }
    // The position is recorded before anything here moves the root, as the base that later shifts
    // can start from.
    if (engine::RectTransform* root = help_windows_root.Get()) {
        help_windows_position = root->AnchoredPosition();
    }
}

void SC_Input::OnDestroy()
{
    // Another HUD may have taken Instance in its own Awake before this one is destroyed; clearing
    // it without the test would drop the newer one.
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

void SC_Input::Update()
{
    UpdateBlackScreen();
    UpdateTestInfo();
}

void SC_Input::UpdateBlackScreen()
{
    // While black_screen is held the image stays opaque. Once released, alpha falls by 0.5 a
    // second: from 1.0 it passes 0.1 after about 1.8 seconds, and the image is then disabled,
    // which also ends the work done here on later frames.
    engine::Image* image = img_black_screen.Get();
    if (image == nullptr || !image->Enabled() || black_screen) {
        return;
    }
    const float step = kBlackScreenFade * engine::Time::delta_time;
    float& alpha = image->color.a;
    alpha = alpha - step > 0.0f ? alpha - step : 0.0f;
    if (alpha < kBlackScreenGone) {
        image->SetEnabled(false);
        black_screen = false;
    }
}

// touch handlers

void SC_Input::NextWeapon()
{
    if (!blocked_weapon) {
        Command(EnumCommand::NextWeapon);
    }
}

void SC_Input::WeaponMenu()
{
    if (!blocked_weapon) {
        Command(EnumCommand::OpenWindow, kWindowWeapon);
    }
}

void SC_Input::Reload()
{
    if (!blocked_weapon) {
        Command(EnumCommand::Reload);
    }
}

void SC_Input::Use()
{
    if (!blocked_use) {
        Command(EnumCommand::Use);
    }
}

// The option index is passed on unchecked; the listener has to deal with one that is out of range.
void SC_Input::Use(int index)
{
    if (!blocked_use) {
        Command(EnumCommand::UseIndex, index);
    }
}

// Neither block flag stops this handler or the ones after it; whether the action is possible is
// left to the listeners.
void SC_Input::Jump()
{
    Command(EnumCommand::Jump);
}

void SC_Input::Run()
{
    Command(EnumCommand::Run);
}

void SC_Input::Inventory()
{
    Command(EnumCommand::Inventory);
}

void SC_Input::VehicleSpeed()
{
    Command(EnumCommand::VehicleSpeed);
}

void SC_Input::Map()
{
    Command(EnumCommand::Map);
}

void SC_Input::CallHorse()
{
    Command(EnumCommand::CallHorse);
}

void SC_Input::HealHorse()
{
    Command(EnumCommand::HealHorse);
}

void SC_Input::NextCamera()
{
    Command(EnumCommand::NextCamera);
}

void SC_Input::Players()
{
    Command(EnumCommand::Players);
}

void SC_Input::UseOptions()
{
    Command(EnumCommand::UseOptions);
}

void SC_Input::OpenWindow(int window)
{
    Command(EnumCommand::OpenWindow, window);
}

// showing

void SC_Input::Activate(bool on)
{
    Hud::SetActive(&GetObject(), on);
}

void SC_Input::ActivateSwitch()
{
    GetObject().SetActive(!GetObject().ActiveSelf());
}

void SC_Input::SetInputAlpha(float alpha)
{
    if (engine::CanvasGroup* group = input_canvas_group.Get()) {
        group->alpha = alpha;
    }
}

void SC_Input::ActivateFpsCounter(bool on)
{
    engine::Object* counter = ObjectOf(fps_counter.Get());
    Hud::SetActive(counter, on);
    // The counting component is optional: an object without one is still shown or hidden.
    if (counter != nullptr) {
        if (SC_Input_Fps* fps = counter->GetComponent<SC_Input_Fps>()) {
            fps->draw_fps = on;
        }
    }
}

void SC_Input::HitTarget()
{
    engine::Object* cross = ObjectOf(hit_target_cross.Get());
    if (cross == nullptr) {
        return;
    }
    // a cross still fading from the previous hit starts its fade again
    if (cross->ActiveSelf()) {
        cross->SetActive(false);
    }
    cross->SetActive(true);
}

// The flag makes the weapon handlers ignore touches, and the three objects follow at once.
// Unblocking shows all three, even if the rules had hidden one before; the next ApplyButtonRules
// sets fire and reload again.
void SC_Input::BlockedWeapon(bool blocked)
{
    blocked_weapon = blocked;
    Hud::SetActive(ObjectOf(weapon.transform.Get()), !blocked);
    Hud::SetActive(ObjectOf(buttons.fire.Get()), !blocked);
    Hud::SetActive(ObjectOf(buttons.reload.Get()), !blocked);
}

void SC_Input::BlockedUse(bool blocked)
{
    blocked_use = blocked;
    Hud::SetActive(ObjectOf(buttons.use.Get()), !blocked);
}

// A request to show loses to the block: on = true with blocked_weapon set still hides the area.
void SC_Input::ActivateFire(bool on)
{
    Hud::SetActive(ObjectOf(buttons.fire.Get()), on && !blocked_weapon);
}

void SC_Input::ActivateReload(bool on)
{
    Hud::SetActive(ObjectOf(buttons.reload.Get()), on && !blocked_weapon);
}

void SC_Input::ActivateWeaponPanel(bool on)
{
    Hud::SetActive(ObjectOf(weapon.transform.Get()), on && !blocked_weapon);
}

void SC_Input::ApplyButtonRules(const SC_Input_Rules::ClassControls& shown)
{
    Hud::SetActive(ObjectOf(buttons.weapon.Get()), shown.weapon);
    // Fire and reload go through their gated functions; setting them directly like the others
    // would bring them back during a block.
    ActivateFire(shown.fire);
    ActivateReload(shown.reload);
    Hud::SetActive(ObjectOf(buttons.call_horse.Get()), shown.call_horse);
    Hud::SetActive(ObjectOf(buttons.heal_horse.Get()), shown.heal_horse);
    Hud::SetActive(ObjectOf(buttons.camera.Get()), shown.camera);
    Hud::SetActive(ObjectOf(buttons.inventory.Get()), shown.inventory);
}

// Releasing only clears the hold and leaves the image as it is, so the cover fades instead of
// vanishing.
void SC_Input::BlackScreen(bool on)
{
    black_screen = on;
    if (!on) {
        return;
    }
    if (engine::Image* image = img_black_screen.Get()) {
        // The last fade left alpha below 0.1, so it has to be set back to opaque each time.
        image->color.a = 1.0f;
        Hud::SetEnabled(image, true);
    }
}

} // namespace TQ
