/*
 * Edits a UTF-8 string by adding characters at its end and removing them from there. Text set from
 * code goes through Assign, typed and pasted text through Insert; both decode to code points, ask
 * Validate about them one at a time and encode what was accepted. UpdateLabel has to follow a
 * change of text and comes before on_value_changed, so listeners find the label current. Update
 * reads the keyboard only while focused_ is set, and the same flag makes an edit end once,
 * whichever of key, deselection or disabling comes first.
 */
#include "engine/ui/input_field.hpp"

#include "engine/core/object.hpp"
#include "engine/input/input.hpp"

namespace engine {

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    // The range of the code point decides the number of bytes; the first byte marks the length and
    // the following ones carry six bits apiece. U+00E9 becomes 0xC3 0xA9.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Encode(const std::u32string& s)
{
    std::string out;
    out.reserve(s.size());
    for (const char32_t c : s) {
        AppendUtf8(out, c);
    }
    return out;
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

// letters of any script: ASCII letters and everything above the Latin-1 punctuation that is not a symbol block
bool IsLetter(char32_t c)
{
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1
    // letters.
    return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000);
}

constexpr std::u32string_view kEmailSpecials = U"!#$%&'*+-/=?^_`{|}~";

} // namespace

// The result is the character to store, not a yes or no: Name may change its case. Callers must
// therefore append the returned value, and pass as before the text accepted so far.
char32_t InputField::Validate(ContentType type, const std::u32string& before, char32_t c, bool multi_line)
{
    // Dropping the carriage return turns a pasted CR LF pair into a single line break.
    if (c == '\r') {
        return 0;
    }
    if (c == '\n') {
        return multi_line && (type == ContentType::Standard || type == ContentType::Autocorrected ||
                              type == ContentType::Custom)
                   ? c
                   : 0;
    }
    // Control characters, tab included, are refused for all content types, so key codes that
    // arrive as text do not end up in the field.
    if (c < 0x20 || c == 0x7F) {
        return 0;
    }
    switch (type) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
    case ContentType::Custom:
        return c;
    case ContentType::IntegerNumber:
        if (IsDigit(c)) {
            return c;
        }
        // A sign is accepted only as the first character: "-5" passes, "5-" loses its minus.
        return c == '-' && before.empty() ? c : 0;
    case ContentType::Pin:
        return IsDigit(c) ? c : 0;
    case ContentType::DecimalNumber:
        if (IsDigit(c)) {
            return c;
        }
        if (c == '-' && before.empty()) {
            return c;
        }
        // Point and comma count as the same separator, so after "1,5" neither is accepted again.
        if ((c == '.' || c == ',') && before.find_first_of(U".,") == std::u32string::npos) {
            return c;
        }
        return 0;
    case ContentType::Alphanumeric:
        return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
    case ContentType::Name: {
        const char32_t last = before.empty() ? 0 : before.back();
        if (c == ' ') {
            // no leading or doubled blanks
            return before.empty() || last == ' ' ? 0 : c;
        }
        if (c == '\'') {
            return last == '\'' || last == ' ' || before.empty() ? 0 : c;
        }
        if (!IsLetter(c)) {
            return 0;
        }
        // words begin with a capital (ASCII letters; other scripts are kept as typed)
        const bool word_start = before.empty() || last == ' ';
        // Case follows the position in the word: "mARY ann" typed in becomes "Mary Ann".
        if (c >= 'a' && c <= 'z' && word_start) {
            return c - 'a' + 'A';
        }
        if (c >= 'A' && c <= 'Z' && !word_start) {
            return c - 'A' + 'a';
        }
        return c;
    }
    case ContentType::EmailAddress: {
        if (IsAsciiLetter(c) || IsDigit(c)) {
            return c;
        }
        if (c == '@') {
            return before.find(U'@') == std::u32string::npos ? c : 0;
        }
        if (c == '.') {
            const char32_t last = before.empty() ? 0 : before.back();
            return last == '.' || before.empty() ? 0 : c;
        }
        return kEmailSpecials.find(c) != std::u32string_view::npos ? c : 0;
    }
    }
    return 0;
}

void InputField::Awake()
{
    // Runs text the field already holds through the filter and brings the label in line, without
    // telling listeners.
    Assign(text, false);
}

void InputField::SetText(std::string_view value)
{
    Assign(std::string(value), true);
}

void InputField::SetTextWithoutNotify(std::string_view value)
{
    Assign(std::string(value), false);
}

