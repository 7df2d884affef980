#pragma once
// The main menu's controller: a new single-player game, continuing it, and quitting; the menu's buttons call these
// by name. The menu scene "SC_Main_Menu" is where the program starts and where every return ends. Per scene.

#include <string>
#include <vector>

#include "engine/assets/template.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/ui/selectable.hpp"

namespace TQ {

class SC_Menu : public engine::Component
{
    KV_COMPONENT(SC_Menu, engine::Component)
    KV_METHODS(KV_METHOD(NewGame), KV_METHOD(ContinueGame), KV_METHOD(ExitGame), KV_METHOD(ActivateScene))

public:
    // A button of the menu and the operation it calls by name ("NewGame", "ContinueGame", "ExitGame"). Scene data
    // cannot hold editor-bound button events yet, so the menu binds its buttons itself when it is created.
    class ClassButton
    {
    public:
        engine::Ref<engine::Button> button;
        std::string method;

        KV_FIELDS(ClassButton, button, method)
    };

    // the single-player world scene
    std::string game_scene;
    // the root of the menu's 3D backdrop
    engine::Ref<engine::Object> scene;
    // the continue button; optional
    engine::Ref<engine::Object> continue_game_button;
    // the buttons bound to the operations below
    std::vector<ClassButton> buttons;

    // single player, slot 0 deleted, the world scene through the loading scene
    void NewGame();
    // single player, slot 0, the world scene through the loading scene
    void ContinueGame();
    void ExitGame();
    // shows or hides the backdrop root
    void ActivateScene(bool on);

    void Awake() override;
    void Start() override;

    KV_FIELDS(SC_Menu, game_scene, scene, continue_game_button, buttons)
};

} // namespace TQ
