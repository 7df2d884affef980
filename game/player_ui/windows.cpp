/*
 * Runs a world scene's windows as a small state machine around current_window, which the static
 * calls reach through Instance. An open request passes CanOpen and then Switch, which hides the
 * old window, shows or creates the new one and applies its table row to the back buttons, HUD,
 * pause, grey effect and frame cap. Going to None is also a switch: it raises on_windows_closed
 * and then clears the inventory lists, unless a subscriber has opened another window. Callers fill
 * the inventory context or window_data before opening, because a window reads them as it
 * activates. Warning strips run beside this on their own timer, counted down in Update.
 */
#include "player_ui/windows.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/scene_cleanup.hpp"
#include "core/settings.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_input.hpp"
#include "player_ui/sc_ui_warning.hpp"
#include "player_ui/sc_window.hpp"
#include "player_ui/windows_texts.hpp"

namespace TQ {

namespace {

// the frame time a warning counts while the game is paused (time scale 0)
constexpr float kPausedFrameTime = 0.016f;

std::string Replace(std::string text, std::string_view key, const std::string& value)
{
    // Only the first occurrence is replaced; a text without the key comes back unchanged.
    const auto at = text.find(key);
    if (at != std::string::npos) {
        text.replace(at, key.size(), value);
    }
    return text;
}

} // namespace

// the parameter block

Windows::ClassWindowData& Windows::ClassWindowData::Load(std::vector<int> values)
{
    // Replaces only this list: the other two keep what an earlier caller left in them. Returning
    // the block lets calls be chained to fill several lists.
    numbers = std::move(values);
    return *this;
}

Windows::ClassWindowData& Windows::ClassWindowData::Load(std::vector<std::string> values)
{
    texts = std::move(values);
    return *this;
}

Windows::ClassWindowData& Windows::ClassWindowData::Load(std::vector<bool> values)
{
    bools = std::move(values);
    return *this;
}

// life cycle

void Windows::Awake()
{
    Instance = this;
    // Sized by the enum and not by the table, so a short table still leaves a slot for each window
    // value. With 15 rows, for example, values 15 and 16 have slots, but CanOpen refuses them.
    windows_.assign(kWindowCount, engine::Ref<engine::Object>());
    if (static_cast<int>(data.windows.size()) < kWindowCount) {
        const engine::Scene* scene = GetObject().GetScene();
        std::string text = Replace(std::string(WindowsTexts::kShortTable), "{0}", scene ? scene->Name() : "");
        text = Replace(std::move(text), "{1}", std::to_string(data.windows.size()));
        engine::Log::Warning(Replace(std::move(text), "{2}", std::to_string(kWindowCount)));
    }
}

void Windows::OnDestroy()
{
    // Another manager may already have published itself; its Instance must not be cleared here.
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

void Windows::Update()
{
    if (warning_timer <= 0.0f) {
        return;
    }
    // warnings also expire while the game is paused
    warning_timer -= engine::Time::time_scale > 0.0f ? engine::Time::delta_time : kPausedFrameTime;
    // While paused each frame takes off 0.016, so a 3 second warning closes on about the 188th
    // paused frame, whatever the real frame rate.
    if (warning_timer < 0.0f) {
        CloseWarning();
    }
}

// windows

bool Windows::IsOpen()
{
    const Windows* windows = Get();
    return windows != nullptr && windows->current_window != EnumWindow::None;
}

void Windows::OpenWindow(EnumWindow window)
{
    // Goes through the int form so that both share the checks in CanOpen.
    OpenWindow(static_cast<int>(window));
}

void Windows::OpenWindow(int window)
{
    Windows* windows = Get();
    if (windows == nullptr || !windows->CanOpen(window)) {
        return;
    }
    windows->Switch(static_cast<EnumWindow>(window));
}

void Windows::Back()
{
    if (Get() == nullptr) {
        return;
    }
    // The window closes first, so subscribers of on_windows_closed have run before the record is
    // saved. The save also happens when no window was open.
    OpenWindow(EnumWindow::None);
    if (Game* game = Game::Instance.Get()) {
        game->SaveData();
    }
}

bool Windows::CanOpen(int window) const
{
    // Both limits are needed: kWindowCount bounds windows_, the table size bounds data.windows,
    // and the code below indexes both.
    if (window < 0 || window >= kWindowCount || window >= static_cast<int>(data.windows.size())) {
        engine::Log::Warning(std::string(WindowsTexts::kOutsideTable) + std::to_string(window));
        return false;
    }
    // a window that was never made needs a template; None has no window
    if (window != static_cast<int>(EnumWindow::None) && windows_[static_cast<std::size_t>(window)].Get() == nullptr &&
        data.windows[static_cast<std::size_t>(window)].window.empty()) {
        engine::Log::Warning(std::string(WindowsTexts::kNoTemplate) + std::to_string(window));
        return false;
    }
    return true;
}

const Windows::ClassWindow* Windows::Row(EnumWindow window) const
{
    // A negative value turns into a huge unsigned index, so the one comparison rejects it as well.
    const auto index = static_cast<std::size_t>(window);
    return index < data.windows.size() ? &data.windows[index] : nullptr;
}

engine::Object* Windows::GetWindowObject(EnumWindow window) const
{
    const auto index = static_cast<std::size_t>(window);
    return index < windows_.size() ? windows_[index].Get() : nullptr;
}

SC_Window* Windows::WindowOf(EnumWindow window) const
{
    engine::Object* object = GetWindowObject(window);
    return object != nullptr ? object->GetComponent<SC_Window>() : nullptr;
}

// Changes the current window and applies its row. Asking for the window already open does nothing,
// so its Activate does not run again.
void Windows::Switch(EnumWindow window)
{
    if (window == current_window) {
        return;
    }
    // ActivateCurrentWindow works on current_window, so the old window has to be hidden before the
    // value changes and the new one shown after.
    ActivateCurrentWindow(false);
    current_window = window;
    ActivateCurrentWindow(true);
    if (const ClassWindow* row = Row(window)) {
        ActivateWindowElements(*row);
        ActivateWindowSettings(*row);
    }
    if (window != EnumWindow::None) {
        SceneCleanup::UnloadUnusedAssetsIfRequested();
        return;
    }
    // current_window is already None here, so a subscriber may call OpenWindow; that runs a
    // complete nested Switch before this one continues.
    if (!on_windows_closed.Empty()) {
        on_windows_closed.Invoke();
    }
    // a subscriber opened another window: it keeps the inventory context
    if (current_window != EnumWindow::None) {
        SceneCleanup::UnloadUnusedAssetsIfRequested();
        return;
    }
    // The lists are borrowed pointers, so they are dropped once no window is left to show them.
    // Type, filter and price factor stay until the next load.
    ClearInventories();
}

void Windows::ActivateCurrentWindow(bool activate)
{
    engine::Object* object = GetWindowObject(current_window);
    if (!activate) {
        if (object != nullptr) {
            object->SetActive(false);
            if (SC_Window* window = object->GetComponent<SC_Window>()) {
                window->DeActivate();
            }
        }
        return;
    }
    if (object != nullptr) {
        object->SetActive(true);
    } else {
        CreateWindow(current_window);
    }
    // Looked up again because CreateWindow may just have filled the slot; this way Activate runs
    // on the first opening as well as on later ones.
    if (SC_Window* window = WindowOf(current_window)) {
        window->Activate();
    }
}

void Windows::CreateWindow(EnumWindow window)
{
    const ClassWindow* row = Row(window);
    // None normally ends here: its row has settings but no template, so no object is made.
    if (row == nullptr || row->window.empty()) {
        return;
    }
    const std::shared_ptr<const engine::Template> original = engine::Resources::LoadTemplate(row->window);
    if (original == nullptr) {
        engine::Log::Warning(std::string(WindowsTexts::kTemplateMissing) + row->window);
        return;
    }
    engine::RectTransform* parent = containers.windows.Get();
    engine::Object* object =
        engine::Instantiate(*original, parent != nullptr ? &parent->GetTransform() : nullptr, false);
    // The index is not checked here; it relies on CanOpen having accepted the window before
    // Switch.
    windows_[static_cast<std::size_t>(window)] = object;
}

void Windows::ActivateWindowElements(const ClassWindow& row)
{
    // All buttons are hidden first, so at most the row's own one stays visible. An index past the
    // list, or an empty entry such as the usual entry 0, shows none.
    for (const auto& button : window_elements.button_back) {
        if (engine::RectTransform* rect = button.Get()) {
            rect->GetObject().SetActive(false);
        }
    }
    const auto back = static_cast<std::size_t>(row.button_back);
    if (back < window_elements.button_back.size()) {
        if (engine::RectTransform* rect = window_elements.button_back[back].Get()) {
            rect->GetObject().SetActive(true);
        }
    }
    if (engine::RectTransform* blocker = window_elements.block_input.Get()) {
        blocker->GetObject().SetActive(row.block_input);
    }
}

void Windows::ActivateWindowSettings(const ClassWindow& row)
{
    Settings* options = Settings::Instance.Get();
    if (options != nullptr) {
        options->time_settings.Pause(row.pause);
        options->Windows_FPS = row.FPS;
    }
    if (SC_Input* hud = SC_Input::Instance.Get()) {
        hud->SetInputAlpha(row.input_alpha);
        // An alpha of 0.3 keeps the HUD active and dimmed, while exactly 0 deactivates it.
        hud->Activate(row.input_alpha != 0.0f);
    }
    // Current leaves the effect untouched; On and Off set it explicitly.
    if (row.black_white_effect != ClassWindow::EnumBWE::Current) {
        if (SC_Camera* rig = SC_Camera::Instance.Get()) {
            rig->ActivateBlackWhiteEffect(row.black_white_effect == ClassWindow::EnumBWE::On);
        }
    }
    if (options != nullptr) {
        // Applied last, once the row's pause state and Windows_FPS have been stored.
        options->SetCurrentFpsLimit();
    }
}

// Lets other code raise the signal without a switch; unlike Switch it leaves the inventory lists
// alone.
void Windows::ActivateWindowEvent()
{
    if (current_window == EnumWindow::None) {
        on_windows_closed.Invoke();
    }
}

// the inventory context

bool Windows::IsInventory(const ClassInventory* inventory)
{
    const Windows* windows = Get();
    if (windows == nullptr || inventory == nullptr) {
        // A null list is never a match, even if the context holds a null entry.
        return false;
    }
    return std::find(windows->inventories.begin(), windows->inventories.end(), inventory) !=
           windows->inventories.end();
}

void Windows::LoadInventory(EnumInventoryType type, ClassInventory* inventory, const ClassProductFilter* filter,
                            float price_factor)
{
    if (Windows* windows = Get()) {
        LoadInventorySettings(type, filter, price_factor);
        // Replaces the whole context with a single entry, so lists from an earlier load do not
        // linger.
        windows->inventories.assign(1, inventory);
    }
}

void Windows::LoadInventory(EnumInventoryType type, ClassInventory* inventory, float price_factor)
{
    LoadInventory(type, inventory, nullptr, price_factor);
}

void Windows::OpenInventory(EnumInventoryType type, ClassInventory* inventory, const ClassProductFilter* filter,
                            float price_factor)
{
    // The context must be in place before the window opens, since Switch activates the window
    // within the call.
    LoadInventory(type, inventory, filter, price_factor);
    OpenWindow(EnumWindow::Inventory);
}

void Windows::OpenInventory(EnumInventoryType type, ClassInventory* inventory, float price_factor)
{
    OpenInventory(type, inventory, nullptr, price_factor);
}

void Windows::OpenInventory(EnumInventoryType type, const std::vector<ClassInventory*>& lists,
                            const ClassProductFilter* filter, float price_factor)
{
    if (Windows* windows = Get()) {
        LoadInventorySettings(type, filter, price_factor);
        // Copies the pointers, not the inventories: the caller's vector may go away, but the lists
        // themselves must outlive their use here.
        windows->inventories = lists;
    }
    OpenWindow(EnumWindow::Inventory);
}

void Windows::OpenInventory(EnumInventoryType type, const std::vector<ClassInventory*>& lists)
{
    OpenInventory(type, lists, nullptr, 1.0f);
}

void Windows::LoadInventorySettings(EnumInventoryType type, const ClassProductFilter* filter, float price_factor)
{
    if (Windows* windows = Get()) {
        windows->inventory_type = type;
        windows->inventory_price_factor = price_factor;
        // Reset first, so a null filter removes the one left by the previous context. A given
        // filter is stored by value, so the caller need not keep it.
        windows->inventory_filter.reset();
        if (filter != nullptr) {
            windows->inventory_filter = *filter;
        }
    }
}

bool Windows::FilterAdmits(const ClassInventory::ClassItem& item)
{
    const Windows* windows = Get();
    // Without a manager the item is admitted too, just as without a filter.
    return windows == nullptr || !windows->inventory_filter.has_value() || windows->inventory_filter->Check(item);
}

void Windows::ClearInventories()
{
    if (Windows* windows = Get()) {
        windows->inventories.clear();
    }
}

std::string Windows::FirstLetterColorText(const std::string& text)
{
    const Windows* windows = Get();
    // Falls back to white when the scene has no manager.
    return Functions::ColorFirstLetter(text, windows != nullptr ? windows->settings.color_first_letter
                                                                : engine::Color(1, 1, 1, 1));
}

// warnings

void Windows::ShowWarning(int index, const std::string& text)
{
    // The old strip is hidden before the new one is shown; in the other order, repeating a warning
    // on the same strip would leave it hidden.
    if (SC_UI_Warning* shown = Hud::At(warnings, current_warning)) {
        shown->Activate(false);
    }
    current_warning = index;
    if (SC_UI_Warning* strip = Hud::At(warnings, index)) {
        strip->Activate(true);
        strip->SetText(text);
    }
}

void Windows::OpenWarning(int index, const std::string& text)
{
    ShowWarning(index, text);
    // Each call restarts the full time, so a second warning after 2 of 3 seconds shows for another
    // 3.
    warning_timer = warning_time;
}

void Windows::CloseWarning()
{
    ShowWarning(0, "");
    warning_timer = 0.0f;
}

} // namespace TQ
