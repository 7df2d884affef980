#pragma once
// The HUD's online chat box: its input panel, the lines shown (oldest first, at most ten, one leaving every three
// seconds) and the checked entry for lines received from other members. Chat is plain text: rich-text tags in
// names and messages are shown as typed. Per scene.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/text.hpp"

namespace engine {
struct NetMessageInfo;
} // namespace engine

namespace TQ {

// one line of the chat box
class SC_Input_Chat_Element : public engine::Component
{
    KV_COMPONENT(SC_Input_Chat_Element, engine::Component)

public:
    engine::Ref<engine::Text> player_name;
    engine::Ref<engine::Text> text;

    KV_FIELDS(SC_Input_Chat_Element, player_name, text)

    // each sets its text when that text exists
    void SetName(const std::string& name);
    void SetText(const std::string& message);
    void SetTextColor(const engine::Color& color);
};

class SC_Input_Chat : public engine::Component
{
    KV_COMPONENT(SC_Input_Chat, engine::Component)
    KV_METHODS(KV_METHOD(OpenChat), KV_METHOD(CloseChat), KV_METHOD(SendMessage))

public:
    enum class EnumColor
    {
        White = 0,
        Green = 1,
        Red = 2,
    };

    // names of the members are cut to this many characters
    static constexpr int kMaxNameCharacters = 20;

    // the one of the current scene, published when it is created
    static inline engine::Ref<SC_Input_Chat> Instance;

    int max_elements = 10;
    int max_message_characters = 120;
    // seconds a line stays once it is the oldest
    int clear_list_time = 3;
    // the lines' parent
    engine::Ref<engine::Object> list;
    // the line template (an inactive object of the scene with an SC_Input_Chat_Element)
    engine::Ref<engine::Object> list_element;
    engine::Ref<engine::Object> input_window;
    engine::Ref<engine::InputField> input_field;
    // by EnumColor
    std::vector<engine::Color> colors;
    // the lines shown, oldest first
    std::vector<engine::Ref<SC_Input_Chat_Element>> elements;
    float clear_list_timer = 0.0f;

    KV_FIELDS(SC_Input_Chat, max_elements, max_message_characters, clear_list_time, list, list_element, input_window,
              input_field, colors)

    void Awake() override;
    void Update() override;

    // show, resp. hide, the input panel
    void OpenChat();
    void CloseChat();
    // sends the typed text to the room, then empties the field and closes the panel
    void SendMessage();
    // Shows a line: ignored when the text is blank, and (one warning) when color is not an index of colors; the
    // name is cut to 20 characters and the text to max_message_characters.
    void AddMessage(const std::string& player_name, const std::string& text, int color);
    void AddMessage(const std::string& player_name, const std::string& text, EnumColor color)
    {
        AddMessage(player_name, text, static_cast<int>(color));
    }
    // A line another member sent: shown in White under the name of the member the room service says sent it;
    // from a sender that is not a member of the room it is dropped with one warning.
    void ReceiveMessage(const std::string& text, const engine::NetMessageInfo& info);

private:
    void RemoveOldest();
    engine::Routine RebuildLayout();
};

} // namespace TQ
