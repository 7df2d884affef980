/*
 * Collects the drawing calls of immediate-mode panels into a list of commands that is rebuilt each
 * frame. IOnGui objects register themselves on construction, and RunFrame calls those that are
 * active. Their Label, Box and DrawTexture calls each fill a command and pass it to Record, which
 * stamps it with the static colours and depth of that moment. RunFrame finally sorts the list by
 * depth, and Commands hands it to whoever draws.
 */
#include "engine/ui/debug_gui.hpp"

#include <algorithm>

#include "engine/core/component.hpp"

namespace engine {

Color DebugGui::color = Color::white;
Color DebugGui::background_color = Color::white;
Color DebugGui::content_color = Color::white;
int DebugGui::depth = 0;
bool DebugGui::enabled = true;

namespace {

struct GuiState
{
    std::vector<IOnGui*> behaviours;
    std::vector<GuiCommand> commands;
};

GuiState& G()
{
    // Made on first use, so an IOnGui constructed during static initialisation can already
    // register.
    static GuiState state;
    return state;
}

void Record(GuiCommand command)
{
    // Copied by value, so a panel that changes colour or depth afterwards affects only its later
    // calls.
    command.color = DebugGui::color;
    command.background_color = DebugGui::background_color;
    command.content_color = DebugGui::content_color;
    command.depth = DebugGui::depth;
    G().commands.push_back(std::move(command));
}

} // namespace

IOnGui::IOnGui()
{
    G().behaviours.push_back(this);
}

IOnGui::~IOnGui()
{
    std::erase(G().behaviours, this);
}

GuiStyle GuiStyle::Label()
{
    GuiStyle s;
    s.word_wrap = true;
    s.padding = {2, 2, 2, 2};
    return s;
}

GuiStyle GuiStyle::Box()
{
    GuiStyle s;
    s.alignment = TextAnchor::UpperCenter;
    s.padding = {4, 4, 4, 4};
    s.draw_background = true;
    s.word_wrap = true;
    return s;
}

void DebugGui::Label(const Rect& position, std::string_view text)
{
    Label(position, text, GuiStyle::Label());
}

void DebugGui::Label(const Rect& position, std::string_view text, const GuiStyle& style)
{
    GuiCommand c;
    c.kind = GuiCommand::Kind::Label;
    c.rect = position;
    // The command outlives the call, so it needs its own copy of text that the caller may have
    // built in a temporary.
    c.text = std::string(text);
    c.style = style;
    Record(std::move(c));
}

void DebugGui::Box(const Rect& position, std::string_view text)
{
    Box(position, text, GuiStyle::Box());
}

void DebugGui::Box(const Rect& position, std::string_view text, const GuiStyle& style)
{
    GuiCommand c;
    c.kind = GuiCommand::Kind::Box;
    c.rect = position;
    c.text = std::string(text);
    c.style = style;
    Record(std::move(c));
}

void DebugGui::DrawTexture(const Rect& position, const TextureRef& texture, ScaleMode scale_mode, bool alpha_blend,
                           float image_aspect)
{
    GuiCommand c;
    c.kind = GuiCommand::Kind::Texture;
    c.rect = position;
    c.texture = texture;
    c.scale_mode = scale_mode;
    c.alpha_blend = alpha_blend;
    c.image_aspect = image_aspect;
    Record(std::move(c));
}

void DebugGui::RunFrame()
{
    auto& g = G();
    // Cleared before the enabled check, so switching the panels off also removes those of the
    // previous frame.
    g.commands.clear();
    if (!enabled) {
        return;
    }
    // a snapshot: OnGUI may create or destroy behaviours
    const std::vector<IOnGui*> behaviours = g.behaviours;
    for (IOnGui* behaviour : behaviours) {
        // The pointer is only compared, not followed, because an earlier OnGUI may have destroyed
        // the object. Objects created during the loop are not in the snapshot and wait for the
        // next frame.
        if (std::find(g.behaviours.begin(), g.behaviours.end(), behaviour) == g.behaviours.end()) {
            continue;
        }
        // An implementer that is not a Component gives null here and runs without an activity
        // check.
        if (const auto* component = dynamic_cast<const Component*>(behaviour);
            component != nullptr && (!component->IsActiveAndEnabled() || component->IsDestroying())) {
            continue;
        }
        // Each OnGUI starts from the defaults, so one panel's tint or depth cannot leak into the
        // next.
        color = Color::white;
        background_color = Color::white;
        content_color = Color::white;
        depth = 0;
        behaviour->OnGUI();
    }
    color = Color::white;
    depth = 0;
    // Stable, so calls of equal depth keep the order they were made in: depths 0, 5, 0 become 5,
    // then the first 0, then the second.
    std::stable_sort(g.commands.begin(), g.commands.end(),
                     [](const GuiCommand& a, const GuiCommand& b) { return a.depth > b.depth; });
}

const std::vector<GuiCommand>& DebugGui::Commands()
{
    // A reference to the live list: the next RunFrame or Reset changes what it holds.
    return G().commands;
}

void DebugGui::Reset()
{
    // Registered behaviours stay in their list, since they are living objects that remove
    // themselves when destroyed.
    G().commands.clear();
    color = Color::white;
    background_color = Color::white;
    content_color = Color::white;
    depth = 0;
    enabled = true;
}

} // namespace engine
