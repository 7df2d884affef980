/*
 * Answers lookups in the item catalogue by collection and position, and reads and writes its
 * entries as JSON. The lookups go through Instance, which loads the record when none is held and
 * has Validate bring the collections into line with their positions before they are used. A miss
 * comes back as null, false or zero, so callers test the result. Returned raw pointers belong to
 * the held catalogue and must not be kept across ResetInstance or SetInstance.
 */
#include "core/library.hpp"

#include <algorithm>

#include "core/core_texts.hpp"
#include "core/modules/addressables_loader.hpp"
#include "core/so_clothes_info.hpp"
#include "engine/assets/resources.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"

namespace TQ {

namespace {

std::shared_ptr<engine::Sprite> LoadSprite(const std::vector<engine::AssetReference>& sprites, int index)
{
    if (index < 0 || index >= static_cast<int>(sprites.size())) {
        return nullptr;
    }
    return M_Addressables::AddressablesLoader::LoadSync<engine::Sprite>(sprites[static_cast<std::size_t>(index)]);
}

} // namespace

// collection

Library::ClassCollection::ClassCollection() = default;
Library::ClassCollection::~ClassCollection() = default;
Library::ClassCollection::ClassCollection(const ClassCollection&) = default;
Library::ClassCollection& Library::ClassCollection::operator=(const ClassCollection&) = default;

SO_Object_Info* Library::ClassCollection::Get(int index) const
{
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return objects[static_cast<std::size_t>(index)].get();
}

bool Library::ClassCollection::HasPrefabReference(int index) const
{
    return detail::HasReferenceAt(prefab_references, index);
}

bool Library::ClassCollection::HasPrefabResources(int index) const
{
    return detail::HasResourceAt(prefab_resources, index);
}

bool Library::ClassCollection::ExistsPrefab(int index) const
{
    return HasPrefabReference(index) || HasPrefabResources(index);
}

int Library::ClassCollection::PrefabsLength() const
{
    return static_cast<int>(std::max(prefab_references.size(), prefab_resources.size()));
}

PrefabTemplate Library::ClassCollection::GetPrefab(int index)
{
    return detail::ResolvePrefab(prefab_references, prefab_resources, prefabs_loaded, index);
}

// catalogue

Library::Library() = default;
Library::~Library() = default;

std::shared_ptr<Library>& Library::Held()
{
    static std::shared_ptr<Library> held;
    return held;
}

Library* Library::Instance()
{
    std::shared_ptr<Library>& held = Held();
    if (!held) {
        held = engine::Resources::Load<Library>(CoreTexts::kLibraryPath);
        if (!held) {
            engine::Log::Error(std::string(CoreTexts::kLibraryNotLoaded));
            // The empty catalogue is held like a loaded one, so a failed load is not tried again
            // until the held pointer is cleared. Validate then logs a second error, 0 of 20, and
            // pads it to twenty empty collections.
            held = std::make_shared<Library>();
        }
        held->Validate(CoreTexts::kLibraryPath);
    }
    return held.get();
}

void Library::ResetInstance()
{
    Held().reset();
}

// Passing null acts like ResetInstance: the next Instance loads the record. A given catalogue is
// validated in place, so the caller's own object may be padded and have its types changed.
void Library::SetInstance(std::shared_ptr<Library> library)
{
    Held() = std::move(library);
    if (Held()) {
        Held()->Validate("Library::SetInstance");
    }
}

void Library::Validate(std::string_view source)
{
    if (static_cast<int>(collections.size()) < kCollectionCount) {
        engine::Log::Error(std::string(CoreTexts::kLibraryCollectionsShort) + std::string(source) + ": " +
                           std::to_string(collections.size()) + " of " + std::to_string(kCollectionCount));
        // With 18 collections read, positions 18 and 19 are appended with type None, which the
        // loop below sets without a warning. A list longer than twenty is kept whole.
        collections.resize(kCollectionCount);
    }
    for (int i = 0; i < static_cast<int>(collections.size()); ++i) {
        ClassCollection& collection = collections[static_cast<std::size_t>(i)];
        // None is the default type and counts as unset. A collection at position 7 marked Food (2)
        // is reported and then becomes Clothes (7); its contents stay where they are.
        if (collection.type != static_cast<EnumCollection>(i) && collection.type != EnumCollection::None) {
            engine::Log::Warning("Library: " + std::string(source) + ": collections[" + std::to_string(i) +
                                 "].type is " + std::to_string(static_cast<int>(collection.type)) +
                                 "; lookups go by position, so it is read as collection " + std::to_string(i));
        }
        collection.type = static_cast<EnumCollection>(i);
    }
}

Library::ClassCollection* Library::GetCollection(EnumCollection collection)
{
    const int position = static_cast<int>(collection);
    Library* library = Instance();
    // None is -1 and fails the first test. The returned pointer goes into the collections vector,
    // so resizing that vector invalidates it.
    if (position < 0 || position >= static_cast<int>(library->collections.size())) {
        return nullptr;
    }
    return &library->collections[static_cast<std::size_t>(position)];
}

SO_Object_Info* Library::Get(EnumCollection collection, int index)
{
    // GetCollection would also answer null for None, but only after Instance had loaded the
    // catalogue; leaving here spares that load.
    if (collection == EnumCollection::None) {
        return nullptr;
    }
    const ClassCollection* found = GetCollection(collection);
    return found == nullptr ? nullptr : found->Get(index);
}

SO_Object_Info* Library::Get(EnumCollection collection, int group, int index)
{
    const ClassCollection* found = collection == EnumCollection::None ? nullptr : GetCollection(collection);
    if (found == nullptr || group < 0 || group >= static_cast<int>(found->groups.size())) {
        return nullptr;
    }
    const std::vector<int>& members = found->groups[static_cast<std::size_t>(group)].objects;
    if (index < 0 || index >= static_cast<int>(members.size())) {
        return nullptr;
    }
    // The group stores entry indices, so this is a second lookup: with objects {4, 9}, index 1
    // gives entry 9. Get checks that stored number again, and one past the entries gives null.
    return found->Get(members[static_cast<std::size_t>(index)]);
}

int Library::CollectionLength(EnumCollection collection)
{
    const ClassCollection* found = collection == EnumCollection::None ? nullptr : GetCollection(collection);
    if (found == nullptr) {
        return 0;
    }
    // With 3 entries, 5 asset references and 2 resource paths the length is 5, so a loop up to it
    // must expect Get to return null at 3 and 4.
    return std::max(found->Count(), found->PrefabsLength());
}

// Looks at the collection's own templates only; variants held by an entry do not count.
bool Library::ExistsPrefab(EnumCollection collection, int index)
{
    const ClassCollection* found = collection == EnumCollection::None ? nullptr : GetCollection(collection);
    return found != nullptr && found->ExistsPrefab(index);
}

PrefabTemplate Library::GetPrefab(EnumCollection collection, int index)
{
    ClassCollection* found = collection == EnumCollection::None ? nullptr : GetCollection(collection);
    return found == nullptr ? nullptr : found->GetPrefab(index);
}

PrefabTemplate Library::GetPrefabOfItem(EnumCollection collection, int index)
{
    if (collection == EnumCollection::None || index < 0) {
        return nullptr;
    }
    ClassCollection* found = GetCollection(collection);
    if (found == nullptr) {
        return nullptr;
    }
    if (SO_Object_Info* info = found->Get(index)) {
        // an entry decides by itself, even when it has no template
        return info->GetPrefab(0);
    }
    // Reached when the position is empty or past the entries: with 3 entries and a reference at 4,
    // item 4 still gets its template here.
    return found->ExistsPrefab(index) ? found->GetPrefab(index) : nullptr;
}

std::shared_ptr<engine::Sprite> Library::GetIcon(int index)
{
    return LoadSprite(Instance()->icons, index);
}

std::shared_ptr<engine::Sprite> Library::GetMapIcon(int index)
{
    return LoadSprite(Instance()->map_icons, index);
}

int Library::MapIconLength()
{
    return static_cast<int>(Instance()->map_icons.size());
}

// item references

bool Library::IsItemEmpty(const ClassInventory::ClassItem* item)
{
    // The null test must stay first, since the other two read through the pointer; the item
    // overloads below rely on this check before they dereference.
    return item == nullptr || item->collection == EnumCollection::None || item->index < 0;
}

SO_Object_Info* Library::Get(const ClassInventory::ClassItem* item)
{
    return IsItemEmpty(item) ? nullptr : Get(item->collection, item->index);
}

bool Library::ExistsInfo(const ClassInventory::ClassItem* item)
{
    return Get(item) != nullptr;
}

bool Library::ExistsPrefab(const ClassInventory::ClassItem* item)
{
    return !IsItemEmpty(item) && ExistsPrefab(item->collection, item->index);
}

PrefabTemplate Library::GetPrefab(const ClassInventory::ClassItem* item)
{
    return IsItemEmpty(item) ? nullptr : GetPrefabOfItem(item->collection, item->index);
}

} // namespace TQ

