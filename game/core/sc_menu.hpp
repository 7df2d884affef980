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
    // the single-player world scene
    std::string game_scene;
    // the root of the menu's 3D backdrop
    engine::Ref<engine::Object> scene;
    // the continue button; optional
    engine::Ref<engine::Object> continue_game_button;

    // single player, slot 0 deleted, the world scene through the loading scene
    void NewGame();
    // single player, slot 0, the world scene through the loading scene
    void ContinueGame();
    void ExitGame();
    // shows or hides the backdrop root
    void ActivateScene(bool on);

    void Awake() override;
    void Start() override;

    KV_FIELDS(SC_Menu, game_scene, scene, continue_game_button)
};

} // namespace TQ
