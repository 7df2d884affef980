#pragma once
// Windows: the window manager of a world scene. It keeps exactly one full-screen window open at a time (or none):
// every window has a value of EnumWindow and a row of the window table (Windows_Data) that gives its template and
// the settings in force while it is open (back button, input blocker, pause, frame cap, HUD alpha, grey screen).
// A window object is made from its template on its first opening and then only shown and hidden until the scene
// ends. Besides windows it carries the inventory context the inventory window shows, the parameter block for the
// next window, the timed warning strips and the first-letter colouring of headers. Per scene; the static calls act
// on the manager of the current scene and do nothing without one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/signal.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/rect_transform.hpp"
#include "missions_economy/class_inventory.hpp"
#include "missions_economy/class_product_filter.hpp"

namespace engine {
class Object;
class Template;
} // namespace engine

namespace TQ {

class SC_UI_Warning;
class SC_Window;

class Windows : public engine::Component
{
    KV_COMPONENT(Windows, engine::Component)

public:
    // the windows, by their row in the window table
    enum class EnumWindow : int
    {
        None = 0,
        Menu = 1,
        Inventory = 2,
        Weapon = 3,
        Use = 4,
        Character = 5,
        Map = 6,
        Spawn = 7,
        Barbershop = 8,
        Necessary_Items = 9,
        Wasted = 10,
        Settings = 11,
        Work = 12,
        Players = 13,
        Spectator = 14,
        _15 = 15,
        _16 = 16,
    };
    // the number of values of EnumWindow: the window table needs a row for each
    static constexpr int kWindowCount = 17;

    // the index of the back button shown with a window
    enum class EnumButtonBackPosition : int
    {
        None = 0,
        TopRight = 1,
        TopLeft = 2,
    };

    // the mode of the inventory context
    enum class EnumInventoryType : int
    {
        // one list; the player uses items
        Inventory = 0,
        // two lists side by side, the player's own first; items move between them
        Move = 1,
        // the player buys from the list
        Shop = 2,
        // the player sells from his own list
        Sell = 3,
        // a service's list, read-only
        Service = 4,
    };
    using EnumInventoryMode = EnumInventoryType;

    // one row of the window table
    class ClassWindow
    {
    public:
        // the grey screen while the window is open
        enum class EnumBWE : int
        {
            Off = 0,
            On = 1,
            // keep what is shown (a grey fading in on the player's death)
            Current = 2,
        };

        // the row's label; rows are found by position
        EnumWindow name = EnumWindow::None;
        // the window's template by resource path ("Prefabs/Windows/Wasted"); its root carries the SC_Window
        std::string window;
        EnumButtonBackPosition button_back = EnumButtonBackPosition::None;
        // the full-screen input blocker covers the HUD while open
        bool block_input = false;
        // the game pauses while open (offline only)
        bool pause = false;
        EnumBWE black_white_effect = EnumBWE::On;
        // the touch HUD's alpha while open; 0 also hides the HUD
        float input_alpha = 0.3f;
        // the frame-rate cap while open
        int FPS = 60;

        KV_FIELDS(ClassWindow, name, window, button_back, block_input, pause, black_white_effect, input_alpha, FPS)
    };

    // the parameter block a caller fills right before opening a window; the window reads it in its Activate
    class ClassWindowData
    {
    public:
        std::vector<int> numbers;
        std::vector<std::string> texts;
        std::vector<bool> bools;

        ClassWindowData& Load(std::vector<int> values);
        ClassWindowData& Load(std::vector<std::string> values);
        ClassWindowData& Load(std::vector<bool> values);
    };

    class ClassWindowElements
    {
    public:
        // the full-screen input blocker
        engine::Ref<engine::RectTransform> block_input;
        // the back buttons by EnumButtonBackPosition; entry 0 is normally empty
        std::vector<engine::Ref<engine::RectTransform>> button_back;

        KV_FIELDS(ClassWindowElements, block_input, button_back)
    };

    class ClassContainers
    {
    public:
        // the parent of the window objects
        engine::Ref<engine::RectTransform> windows;
        // parents in the layout
        engine::Ref<engine::RectTransform> elements;
        engine::Ref<engine::RectTransform> warnings;

        KV_FIELDS(ClassContainers, windows, elements, warnings)
    };

    class ClassSettings
    {
    public:
        engine::Color color_first_letter = engine::Color(1, 1, 1, 1);

        KV_FIELDS(ClassSettings, color_first_letter)
    };

