/*
 * Builds one UI element in code and checks the string it writes into its text component. The
 * fixture puts two small language files in a temporary folder and makes that the content root, so
 * the expected words come from the test itself. Tests then run frames, switch the language or
 * toggle the element, and read the result through the shared text_ pointer that Make fills.
 */
#include <gtest/gtest.h>

#include "core/sc_localization.hpp"
#include "core/sc_ui_language_element.hpp"
#include "engine/assets/resources.hpp"
#include "engine/data/preferences.hpp"
#include "engine/ui/text.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using TQ::SC_Localization;
using TQ::SC_UI_Language_Element;

class LanguageElement : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        kvtest::EngineTest::SetUp();
        // Content root is shared static state, so it is read before the switch and TearDown can
        // put it back.
        previous_root_ = engine::Resources::ContentRoot();
        folder_.Write("Resources/Localization/Kolvane/en.txt", "[main_menu]\nPlay\nQuit\n");
        folder_.Write("Resources/Localization/Kolvane/ru.txt", "[main_menu]\nИграть\n");
        engine::Resources::SetContentRoot(folder_.Path());
        // With no saved language, the system language set below decides, which makes English the
        // starting point.
        engine::Preferences::DeleteKey("language");
        SC_Localization::ResetStatics();
        engine::SystemInfo::system_language = engine::SystemLanguage::English;
    }
    void TearDown() override
    {
        SC_Localization::ResetStatics();
        engine::Preferences::DeleteKey("language");
        engine::Resources::SetContentRoot(previous_root_);
        kvtest::EngineTest::TearDown();
    }

    // an element filling one text from a localised piece and a plain one
    SC_UI_Language_Element* Make(SC_UI_Language_Element::EnumType type, bool first_letter)
    {
        // Holds back waking until Make returns, so an element of type Enable finds its type and
        // entries already filled in.
        engine::CreationBatch batch;
        engine::Object* object = engine::Object::Create("Label");
        text_ = object->AddComponent<engine::Text>();
        text_->text = "unset";
        auto* element = object->AddComponent<SC_UI_Language_Element>();
        element->type = type;
        SC_UI_Language_Element::ClassElement entry;
        entry.text = text_;
        SC_UI_Language_Element::ClassLanguage localised;
        localised.text_loc = TQ::LocText("main_menu", 0);
        SC_UI_Language_Element::ClassLanguage plain;
        plain.text = "!";
        // Pieces are joined in list order: "Play" from the file, then "!", gives "Play!".
        entry.language_texts = {localised, plain};
        entry.first_letter_color.activate = first_letter;
        entry.first_letter_color.color = engine::Color(1, 0, 0, 1);
        element->elements.push_back(entry);
        return element;
    }

    kvtest::TempDir folder_;
    std::filesystem::path previous_root_;
    engine::Text* text_ = nullptr;
};

TEST_F(LanguageElement, It_fills_its_texts_when_it_starts_and_again_on_a_language_change)
{
    Make(SC_UI_Language_Element::EnumType::Start, false);
    EXPECT_EQ(text_->text, "unset");
    Frames(1);
    EXPECT_EQ(text_->text, "Play!");
    // No frame runs after this call, so the refill has to happen inside SetLanguage.
    SC_Localization::SetLanguage("ru");
    EXPECT_EQ(text_->text, "Играть!");
}

TEST_F(LanguageElement, The_first_letter_is_coloured_when_asked)
{
    Make(SC_UI_Language_Element::EnumType::Enable, true);
    EXPECT_EQ(text_->text, "<color=#FF0000>P</color>lay!");
    // Red 1, 0, 0 becomes FF0000; the alpha is left out of the tag.
    EXPECT_EQ(SC_UI_Language_Element::ColorFirstLetter("Play", engine::Color(1, 0, 0, 1)),
              "<color=#FF0000>P</color>lay");
}

TEST_F(LanguageElement, A_disabled_element_does_not_follow_language_changes)
{
    SC_UI_Language_Element* element = Make(SC_UI_Language_Element::EnumType::Start, false);
    Frames(1);
    element->SetEnabled(false);
    SC_Localization::SetLanguage("ru");
    EXPECT_EQ(text_->text, "Play!");
    element->SetEnabled(true);
    EXPECT_EQ(text_->text, "Играть!") << "type 0 refills on enabling after a change";
}

} // namespace
