#pragma once
// A reference to an object template by its path in the resource folder; catalogue entries without an asset
// reference get their templates through it. Editor data, per asset record.

#include <memory>
#include <string>

#include "engine/data/reflect.hpp"

namespace engine {
class Template;
}

namespace TQ {

class SC_Resources_Prefab
{
public:
    // the template's path in the resource folder, as the resource loader takes it ("Prefabs/Man_01")
    std::string path;

    const std::string& Path() const { return path; }
    bool IsValid() const { return !path.empty(); }
    // The template: from the room service's cache of templates by name when it holds the path, else loaded
    // from the resource folder and put into that cache. Null for an empty path or a path that finds nothing
    // (logged on every such call).
    std::shared_ptr<const engine::Template> Load() const;

    KV_FIELDS(SC_Resources_Prefab, path)
};

} // namespace TQ
