/*
 * Answers questions about one catalogue entry from its authored lists: name, icon, price,
 * attribute values and object templates. The public prefab queries and GetPrefab go through the
 * same detail helpers, so what counts as a usable variant is decided in one place. Icons and
 * templates are remembered through weak pointers only, so the entry does not keep an asset alive;
 * the caller's shared pointer does, and a later call loads again once the asset is gone.
 */
#include "core/so_object_info.hpp"

#include <algorithm>

#include "core/modules/addressables_loader.hpp"
#include "engine/assets/template.hpp"
#include "engine/render/texture.hpp"

namespace TQ {

namespace detail {

bool HasReferenceAt(const std::vector<engine::AssetReference>& references, int index)
{
    // The range is tested before the cast, since a negative index turned into size_t would become
    // a huge position.
    return index >= 0 && index < static_cast<int>(references.size()) &&
           M_Addressables::AddressablesLoader::IsValid(references[static_cast<std::size_t>(index)]);
}

bool HasResourceAt(const std::vector<SC_Resources_Prefab>& resources, int index)
{
    return index >= 0 && index < static_cast<int>(resources.size()) &&
           resources[static_cast<std::size_t>(index)].IsValid();
}

PrefabTemplate ResolvePrefab(const std::vector<engine::AssetReference>& references,
                             const std::vector<SC_Resources_Prefab>& resources,
                             std::vector<std::weak_ptr<const engine::Template>>& cache, int index)
{
    // A valid reference decides the choice before anything is loaded, so the resource path serves
    // only indexes whose reference is absent or invalid.
    if (HasReferenceAt(references, index)) {
        // The cache is not authored and starts empty: with three references the first call makes
        // three empty slots, and only the requested one is filled.
        if (cache.size() != references.size()) {
            cache.assign(references.size(), {});
        }
        std::weak_ptr<const engine::Template>& slot = cache[static_cast<std::size_t>(index)];
        PrefabTemplate loaded = slot.lock();
        if (!loaded) {
            // released by the cached loader after a scene change (or never loaded): load it again
            loaded = M_Addressables::AddressablesLoader::LoadSync<engine::Template>(
                references[static_cast<std::size_t>(index)]);
            slot = loaded;
        }
        return loaded;
    }
    if (HasResourceAt(resources, index)) {
        return resources[static_cast<std::size_t>(index)].Load();
    }
    return nullptr;
}

} // namespace detail

SO_Object_Info::SO_Object_Info() = default;
SO_Object_Info::~SO_Object_Info() = default;
// A copy takes the weak caches along, so it can reuse an icon or template that is still loaded.
SO_Object_Info::SO_Object_Info(const SO_Object_Info&) = default;
SO_Object_Info& SO_Object_Info::operator=(const SO_Object_Info&) = default;

std::string SO_Object_Info::Name() const
{
    return title.Text();
}

std::shared_ptr<engine::Sprite> SO_Object_Info::Icon()
{
    if (!M_Addressables::AddressablesLoader::IsValid(icon_reference)) {
        return nullptr;
    }
    std::shared_ptr<engine::Sprite> icon = icon_loaded.lock();
    if (!icon) {
        icon = M_Addressables::AddressablesLoader::LoadSync<engine::Sprite>(icon_reference);
        icon_loaded = icon;
    }
    return icon;
}

int SO_Object_Info::Price(float factor) const
{
    // truncated toward zero: a sell factor of 0.5 on 25 gives 12
    return static_cast<int>(static_cast<float>(price) * factor);
}

bool SO_Object_Info::HasPrefabReference(int index) const
{
    return detail::HasReferenceAt(prefab_references, index);
}

bool SO_Object_Info::HasPrefabResources(int index) const
{
    return detail::HasResourceAt(prefab_resources, index);
}

bool SO_Object_Info::ExistsPrefab(int index) const
{
    return HasPrefabReference(index) || HasPrefabResources(index);
}

int SO_Object_Info::PrefabsLength() const
{
    // The two lists share one index range: two references and three paths give 3, and index 2 can
    // then only come from a path. Entries inside the range may still be invalid, so ask
    // ExistsPrefab for each index.
    return static_cast<int>(std::max(prefab_references.size(), prefab_resources.size()));
}

PrefabTemplate SO_Object_Info::GetPrefab(int index)
{
    return detail::ResolvePrefab(prefab_references, prefab_resources, prefabs_loaded, index);
}

int SO_Object_Info::GetAttributeValue(int index) const
{
    if (index < 0 || index >= static_cast<int>(attributes.size())) {
        return 0;
    }
    return attributes[static_cast<std::size_t>(index)].value;
}

} // namespace TQ
