#pragma once
// The HUD as the game builds it: the template Prefabs/HUD of the content, on a 1280x720 screen, with its
// SC_Input and helpers to find its objects and press them.

#include <string_view>

#include "engine/app/app.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/canvas.hpp"
#include "player_ui/register_hud_extras.hpp"
#include "player_ui/sc_input.hpp"
#include "tests/game/player_ui/hud_fixture.hpp"

namespace kvtest {

class HudTemplateTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        engine::App::InstallEngine(true);
        TQ::RegisterHudComponents();
        TQ::RegisterHudExtrasComponents();
        const auto hud_template = engine::Resources::LoadTemplate("Prefabs/HUD");
        ASSERT_NE(hud_template, nullptr) << "content/Resources/Prefabs/HUD.json (scripts/content/gen_hud.py)";
        hud_template->Build();
        hud = TQ::SC_Input::Instance.Get();
        ASSERT_NE(hud, nullptr);
        Frames(1);
    }

    // the first object of that name in the HUD, inactive ones included
    engine::Object* Find(std::string_view name) const
    {
        const auto found = engine::Object::FindAll(name, true);
        return found.empty() ? nullptr : found.front();
    }

    engine::Rect ScreenRect(std::string_view name) const
    {
        engine::Object* object = Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (object == nullptr) {
            return {};
        }
        engine::Canvas::ForceUpdateCanvases();
        return ScreenRectOf(*object->GetComponent<engine::RectTransform>());
    }

    // a tap in the middle of the named object
    void Tap(std::string_view name) { Click(ScreenRect(name).Center()); }

    TQ::SC_Input* hud = nullptr;
};

} // namespace kvtest