void InputField::Assign(std::string value, bool send_callback)
{
    // the same filter and limit as typing, so that text set from code or pasted obeys them too
    std::u32string accepted;
    for (const char32_t c : DecodeUtf8(value)) {
        // The limit counts accepted characters, not offered ones. With IntegerNumber and a limit
        // of 3, "12a45" gives "124": the refused letter uses up no room.
        if (character_limit > 0 && static_cast<int>(accepted.size()) >= character_limit) {
            break;
        }
        const char32_t v = Validate(content_type, accepted, c, MultiLine());
        if (v != 0) {
            accepted.push_back(v);
        }
    }
    std::string next = Encode(accepted);
    // Compares the filtered result, so a value that differs only in refused characters sends no
    // callback. The label is updated either way, which Awake relies on.
    const bool changed = next != text;
    text = std::move(next);
    UpdateLabel();
    if (changed && send_callback) {
        on_value_changed.Invoke(text);
    }
}

int InputField::Insert(std::string_view typed)
{
    // Guards typing and pasting only; SetText still works on a read-only field.
    if (read_only) {
        return 0;
    }
    std::u32string current = DecodeUtf8(text);
    int added = 0;
    for (const char32_t c : DecodeUtf8(typed)) {
        if (character_limit > 0 && static_cast<int>(current.size()) >= character_limit) {
            break;
        }
        // Line breaks are let in only for MultiLineNewline, because Return submits in the other
        // line types. Assign also takes them for MultiLineSubmit.
        const char32_t v = Validate(content_type, current, c, line_type == LineType::MultiLineNewline);
        if (v != 0) {
            current.push_back(v);
            ++added;
        }
    }
    if (added > 0) {
        text = Encode(current);
        UpdateLabel();
        on_value_changed.Invoke(text);
    }
    return added;
}

void InputField::UpdateLabel()
{
    if (Text* label = text_component.Get()) {
        label->support_rich_text = false;
        if (content_type == ContentType::Password) {
            // One mask character stands for each code point, not each byte, so a two-byte letter
            // shows a single one.
            std::u32string mask(DecodeUtf8(text).size(), asterisk_char);
            label->text = Encode(mask);
        } else {
            label->text = text;
        }
    }
    if (Graphic* p = placeholder.Get()) {
        p->SetEnabled(text.empty());
    }
}

void InputField::ActivateInputField()
{
    // One press can reach this through both OnSelect and OnPointerClick. The early return keeps
    // the second call from replacing original_text_ after an edit has begun.
    if (focused_ || !IsActive() || !IsInteractable()) {
        return;
    }
    focused_ = true;
    original_text_ = text;
}

void InputField::DeactivateInputField()
{
    if (!focused_) {
        return;
    }
    // Cleared before the callback, so a listener that deselects or disables the field cannot set
    // off on_end_edit a second time.
    focused_ = false;
    on_end_edit.Invoke(text);
}

void InputField::OnPointerClick(PointerEventData& event_data)
{
    if (event_data.button == PointerEventData::InputButton::Left) {
        ActivateInputField();
    }
}

void InputField::OnSelect()
{
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect()
{
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnDisable()
{
    // A field disabled in the middle of an edit still reports on_end_edit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update()
{
    if (!focused_) {
        return;
    }
    const bool command = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl) ||
                         Input::GetKey(KeyCode::LeftCommand) || Input::GetKey(KeyCode::RightCommand);
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (restore_original_text_on_escape) {
            Assign(original_text_, true);
        }
        // Clearing the selection may already end the edit through OnDeselect. The direct call then
        // does nothing, and otherwise covers a field that was focused without being selected.
        EventSystem::SetSelectedGameObject(nullptr);
        DeactivateInputField();
        return;
    }
    if (command && Input::GetKeyDown(KeyCode::V)) {
        Insert(Input::ClipboardText());
    }
    // A masked text must not leave through the clipboard. Read-only fields can still be copied
    // from.
    if (command && Input::GetKeyDown(KeyCode::C) && content_type != ContentType::Password) {
        Input::SetClipboardText(text);
    }
    if (!Input::InputString().empty()) {
        Insert(Input::InputString());
    }
    // Decoding first removes a whole character rather than the last byte of one. This path does
    // not use Insert, so it checks read_only itself.
    if (Input::GetKeyDown(KeyCode::Backspace) && !read_only && !text.empty()) {
        std::u32string current = DecodeUtf8(text);
        current.pop_back();
        text = Encode(current);
        UpdateLabel();
        on_value_changed.Invoke(text);
    }
    const bool enter = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
    if (enter) {
        if (line_type == LineType::MultiLineNewline) {
            Insert("\n");
        } else {
            // Sent while the field is still focused, which puts on_submit ahead of the on_end_edit
            // that deactivation sends.
            on_submit.Invoke(text);
            EventSystem::SetSelectedGameObject(nullptr);
            DeactivateInputField();
        }
    }
}

} // namespace engine
