#pragma once
// SC_Input: the touch HUD of a world scene. It holds every on-screen control and display, passes its buttons'
// touch handlers on as commands (the player controller and the window manager listen), shows one numbered help
// window at a time, covers the screen black during spawns, blocks the weapon controls in jail and shows the hit
// cross. The player controller fills its bars, labels and buttons every frame. Per scene; nothing is saved.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/signal.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "player_ui/sc_input_base_element.hpp"
#include "player_ui/sc_input_button.hpp"
#include "player_ui/sc_input_direction_arrow.hpp"
#include "player_ui/sc_input_help_tip.hpp"
#include "player_ui/sc_input_info_events.hpp"
#include "player_ui/sc_input_joystick.hpp"
#include "player_ui/sc_input_rules.hpp"
#include "player_ui/sc_input_toggle.hpp"
#include "player_ui/sc_input_view_area.hpp"
#include "player_ui/sc_ui_base_element.hpp"
#include "player_ui/sc_ui_progress_bar.hpp"

namespace TQ {

class SC_Input : public engine::Component
{
    KV_COMPONENT(SC_Input, engine::Component)
    KV_METHODS(KV_METHOD(NextWeapon), KV_METHOD(WeaponMenu), KV_METHOD(Reload), KV_METHOD_AS(Use, void()),
               KV_METHOD_AS(Use, void(int)), KV_METHOD(Jump), KV_METHOD(Run), KV_METHOD(Inventory),
               KV_METHOD(VehicleSpeed), KV_METHOD(Map), KV_METHOD(CallHorse), KV_METHOD(HealHorse),
               KV_METHOD(NextCamera), KV_METHOD(Players), KV_METHOD(UseOptions), KV_METHOD(OpenWindow),
               KV_METHOD(TestFunction), KV_METHOD(Activate), KV_METHOD(ActivateSwitch), KV_METHOD(CloseWindowHelp),
               KV_METHOD_AS(OpenWindowHelp, void(int)))

public:
    // the weapon panel
    class ClassWeapon
    {
    public:
        engine::Ref<engine::RectTransform> transform;
        // the weapon's catalogue icon
        engine::Ref<engine::Image> image;
        engine::Ref<engine::Text> ammo;

        KV_FIELDS(ClassWeapon, transform, image, ammo)
    };

    // the controls
    class ClassButtons
    {
    public:
        // the fire area, also a look area: held is the fire request
        engine::Ref<SC_Input_View_Area> fire;
        engine::Ref<SC_Input_Toggle> zoom;
        engine::Ref<SC_Input_Button> camera;
        engine::Ref<SC_Input_Button> weapon;
        engine::Ref<SC_Input_Button> run;
        engine::Ref<SC_Input_Button> vehicle_speed;
        engine::Ref<SC_Input_Button> reload;
        engine::Ref<SC_Input_Button> call_horse;
        engine::Ref<SC_Input_Button> heal_horse;
        engine::Ref<SC_Input_Button> inventory;
        engine::Ref<SC_Input_Button> chat;
        engine::Ref<SC_Input_Button> players;
        // a plain UI button with its image
        engine::Ref<engine::Button> use;
        engine::Ref<engine::Image> use_image;

        KV_FIELDS(ClassButtons, fire, zoom, camera, weapon, run, vehicle_speed, reload, call_horse, heal_horse,
                  inventory, chat, players, use, use_image)
    };

    // the one-time hints on the HUD's buttons
    class ClassHelpTip
    {
    public:
        // the hint on the use button, armed while the use target offers more than one option
        engine::Ref<SC_Input_Help_Tip> use;

        KV_FIELDS(ClassHelpTip, use)
    };

    // one entry of the test panel
    class ClassTestFunction
    {
    public:
        bool activate = false;
        std::vector<engine::Ref<engine::Object>> objects;
    };

    // what the touch handlers ask for; the player controller and the window manager carry them out
    enum class EnumCommand : int
    {
        NextWeapon,
        Reload,
        Use,
        // with an option index
        UseIndex,
        Jump,
        Run,
        Inventory,
        VehicleSpeed,
        Map,
        CallHorse,
        HealHorse,
        NextCamera,
        Players,
        // opens window Use when the current use target has an object
        UseOptions,
        // with a window number
        OpenWindow,
    };

    // window numbers the HUD opens
    static constexpr int kWindowWeapon = 3;
    // help windows in use: mission hints, the jail timer, the job display
    static constexpr int kHelpMission = 1;
    static constexpr int kHelpJail = 2;
    static constexpr int kHelpJob = 3;
    static constexpr int kTestFunctionCount = 10;

    // the HUD of the current scene
    static inline engine::Ref<SC_Input> Instance;

