#include "core/sc_resources_prefab.hpp"

#include "core/core_flow_texts.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "tools/logs.hpp"

namespace TQ {

std::shared_ptr<const engine::Template> SC_Resources_Prefab::Load() const
{
    if (path.empty()) {
        return nullptr;
    }
    // the cache by name is the one network instantiation reads; it is emptied between scenes
    if (auto cached = engine::TemplateRegistry::Find(path)) {
        return cached;
    }
    auto loaded = engine::Resources::Exists(path) ? engine::Resources::LoadTemplate(path) : nullptr;
    if (!loaded) {
        M_Tools::Logs::LogError(std::string(CoreFlowTexts::kLogPrefabNotFound) + path);
        return nullptr;
    }
    engine::TemplateRegistry::Register(path, loaded);
    return loaded;
}

} // namespace TQ