    // the window table: row i is the window of EnumWindow value i; row 0 holds the settings while none is open
    class Windows_Data
    {
    public:
        std::vector<ClassWindow> windows;

        KV_FIELDS(Windows_Data, windows)
    };

    // the one of the current scene, published when it is created
    static inline engine::Ref<Windows> Instance;

    Windows_Data data;
    EnumWindow current_window = EnumWindow::None;
    ClassWindowElements window_elements;
    // warning strips by index: 0 the resting strip, 1 the one every caller uses
    std::vector<engine::Ref<SC_UI_Warning>> warnings;
    ClassContainers containers;
    ClassSettings settings;
    // how long a warning shows, in seconds
    float warning_time = 3.0f;

    // the inventory context of the inventory window
    float inventory_price_factor = 1.0f;
    EnumInventoryType inventory_type = EnumInventoryType::Inventory;
    // which items of the lists are shown; none shows all
    std::optional<ClassProductFilter> inventory_filter;
    // the lists shown, in display order (borrowed: each belongs to its man, container, shop or buyer)
    std::vector<ClassInventory*> inventories;
    ClassWindowData window_data;
    // raised when the manager goes to None
    engine::Signal<> on_windows_closed;

    int current_warning = 0;
    // time left of the shown warning; 0 when idle
    float warning_timer = 0.0f;

    KV_FIELDS(Windows, data, window_elements, warnings, containers, settings, warning_time)

    // windows

    // a window is open (the player's keys and the camera's look wait while one is)
    static bool IsOpen();
    // switches to the window; the int form serves editor-bound buttons (a value outside the table, or a window
    // whose row has no template, is one warning with the value and changes nothing)
    static void OpenWindow(EnumWindow window);
    static void OpenWindow(int window);
    // closes the open window and saves the player record
    static void Back();
    // the live object of a window; null until it is first opened
    engine::Object* GetWindowObject(EnumWindow window) const;
    // raises on_windows_closed when no window is open
    void ActivateWindowEvent();

    // the inventory context

    // the list is one of the context's lists (the same object, not an equal one)
    static bool IsInventory(const ClassInventory* inventory);
    // the context of one list, with a product filter (null: none, copied otherwise) and a price factor
    static void LoadInventory(EnumInventoryType type, ClassInventory* inventory, const ClassProductFilter* filter,
                              float price_factor);
    static void LoadInventory(EnumInventoryType type, ClassInventory* inventory, float price_factor);
    // LoadInventory, then the inventory window
    static void OpenInventory(EnumInventoryType type, ClassInventory* inventory, const ClassProductFilter* filter,
                              float price_factor);
    static void OpenInventory(EnumInventoryType type, ClassInventory* inventory, float price_factor);
    // the context of several lists in display order, then the inventory window
    static void OpenInventory(EnumInventoryType type, const std::vector<ClassInventory*>& lists,
                              const ClassProductFilter* filter, float price_factor);
    static void OpenInventory(EnumInventoryType type, const std::vector<ClassInventory*>& lists);
    static void LoadInventorySettings(EnumInventoryType type, const ClassProductFilter* filter, float price_factor);
    // the filter admits the item (no filter admits every item)
    static bool FilterAdmits(const ClassInventory::ClassItem& item);
    static void ClearInventories();

    // texts

    // the text with its first letter in the header colour
    static std::string FirstLetterColorText(const std::string& text);

    // warnings

    // Shows a text on warning strip index for the warning time; every caller uses strip 1 with a line of the
    // localisation block "warnings". The timer also runs while the game is paused.
    void OpenWarning(int index, const std::string& text);
    // hides the shown strip and shows the resting strip 0 with an empty text; the manager is idle afterwards
    void CloseWarning();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static Windows* Get() { return Instance.Get(); }
    void Switch(EnumWindow window);
    // a warning naming the value when it is outside the table or its row cannot make a window; true when it can
    bool CanOpen(int window) const;
    void ActivateCurrentWindow(bool activate);
    void CreateWindow(EnumWindow window);
    void ActivateWindowElements(const ClassWindow& row);
    void ActivateWindowSettings(const ClassWindow& row);
    void ShowWarning(int index, const std::string& text);
    SC_Window* WindowOf(EnumWindow window) const;
    const ClassWindow* Row(EnumWindow window) const;

    // the live window objects by EnumWindow value
    std::vector<engine::Ref<engine::Object>> windows_;
};

} // namespace TQ