namespace engine {

void JsonCodec<std::shared_ptr<TQ::SO_Object_Info>>::Write(Json& json, const std::shared_ptr<TQ::SO_Object_Info>& value)
{
    if (!value) {
        json = nullptr;
        return;
    }
    // Clothing also passes as an SO_Object_Info, so it is tested first; the $type added here is
    // what makes Read build an SO_Clothes_Info again.
    if (const auto* clothes = dynamic_cast<const TQ::SO_Clothes_Info*>(value.get())) {
        JsonCodec<TQ::SO_Clothes_Info>::Write(json, *clothes);
        Json typed = Json::object();
        typed["$type"] = std::string(TQ::SO_Clothes_Info::kTypeName);
        typed.update(json);
        json = std::move(typed);
        return;
    }
    JsonCodec<TQ::SO_Object_Info>::Write(json, *value);
}

void JsonCodec<std::shared_ptr<TQ::SO_Object_Info>>::Read(const Json& json, std::shared_ptr<TQ::SO_Object_Info>& value,
                                                          JsonReader& reader)
{
    if (json.is_null()) {
        value.reset();
        return;
    }
    if (!reader.ExpectObject(json)) {
        return;
    }
    const auto type = json.find("$type");
    if (type != json.end() && type->is_string() &&
        type->get_ref<const std::string&>() == TQ::SO_Clothes_Info::kTypeName) {
        auto clothes = std::make_shared<TQ::SO_Clothes_Info>();
        JsonCodec<TQ::SO_Clothes_Info>::Read(json, *clothes, reader);
        value = std::move(clothes);
        return;
    }
    // An unknown or non-string $type is reported, yet the entry is still read as a plain one, so
    // its position is not left empty. The is_string test comes first because get_ref needs a
    // string.
    if (type != json.end() && !(type->is_string() && type->get_ref<const std::string&>() == "SO_Object_Info")) {
        reader.Error("unknown catalogue entry type (expected \"SO_Clothes_Info\" or none)");
    }
    auto info = std::make_shared<TQ::SO_Object_Info>();
    JsonCodec<TQ::SO_Object_Info>::Read(json, *info, reader);
    value = std::move(info);
}

} // namespace engine
