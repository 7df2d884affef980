/*
 * Load joins each element's resolved pieces into one string and writes it to the widget. Start,
 * enabling and the language event all lead there. The subscription lasts only while the component
 * is enabled, so for the Start type a language change missed meanwhile is found on enabling by
 * comparing loaded_language.
 */
#include "core/sc_ui_language_element.hpp"

#include "core/functions.hpp"
#include "core/sc_localization.hpp"
#include "engine/ui/text.hpp"

namespace TQ {

void SC_UI_Language_Element::Start()
{
    if (type == EnumType::Start) {
        Load();
    }
}

void SC_UI_Language_Element::OnEnable()
{
    // Zero stands for no subscription, which keeps a repeated enabling from subscribing twice.
    if (language_subscription_ == 0) {
        language_subscription_ = SC_Localization::onLanguageChanged.Subscribe([this] { Load(); });
    }
    if (type == EnumType::Start) {
        // Before the first fill this does nothing and leaves the text to Start.
        if (filled_ && loaded_language != SC_Localization::Language()) {
            Load();
        }
    } else {
        Load();
    }
}

void SC_UI_Language_Element::OnDisable()
{
    if (language_subscription_ != 0) {
        SC_Localization::onLanguageChanged.Unsubscribe(language_subscription_);
        language_subscription_ = 0;
    }
}

void SC_UI_Language_Element::Load()
{
    loaded_language = SC_Localization::Language();
    filled_ = true;
    for (const ClassElement& element : elements) {
        engine::TextGraphic* widget = element.text.Get();
        if (widget == nullptr) {
            continue;
        }
        std::string result;
        // Pieces are joined without a separator, so any space between them must be part of their
        // texts.
        for (const ClassLanguage& piece : element.language_texts) {
            result += piece.Resolve();
        }
        if (element.first_letter_color.activate) {
            result = ColorFirstLetter(result, element.first_letter_color.color);
        }
        if (!result.empty()) {
            widget->text = result;
            widget->SetVerticesDirty();
        }
    }
}

std::string SC_UI_Language_Element::ColorFirstLetter(std::string_view text, const engine::Color& color)
{
    return Functions::ColorFirstLetter(text, color);
}

} // namespace TQ
