#pragma once
// SC_UI_Language_Element: fills interface texts from pieces of plain and localised text and refreshes them when the
// language changes. Type 0 fills when it starts (and again on enabling after a language change); types 1 and 2 fill
// on every enabling.

#include <string>
#include <vector>

#include "core/loc_text.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/text.hpp"

namespace TQ {

class SC_UI_Language_Element : public engine::Component
{
    KV_COMPONENT(SC_UI_Language_Element, engine::Component)
    KV_METHODS(KV_METHOD(Load))

public:
    enum class EnumType : int
    {
        // fill when the component starts
        Start = 0,
        // fill on every enabling
        Enable = 1,
        EnableAlways = 2,
    };

    // one piece: the localised text when text_loc has a block, else the plain text
    class ClassLanguage
    {
    public:
        std::string text;
        LocText text_loc;

        KV_FIELDS(ClassLanguage, text, text_loc)

        std::string Resolve() const { return text_loc.IsEmpty() ? text : text_loc.Text(); }
    };

    class ClassLetterColor
    {
    public:
        bool activate = false;
        engine::Color color = engine::Color(1, 1, 1, 1);

        KV_FIELDS(ClassLetterColor, activate, color)
    };

    class ClassElement
    {
    public:
        // the interface text to fill
        engine::Ref<engine::TextGraphic> text;
        std::vector<ClassLanguage> language_texts;
        ClassLetterColor first_letter_color;

        KV_FIELDS(ClassElement, text, language_texts, first_letter_color)
    };

    EnumType type = EnumType::Start;
    std::vector<ClassElement> elements;
    // the language of the last fill
    std::string loaded_language;

    KV_FIELDS(SC_UI_Language_Element, type, elements)

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // fills every element's text from its pieces (an empty result leaves the text as it was)
    void Load();
    static std::string ColorFirstLetter(std::string_view text, const engine::Color& color);

private:
    int language_subscription_ = 0;
    bool filled_ = false;
};

} // namespace TQ
