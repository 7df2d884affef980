#pragma once
// Scenes from content/Scenes: one file per scene (<name>.json, the template format) and the scene list
// content/Scenes/scenes.json ({"scenes": ["SC_Main_Menu", ...]}) whose order gives the build indices.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"

namespace engine {

class SceneFiles : public SceneSource
{
public:
    explicit SceneFiles(std::filesystem::path folder);

    bool Exists(std::string_view name) const override;
    std::shared_ptr<void> Prepare(std::string_view name, std::string& error) override;
    bool Populate(Scene& scene, const std::shared_ptr<void>& prepared, std::string& error) override;

    // The scene list; empty (with an error in the log) when it is missing or malformed.
    std::vector<std::string> ReadSceneList() const;

private:
    std::filesystem::path FileOf(std::string_view name) const;
    std::filesystem::path folder_;
};

// Sets up the content: the scene files as the scene source, the scene list as the build list.
struct Assets
{
    static void Install();
};

} // namespace engine
