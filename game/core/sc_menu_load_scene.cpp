/*
 * Turns a build index into a scene name and hands that name to the scene manager; both load
 * methods do nothing when the lookup yields an empty name.
 */
#include "core/sc_menu_load_scene.hpp"

#include <string>

#include "core/core_flow_texts.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace TQ {

std::string SC_Menu_Load_Scene::SceneName() const
{
    const auto& list = engine::SceneManager::BuildList();
    // The sign is tested before the cast to size_t below, where a negative index would become
    // huge.
    if (scene < 0 || scene >= static_cast<int>(list.size())) {
        engine::Log::Warning(std::string(CoreFlowTexts::kLogNoBuildIndex) + std::to_string(scene));
        return {};
    }
    return list[static_cast<std::size_t>(scene)];
}

void SC_Menu_Load_Scene::LoadScene()
{
    const std::string name = SceneName();
    if (!name.empty()) {
        engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Single);
    }
}

void SC_Menu_Load_Scene::LoadSceneAsync()
{
    const std::string name = SceneName();
    if (!name.empty()) {
        engine::SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
    }
}

} // namespace TQ
