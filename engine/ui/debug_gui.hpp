#pragma once
// Immediate-mode panels for debug readouts and overlays (the frame-time box, the thermal panel, the countdown
// before an ad). A component that implements IOnGui gets OnGUI() once per frame in the draw phase; the calls it
// makes there (labels, boxes, textures) are recorded with the colour and depth in force, and the window draws
// them over everything with Dear ImGui (debug_gui_imgui.hpp). Headless, the calls are only recorded.
//
// Rectangles are screen pixels from the top-left corner, y down. A lower depth draws on top.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/draw_data.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/text_generator.hpp"

namespace engine {

// Components implementing this get OnGUI every frame while they are active and enabled.
class IOnGui
{
public:
    IOnGui();
    virtual ~IOnGui();
    IOnGui(const IOnGui&) = delete;
    IOnGui& operator=(const IOnGui&) = delete;
    virtual void OnGUI() = 0;
};

struct GuiStyle
{
    // 0: the default size
    int font_size = 0;
    Color text_color = Color::white;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // space between the rectangle and the text
    RectOffset padding;
    bool word_wrap = false;
    bool rich_text = true;
    // text is cut at the rectangle; otherwise it may run past it (a centred caption wider than its box)
    bool clip = false;
    // boxes fill their rectangle with this colour
    bool draw_background = false;
    Color background = Color(0, 0, 0, 0.5f);
    FontStyle font_style = FontStyle::Normal;

    // the default label: word-wrapped, upper-left, no background
    static GuiStyle Label();
    // the default box: centred text over a half-transparent dark fill
    static GuiStyle Box();
};

enum class ScaleMode
{
    StretchToFill,
    ScaleAndCrop,
    ScaleToFit,
};

struct GuiCommand
{
    enum class Kind
    {
        Label,
        Box,
        Texture,
    };
    Kind kind = Kind::Label;
    Rect rect;
    std::string text;
    GuiStyle style;
    // the colour in force (tints everything drawn)
    Color color = Color::white;
    Color background_color = Color::white;
    Color content_color = Color::white;
    TextureRef texture;
    ScaleMode scale_mode = ScaleMode::StretchToFill;
    bool alpha_blend = true;
    float image_aspect = 0;
    int depth = 0;
};

class DebugGui
{
public:
    // state in force for the calls that follow (reset before each component's OnGUI)
    static Color color;
    static Color background_color;
    static Color content_color;
    static int depth;
    // false: OnGUI is not called
    static bool enabled;

    static void Label(const Rect& position, std::string_view text);
    static void Label(const Rect& position, std::string_view text, const GuiStyle& style);
    static void Box(const Rect& position, std::string_view text);
    static void Box(const Rect& position, std::string_view text, const GuiStyle& style);
    static void DrawTexture(const Rect& position, const TextureRef& texture,
                            ScaleMode scale_mode = ScaleMode::StretchToFill, bool alpha_blend = true,
                            float image_aspect = 0);

    // Runs every OnGUI of active components and records their calls (the draw hook does, every frame).
    static void RunFrame();
    // The calls of the last frame in drawing order (the highest depth first, the lowest last, on top).
    static const std::vector<GuiCommand>& Commands();
    static void Reset();

    // The draw hook's order in FramePhase::Draw (after the UI's layout update).
    static constexpr int kHookOrder = -50;
    // the size of text when a style gives none
    static constexpr int kDefaultFontSize = 14;
};

} // namespace engine
