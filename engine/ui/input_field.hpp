#pragma once
// Text input. Selecting the field (a press on it) gives it the keyboard: typed and pasted text goes in,
// filtered by the content type and cut at the character limit (counted in characters, not bytes); Backspace
// deletes, Return submits (on_submit, then on_end_edit) on single-line fields, Escape restores the text the
// edit began with. The text shows in text_component (masked for passwords) and the placeholder shows while
// the text is empty.

#include <string>
#include <string_view>

#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler
{
    KV_COMPONENT(InputField, Selectable)

public:
    enum class ContentType
    {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom,
    };
    enum class LineType
    {
        SingleLine,
        MultiLineSubmit,
        MultiLineNewline,
    };

    Ref<Text> text_component;
    // shown while the text is empty
    Ref<Graphic> placeholder;
    // characters; 0 without limit
    int character_limit = 0;
    ContentType content_type = ContentType::Standard;
    LineType line_type = LineType::SingleLine;
    bool read_only = false;
    // the character passwords show
    char32_t asterisk_char = U'*';
    bool restore_original_text_on_escape = true;
    Event<std::string> on_value_changed;
    Event<std::string> on_submit;
    Event<std::string> on_end_edit;

    KV_FIELDS_DERIVED(InputField, Selectable, text_component, placeholder, character_limit, content_type, line_type,
                      read_only, restore_original_text_on_escape, text, on_value_changed, on_submit,
                      on_end_edit)

    const std::string& GetText() const { return text; }
    // cut to the limit and filtered by the content type; on_value_changed when it changed
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    // Typed or pasted text at the end: filtered, cut at the limit; returns how many characters went in.
    int Insert(std::string_view typed);

    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& event_data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // The character as the content type lets it in after the given text (0: refused).
    static char32_t Validate(ContentType type, const std::u32string& before, char32_t c, bool multi_line);

private:
    void Assign(std::string value, bool send_callback);
    void UpdateLabel();
    bool MultiLine() const { return line_type != LineType::SingleLine; }

    std::string text;
    std::string original_text_;
    bool focused_ = false;
};

} // namespace engine
