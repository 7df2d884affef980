#pragma once
// Scene-data fields that name an asset by its path: written as the path (null without one), read through the
// asset's own loader.

#include <memory>
#include <string>
#include <string_view>

#include "engine/data/json.hpp"

namespace engine {

// The asset's resource_path, or null for none or an asset not loaded from a path.
template <class T> void WriteAssetPath(Json& json, const std::shared_ptr<T>& asset)
{
    json = asset != nullptr && !asset->resource_path.empty() ? Json(asset->resource_path) : Json();
}

// null and "" give no asset; a path gives load(path, place), place naming the field for the loader's warning; any
// other value is reported as not `what` ("a mesh path") and leaves asset as it was.
template <class T, class Load>
void ReadAssetPath(const Json& json, std::shared_ptr<T>& asset, JsonReader& reader, std::string_view what, Load&& load)
{
    if (json.is_null()) {
        asset = nullptr;
        return;
    }
    if (!json.is_string()) {
        reader.ExpectedError(what, json);
        return;
    }
    const auto& path = json.get_ref<const std::string&>();
    asset = path.empty() ? nullptr : load(path, reader.Place());
}

} // namespace engine
