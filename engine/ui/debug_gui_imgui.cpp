/*
 * Replays the commands recorded by DebugGui as one ImGui frame. BuildFrame() makes sure the
 * context exists, opens a frame, walks the commands in order and turns each into rectangles, text
 * or images in the foreground draw list, so a later command covers an earlier one. Context, font
 * and last command count sit in one shared state object; the drawing helpers take the font from
 * it, so Context() has to run before them. Shutdown() drops the context, and the next Context()
 * call builds a new one.
 */
#include "engine/ui/debug_gui_imgui.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/screen.hpp"
#include "engine/ui/debug_gui.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/rich_text.hpp"

namespace engine {

namespace {

// The atlas's glyphs are made at this size and scaled to each label's size.
constexpr float kAtlasFontPixels = 32.0f;

// font belongs to the context's atlas and dies with it, so the two pointers are set and cleared
// together.
struct ImGuiState
{
    ImGuiContext* context = nullptr;
    ImFont* font = nullptr;
    int last_command_count = 0;
};

// The state is a function-local static, built on the first call and so independent of the order in
// which other statics are initialised.
ImGuiState& I()
{
    static ImGuiState state;
    return state;
}

ImU32 Pack(const Color& c)
{
    const Color32 c32(c);
    return IM_COL32(c32.r, c32.g, c32.b, c32.a);
}

// Tints multiply per channel, alpha too: white changes nothing, and two alphas of 0.5 give 0.25.
Color Multiply(const Color& a, const Color& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Measures the whole text first, places the block in the padded rectangle by the style's
// alignment, then draws it in one call or run by run when rich text yields several runs.
void DrawText(ImDrawList& list, const GuiCommand& c)
{
    if (c.text.empty()) {
        return;
    }
    ImFont* font = I().font;
    const float size = static_cast<float>(c.style.font_size > 0 ? c.style.font_size : DebugGui::kDefaultFontSize);
    const Rect inner = Rect::MinMaxRect(c.rect.x + static_cast<float>(c.style.padding.left),
                                        c.rect.y + static_cast<float>(c.style.padding.top),
                                        c.rect.x + c.rect.width - static_cast<float>(c.style.padding.right),
                                        c.rect.y + c.rect.height - static_cast<float>(c.style.padding.bottom));
    const Color base = Multiply(Multiply(c.style.text_color, c.content_color), c.color);
    TextStyle style;
    style.color = base;
    std::vector<TextRun> runs =
        c.style.rich_text ? RichText::Parse(c.text, style) : std::vector<TextRun>{{c.text, style}};
    // Only a single run can wrap, because ImGui wraps within one AddText call and knows nothing of
    // the run before. A width of 0 means "no wrapping" to ImGui, so a box narrower than its
    // padding still asks for 1 pixel.
    const float wrap = c.style.word_wrap && runs.size() == 1 ? std::max(inner.width, 1.0f) : 0.0f;
    std::string plain;
    for (const auto& r : runs) {
        plain += r.text;
    }
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, plain.c_str());
    const int a = static_cast<int>(c.style.alignment);
    // The alignment value counts row by row through a 3 by 3 grid: a % 3 is the column, a / 3 the
    // row, each worth half the free space. With 200 pixels inside and text 80 wide, 120 are free:
    // column 0 starts at 0, column 1 at 60, column 2 at 120.
    const float x0 = inner.x + (inner.width - extent.x) * 0.5f * static_cast<float>(a % 3);
    const float y0 = inner.y + (inner.height - extent.y) * 0.5f * static_cast<float>(a / 3);
    // Clipping uses the full rectangle, not the padded one, so text may run into the padding but
    // not past the edge.
    const ImVec4 clip_rect(c.rect.x, c.rect.y, c.rect.x + c.rect.width, c.rect.y + c.rect.height);
    const ImVec4* clip = c.style.clip ? &clip_rect : nullptr;
    if (runs.size() == 1) {
        list.AddText(font, size, ImVec2(x0, y0), Pack(runs[0].style.color), runs[0].text.c_str(), nullptr, wrap, clip);
        return;
    }
    // several colours: runs one after another, lines broken only where the text breaks them
    float x = x0;
    float y = y0;
    for (const auto& run : runs) {
        std::size_t start = 0;
        // A run that ends in a newline leaves start equal to size(); substr() still accepts that
        // and gives an empty last piece, and the next run begins on the new line.
        while (start <= run.text.size()) {
            const std::size_t end = run.text.find('\n', start);
            const std::string piece =
                run.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            list.AddText(font, size, ImVec2(x, y), Pack(run.style.color), piece.c_str(), nullptr, 0, clip);
            // x carries over to the next run, so a colour change in mid-line continues where the
            // last piece ended.
            x += font->CalcTextSizeA(size, FLT_MAX, 0, piece.c_str()).x;
            if (end == std::string::npos) {
                break;
            }
            x = x0;
            y += size;
            start = end + 1;
        }
    }
}

void DrawTexture(ImDrawList& list, const GuiCommand& c)
{
    if (c.texture.IsNone()) {
        return;
    }
    Rect r = c.rect;
    ImVec2 uv0(0, 0);
    ImVec2 uv1(1, 1);
    // An explicit aspect wins over the texture's own size; 1 is the fallback when the height is
    // unknown, which also avoids a division by zero.
    const float aspect = c.image_aspect > 0 ? c.image_aspect
                         : c.texture.height > 0
                             ? static_cast<float>(c.texture.width) / static_cast<float>(c.texture.height)
                             : 1.0f;
    const float rect_aspect = r.height > 0 ? r.width / r.height : 1.0f;
    // Fitting shrinks the rectangle and centres it: a square image in 200 by 100 becomes 100 wide
    // and moves right by 50. Scale modes without a branch here stretch the image over the whole
    // rectangle.
    if (c.scale_mode == ScaleMode::ScaleToFit) {
        if (aspect > rect_aspect) {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        } else {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        }
    } else if (c.scale_mode == ScaleMode::ScaleAndCrop) {
        if (aspect > rect_aspect) {
            // Cropping keeps the rectangle and narrows the texture coordinates instead: an image
            // of aspect 2 in a square shows half its width, u from 0.25 to 0.75.
            const float visible = rect_aspect / aspect;
            uv0.x = (1 - visible) * 0.5f;
            uv1.x = 1 - uv0.x;
        } else {
            const float visible = aspect / rect_aspect;
            uv0.y = (1 - visible) * 0.5f;
            uv1.y = 1 - uv0.y;
        }
    }
    // engine textures keep their rows bottom first: flip v so the image stands upright on the y-down screen
    std::swap(uv0.y, uv1.y);
    // The id travels as the pointer's value; it is not an address to read from.
    const ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(c.texture.id));
    list.AddImage(id, ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), uv0, uv1, Pack(c.color));
}

} // namespace

