/*
 * Drives the chat box from two sides: SendMessage passes typed text to the network, while
 * AddMessage builds the visible lines, either called directly or through ReceiveMessage for a line
 * from a room member. AddMessage copies the line template under the list, records the copy at the
 * end of elements and starts a shared countdown. Update runs that countdown and drops the front
 * entry through RemoveOldest, so the order of elements is also the order of removal. The list
 * object is shown when a line is added and hidden when the last one goes.
 */
#include "player_ui/sc_input_chat.hpp"

#include <string>

#include "core/functions.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/utf8.hpp"
#include "engine/net/net.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/text.hpp"
#include "multiplayer/network.hpp"

namespace TQ {

namespace {

// Text made only of ASCII spaces counts as empty, both when sending and when showing a line.
bool Blank(std::string_view text)
{
    return engine::TrimAsciiSpace(text).empty();
}

void SetActiveIfDiffers(engine::Object* object, bool active)
{
    if (object != nullptr && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

} // namespace

// line

void SC_Input_Chat_Element::SetName(const std::string& name)
{
    if (engine::Text* label = player_name.Get()) {
        label->text = name;
    }
}

void SC_Input_Chat_Element::SetText(const std::string& message)
{
    if (engine::Text* label = text.Get()) {
        label->text = message;
    }
}

void SC_Input_Chat_Element::SetTextColor(const engine::Color& color)
{
    if (engine::Text* label = text.Get()) {
        label->color = color;
    }
}

// chat box

void SC_Input_Chat::Awake()
{
    Instance = this;
    // The same limit is applied again in SendMessage and AddMessage, because text can reach those
    // without being typed into this field.
    if (engine::InputField* field = input_field.Get()) {
        field->character_limit = max_message_characters;
    }
}

void SC_Input_Chat::OpenChat()
{
    SetActiveIfDiffers(input_window.Get(), true);
}

void SC_Input_Chat::CloseChat()
{
    SetActiveIfDiffers(input_window.Get(), false);
}

void SC_Input_Chat::SendMessage()
{
    if (engine::InputField* field = input_field.Get()) {
        const std::string message = Functions::TextLimitCharacters(field->GetText(), max_message_characters);
        // Blank input is not sent, yet the field is still emptied and the panel still closes.
        if (!Blank(message)) {
            // the room gets it and the network shows it here
            Network::SendMassage(message);
        }
        field->SetText("");
    }
    CloseChat();
}

void SC_Input_Chat::AddMessage(const std::string& player_name, const std::string& text, int color)
{
    if (Blank(text)) {
        return;
    }
    // Checked before anything is created, so the index into colors further down is valid and a bad
    // colour leaves no half-built line. With three colours, 0 to 2 pass and 3 is refused.
    if (color < 0 || color >= static_cast<int>(colors.size())) {
        engine::Log::Warning("SC_Input_Chat.AddMessage: colour " + std::to_string(color) + " is not in the table of " +
                             std::to_string(colors.size()) + "; the line is not shown");
        return;
    }
    engine::Object* parent = list.Get();
    const engine::Object* source = list_element.Get();
    if (parent == nullptr || source == nullptr) {
        return;
    }
    // plain text: what members type is shown as typed, never as markup
    const std::string name = engine::RichText::Escape(Functions::TextLimitCharacters(player_name, kMaxNameCharacters));
    // Cut first, then escape: the limit counts the characters as typed, and the cut cannot split a
    // sequence that escaping put in.
    const std::string message = engine::RichText::Escape(Functions::TextLimitCharacters(text, max_message_characters));

    // RemoveOldest hides the list when it runs empty, so the first line after that has to show it
    // again.
    SetActiveIfDiffers(parent, true);
    const auto original = engine::Template::FromObject(*source);
    engine::Object* line_object = engine::Instantiate(*original, &parent->transform, false);
    if (line_object == nullptr) {
        return;
    }
    line_object->transform.SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
    line_object->transform.SetLocalScale(engine::Vector3::one);
    // The template is an inactive object, so its copy has to be switched on here.
    line_object->SetActive(true);
    SC_Input_Chat_Element* line = line_object->GetComponent<SC_Input_Chat_Element>();
    if (line == nullptr) {
        engine::Log::Warning("SC_Input_Chat: the line template has no SC_Input_Chat_Element");
        // The copy already hangs under the list, so it must be destroyed or it would stay there
        // without an entry in elements to remove it by.
        engine::Destroy(line_object);
        return;
    }
    line->SetName(name);
    line->SetText(message);
    line->SetTextColor(colors[static_cast<std::size_t>(color)]);
    elements.emplace_back(line);
    if (GetObject().ActiveInHierarchy() && Enabled()) {
        StartCoroutine(RebuildLayout());
    }
    // One removal is enough because each call adds one line: with a maximum of 10, the eleventh
    // line pushes out the first.
    if (static_cast<int>(elements.size()) > max_elements) {
        RemoveOldest();
    }
    // Every accepted line restarts the countdown for the whole list, so a steady flow of messages
    // keeps older lines up until the maximum pushes them out.
    clear_list_timer = static_cast<float>(clear_list_time);
}

void SC_Input_Chat::ReceiveMessage(const std::string& text, const engine::NetMessageInfo& info)
{
    // The message info carries only the sender's id; the name has to come from the member list.
    // Length limits, escaping and the blank test are left to AddMessage.
    const engine::NetMemberInfo* sender = engine::Net::Client().FindMember(info.sender);
    if (sender == nullptr) {
        engine::Log::Warning("SC_Input_Chat.ReceiveMessage: member " + std::to_string(info.sender) +
                             " is not in the room; the line is dropped");
        return;
    }
    AddMessage(sender->nickname, text, EnumColor::White);
}

void SC_Input_Chat::Update()
{
    if (elements.empty()) {
        return;
    }
    // Removal happens on the update after the timer drops below zero. With 3 seconds and frames of
    // 0.5, six updates reach 0, the seventh gives -0.5 and the eighth removes the line.
    if (clear_list_timer < 0.0f) {
        RemoveOldest();
    } else {
        clear_list_timer -= engine::Time::delta_time;
    }
}

void SC_Input_Chat::RemoveOldest()
{
    if (elements.empty()) {
        return;
    }
    // The line's object may already be gone; its entry is erased all the same, so a dead reference
    // cannot block the front of the list.
    if (SC_Input_Chat_Element* oldest = elements.front().Get()) {
        engine::Destroy(&oldest->GetObject());
    }
    elements.erase(elements.begin());
    if (elements.empty()) {
        SetActiveIfDiffers(list.Get(), false);
    } else {
        // Gives the next line, now the oldest, its own full wait; without this the timer would
        // stay negative and the rest would vanish one per frame.
        clear_list_timer = static_cast<float>(clear_list_time);
    }
}

engine::Routine SC_Input_Chat::RebuildLayout()
{
    // Puts the rebuild off until the coroutine resumes, and waits in real time so that a changed
    // time scale does not hold it up. The list is fetched after the wait because it may be gone by
    // then.
    co_await engine::WaitForSecondsRealtime{0.0f};
    if (engine::Object* parent = list.Get()) {
        if (auto* rect = parent->GetComponent<engine::RectTransform>()) {
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        }
    }
}

} // namespace TQ
