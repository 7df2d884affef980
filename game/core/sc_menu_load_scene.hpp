#pragma once
// Loads a scene by its build index straight from a menu button (not through the loading scene). Per scene.

#include <string>

#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_Menu_Load_Scene : public engine::Component
{
    KV_COMPONENT(SC_Menu_Load_Scene, engine::Component)
    KV_METHODS(KV_METHOD(LoadScene), KV_METHOD(LoadSceneAsync))

public:
    // a scene's build index in the scene list
    int scene = 0;

    // the scene as the only scene, at once
    void LoadScene();
    // the scene additively and asynchronously
    void LoadSceneAsync();

    KV_FIELDS(SC_Menu_Load_Scene, scene)

private:
    // the scene's name, empty (with a warning) for an index outside the scene list
    std::string SceneName() const;
};

} // namespace TQ
