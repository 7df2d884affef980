#pragma once
// Asset references and load handles: an asset named by its key (a resource path, or a path under content/),
// loaded through a handle that tells its status and result, and released when its holder is done. An asset stays
// loaded while any handle to it is unreleased.
//
// A load completes on a later frame (at the start of the next one, before any Update), or at once when its holder
// calls WaitForCompletion. Its completion listeners run then, once, in the order they were added; a listener added
// to a handle that is already done runs at once. A released handle completes never: its listeners do not run and
// it holds nothing. Copies of a handle are the same load (releasing one releases them all). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/data/json.hpp"

namespace engine {

enum class AsyncOperationStatus
{
    None,
    Succeeded,
    Failed
};

// A serialisable reference to an asset by key, as the editor data holds it.
struct AssetReference
{
    std::string key;

    // true when the reference names something (whether or not it exists)
    bool RuntimeKeyIsValid() const { return !key.empty(); }
    bool operator==(const AssetReference&) const = default;
};

template <>
struct JsonCodec<AssetReference>
{
    static void Write(Json& json, const AssetReference& value) { json = value.key; }
    static void Read(const Json& json, AssetReference& value, JsonReader& reader)
    {
        if (json.is_string()) {
            value.key = json.get<std::string>();
        } else if (!json.is_null()) {
            reader.ExpectedError("an asset key", json);
        }
    }
};

class AssetHandle
{
public:
    using CompletedListener = std::function<void(const AssetHandle&)>;
    // the load's state, shared by the copies of a handle (opaque outside the asset system)
    struct State;

    AssetHandle() = default;

    // false for a default handle and once released
    bool IsValid() const;
    // None while the load is pending (and for a default or released handle that never completed)
    AsyncOperationStatus Status() const;
    bool IsDone() const { return Status() != AsyncOperationStatus::None; }
    const std::string& Key() const;
    const std::string& Error() const;
    // Completes a pending load now, running its listeners; nothing for a done, released or default handle.
    void WaitForCompletion() const;

    // Adds a listener for the completion (see above). Returns the id that removes it; 0 when it ran at once or
    // the handle is not valid (nothing is added).
    int AddCompleted(CompletedListener listener) const;
    void RemoveCompleted(int id) const;

    // the same load
    bool operator==(const AssetHandle& other) const { return state_ == other.state_; }

    // The loaded asset when it is a T, else null.
    template <class T>
    std::shared_ptr<T> Result() const
    {
        if (!IsValid() || Status() != AsyncOperationStatus::Succeeded || ResultType() != std::type_index(typeid(T))) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(RawResult());
    }

private:
    friend class Addressables;
    std::shared_ptr<State> state_;

    std::shared_ptr<void> RawResult() const;
    std::type_index ResultType() const;
};

class Addressables
{
public:
    using Loader = std::function<std::shared_ptr<void>(std::string_view key, std::string& error)>;

    // How assets of a type are read from their key; templates, texts (std::string) and records loaded with
    // RegisterRecord<T> are known. Other modules add theirs (textures, clips).
    static void RegisterLoader(std::type_index type, Loader loader);
    template <class T>
    static void RegisterRecord();

    template <class T>
    static AssetHandle LoadAssetAsync(std::string_view key)
    {
        return Load(std::type_index(typeid(T)), key);
    }
    template <class T>
    static AssetHandle LoadAssetAsync(const AssetReference& reference)
    {
        return Load(std::type_index(typeid(T)), reference.key);
    }
    // Gives the handle back; the asset is dropped once no handle to it is left. A pending load is abandoned.
    static void Release(AssetHandle& handle);
    // assets held by at least one handle
    static int LoadedCount();
    // loads requested and not yet completed or released
    static int PendingCount();
    // Completes the loads requested before this frame; the frame's input phase runs it.
    static void CompletePending();
    // Forgets every asset and abandons every pending load (tests).
    static void Reset();

private:
    friend class AssetHandle;
    static AssetHandle Load(std::type_index type, std::string_view key);
    static void Complete(const std::shared_ptr<AssetHandle::State>& state);
};

} // namespace engine

#include "engine/assets/resources.hpp"

namespace engine {

template <class T>
void Addressables::RegisterRecord()
{
    RegisterLoader(std::type_index(typeid(T)), [](std::string_view key, std::string& error) -> std::shared_ptr<void> {
        auto record = Resources::Load<T>(key);
        if (!record) {
            error = "no record at '" + std::string(key) + "'";
        }
        return record;
    });
}

} // namespace engine
