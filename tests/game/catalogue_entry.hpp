#pragma once
// A catalogue entry for tests: a template parsed from JSON, registered under its path, and the entry naming it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/sc_resources_prefab.hpp"
#include "core/so_object_info.hpp"
#include "engine/assets/template.hpp"
#include "engine/data/json.hpp"

namespace kvtest {

// The entry whose prefab is `json`, registered as the template `path`; nullptr, with a test failure naming the
// parse error, when the template does not parse.
inline std::shared_ptr<TQ::SO_Object_Info> TemplateEntry(const std::string& path, const std::string& json)
{
    std::string error;
    std::shared_ptr<engine::Template> prefab = engine::Template::Parse(engine::Json::parse(json), path, &error);
    if (prefab == nullptr) {
        ADD_FAILURE() << path << ": " << error;
        return nullptr;
    }
    prefab->SetName(path);
    engine::TemplateRegistry::Register(path, prefab);
    auto info = std::make_shared<TQ::SO_Object_Info>();
    TQ::SC_Resources_Prefab resource;
    resource.path = path;
    info->prefab_resources.push_back(resource);
    return info;
}

} // namespace kvtest