// Creates the context once and returns the same one until Shutdown(). The font must be in the
// atlas before the atlas is built at the end.
ImGuiContext* DebugGuiImGui::Context()
{
    auto& s = I();
    if (s.context != nullptr) {
        return s.context;
    }
    IMGUI_CHECKVERSION();
    s.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from reading or writing its settings and log files in the working
    // directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    const std::filesystem::path path = Font::FontFolder() / "DejaVuSans.ttf";
    // With an error code, exists() reports a file system error as false instead of throwing, and
    // the fallback font is used.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        s.font = io.Fonts->AddFontFromFileTTF(path.string().c_str(), kAtlasFontPixels, nullptr,
                                              io.Fonts->GetGlyphRangesCyrillic());
    }
    if (s.font == nullptr) {
        Log::Warning("DebugGui: DejaVuSans.ttf is missing; the panels use ImGui's own font (Latin only)");
        s.font = io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Asking for the pixels builds the atlas, which has to be done before the first NewFrame();
    // the returned values are not used here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    return s.context;
}

ImDrawData* DebugGuiImGui::BuildFrame(float delta_seconds)
{
    // ImGui works on a global current context, so it is set again for each frame in case other
    // code switched it.
    ImGui::SetCurrentContext(Context());
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(Screen::width, 1)), static_cast<float>(std::max(Screen::height, 1)));
    // ImGui needs a positive time step, so a zero one, as in a pause, becomes 1/60 s.
    io.DeltaTime = delta_seconds > 0 ? delta_seconds : 1.0f / 60.0f;
    ImGui::NewFrame();
    // The foreground list needs no ImGui window and takes screen coordinates, as the commands have
    // them.
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    int count = 0;
    for (const GuiCommand& c : DebugGui::Commands()) {
        switch (c.kind) {
        case GuiCommand::Kind::Box:
            if (c.style.draw_background) {
                list.AddRectFilled(ImVec2(c.rect.x, c.rect.y),
                                   ImVec2(c.rect.x + c.rect.width, c.rect.y + c.rect.height),
                                   Pack(Multiply(Multiply(c.style.background, c.background_color), c.color)));
            }
            DrawText(list, c);
            break;
        case GuiCommand::Kind::Label:
            DrawText(list, c);
            break;
        case GuiCommand::Kind::Texture:
            DrawTexture(list, c);
            break;
        }
        // Counts each command, even one that draws nothing, such as an empty label.
        ++count;
    }
    ImGui::Render();
    I().last_command_count = count;
    return ImGui::GetDrawData();
}

int DebugGuiImGui::LastCommandCount()
{
    return I().last_command_count;
}

// Also ends the life of any ImDrawData that BuildFrame() returned, since the context owns it.
// Calling it twice does no harm.
void DebugGuiImGui::Shutdown()
{
    auto& s = I();
    if (s.context != nullptr) {
        ImGui::DestroyContext(s.context);
        s.context = nullptr;
        s.font = nullptr;
    }
}

} // namespace engine