    // colors[0] tints a stat bar while a boost is active
    std::vector<engine::Color> colors;
    // the HUD root
    engine::Ref<engine::RectTransform> input;
    // alpha of the whole HUD
    engine::Ref<engine::CanvasGroup> input_canvas_group;
    // shown while a player man exists
    engine::Ref<engine::RectTransform> input_player;
    // controls on foot
    engine::Ref<engine::RectTransform> input_man;
    // controls in a vehicle
    engine::Ref<engine::RectTransform> input_vehicle;
    engine::Ref<engine::RectTransform> hit_target_cross;
    engine::Ref<engine::RectTransform> fps_counter;
    engine::Ref<engine::Text> money;
    // the title of the current use option
    engine::Ref<engine::Text> use_info;
    // texts 0 name and 1 title, image 0 the time fill
    engine::Ref<SC_UI_Base_Element> label_wanted;
    engine::Ref<SC_Input_View_Area> view_area;
    engine::Ref<SC_Input_Joystick> joystick;
    // the notification queue
    engine::Ref<SC_Input_Info_Events> info_events;
    // the dialog box (its object)
    engine::Ref<engine::Object> dialog;
    // the screen-edge arrow missions point with
    engine::Ref<SC_Input_Direction_Arrows> direction_arrows;
    ClassWeapon weapon;
    ClassButtons buttons;
    ClassHelpTip help_tips;
    // by index; index 0 means none
    std::vector<engine::Ref<SC_Input_Base_Element>> help_windows;
    engine::Ref<engine::RectTransform> help_windows_root;
    // extra gap below the wanted label
    float help_windows_wanted_spacing = 5;
    engine::Ref<SC_UI_Progress_Bar> bar_speed_man;
    engine::Ref<SC_UI_Progress_Bar> bar_speed_vehicle;
    engine::Ref<SC_UI_Progress_Bar> stat_health;
    engine::Ref<SC_UI_Progress_Bar> stat_stamina;
    engine::Ref<SC_UI_Progress_Bar> stat_horse_health;
    engine::Ref<SC_UI_Progress_Bar> stat_horse_stamina;
    engine::Ref<engine::Image> img_black_screen;
    // a readout of graphics settings, shown only when its object is active
    engine::Ref<engine::Text> test_info;
    // the weapon, resp. use, handlers are ignored
    bool blocked_weapon = false;
    bool blocked_use = false;
    // the black screen is held
    bool black_screen = false;
    // the shown help window, 0 none
    int help_window_index = 0;
    // the root's anchored position at creation
    engine::Vector2 help_windows_position;
    bool help_windows_below_wanted = false;
    // created on first use
    std::vector<ClassTestFunction> test_functions;

    // the handlers' commands, with their argument (option index or window number, else 0)
    engine::Signal<EnumCommand, int> commands;

    // touch handlers
    void NextWeapon();
    void WeaponMenu();
    void Reload();
    void Use();
    void Use(int index);
    void Jump();
    void Run();
    void Inventory();
    void VehicleSpeed();
    void Map();
    void CallHorse();
    void HealHorse();
    void NextCamera();
    void Players();
    void UseOptions();
    void OpenWindow(int window);
    // the development test panel
    void TestFunction(int index);

    // showing
    void Activate(bool on);
    void ActivateSwitch();
    void SetInputAlpha(float alpha);
    // shows or hides the frame counter; it counts only while shown
    void ActivateFpsCounter(bool on);
    // shows the hit cross, restarting its fade when it is still shown
    void HitTarget();
    void BlockedWeapon(bool blocked);
    void BlockedUse(bool blocked);
    void BlackScreen(bool on);
    // the button rules of the player controller go through these, so that a blocked weapon keeps its controls
    // hidden
    void ActivateFire(bool on);
    void ActivateReload(bool on);
    void ActivateWeaponPanel(bool on);
    // shows each control of the button rules, touching only those whose state differs
    void ApplyButtonRules(const SC_Input_Rules::ClassControls& shown);

    // help windows; an index outside the table does nothing (one warning per index)
    void OpenWindowHelp(int index);
    void OpenWindowHelp(int index, const std::string& text);
    void OpenWindowHelp(int index, const std::string& text0, const std::string& text1);
    void OpenWindowHelp(int index, const std::string& text, float fill_amount);
    void CloseWindowHelp();
    int GetWindowHelpIndex() const { return help_window_index; }
    void SetHelpWindowsBelowWanted(bool below);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    KV_FIELDS(SC_Input, colors, input, input_canvas_group, input_player, input_man, input_vehicle, hit_target_cross,
              fps_counter, money, use_info, label_wanted, view_area, joystick, info_events, dialog, direction_arrows,
              weapon, buttons, help_tips, help_windows, help_windows_root, help_windows_wanted_spacing, bar_speed_man,
              bar_speed_vehicle, stat_health, stat_stamina, stat_horse_health, stat_horse_stamina, img_black_screen,
              test_info)

private:
    void Command(EnumCommand command, int argument = 0) { commands.Invoke(command, argument); }
    // the help window at index, or null (with one warning per index) when the index is outside the table
    SC_Input_Base_Element* HelpWindow(int index);
    void UpdateBlackScreen();
    void UpdateTestInfo();
    void ApplyTestObjects(ClassTestFunction& entry);

    std::vector<int> warned_help_indices_;
    // the test readout's text, built in place
    std::string test_info_text_;
};

} // namespace TQ
