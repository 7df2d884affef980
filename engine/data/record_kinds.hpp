#pragma once
// Records of several kinds behind one base (the steps, conditions and events of a script), read from and written
// to data by a kind name. Each kind registers once, at start-up, under the base it is read as:
//
//     struct Condition { virtual ~Condition() = default; int type = 0; KV_FIELDS(Condition, type) };
//     struct ConditionTimer : Condition { float time = 0; KV_FIELDS_DERIVED(ConditionTimer, Condition, time) };
//
//     engine::RecordKinds<Condition>::Register<Condition>("Condition");
//     engine::RecordKinds<Condition>::Register<ConditionTimer>("ConditionTimer");
//
// A field that holds one (std::unique_ptr<Condition>) or a list of them (std::vector<std::unique_ptr<Condition>>)
// is then written and read like any other. One record is
//
//     { "type": "ConditionTimer", "fields": { "type": 1, "time": 5 } }
//
// with the kind's fields (its bases' first) under "fields", and null for none. Reading makes a new record of the
// kind named by "type" and fills it from "fields" (missing keys keep the kind's defaults, as for any record); a
// "type" that names no registered kind, or is missing, is an error naming the place, and the field keeps what it
// held. Writing a record whose kind was never registered writes null and logs an error naming its C++ type.
//
// A kind that adds no fields still declares KV_FIELDS_DERIVED(Kind, Base) when its base has fields, so that they
// are written with it.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/data/json.hpp"

namespace engine {

template <class Base> class RecordKinds
{
    static_assert(std::is_polymorphic_v<Base>, "records read by kind have a virtual destructor in their base");

public:
    struct Kind
    {
        std::string name;
        std::type_index type = std::type_index(typeid(void));
        std::unique_ptr<Base> (*create)() = nullptr;
        void (*read)(Base&, const Json&, JsonReader&) = nullptr;
        void (*write)(const Base&, Json&) = nullptr;
    };

    // Registers Derived (Base itself included) under name; a second registration of the name or the type
    // replaces the first.
    template <class Derived> static void Register(std::string name)
    {
        static_assert(std::is_base_of_v<Base, Derived>, "a kind derives from the base it is read as");
        static_assert(IsReflected<Derived> || !IsReflected<Base>,
                      "a kind of a base with fields declares KV_FIELDS_DERIVED, even without fields of its own");
        Kind kind;
        kind.name = std::move(name);
        kind.type = std::type_index(typeid(Derived));
        kind.create = [] { return std::unique_ptr<Base>(std::make_unique<Derived>()); };
        if constexpr (IsReflected<Derived>) {
            kind.read = [](Base& record, const Json& json, JsonReader& reader) {
                JsonCodec<Derived>::Read(json, static_cast<Derived&>(record), reader);
            };
            kind.write = [](const Base& record, Json& json) {
                JsonCodec<Derived>::Write(json, static_cast<const Derived&>(record));
            };
        } else {
            kind.read = [](Base&, const Json& json, JsonReader& reader) { reader.ExpectObject(json); };
            kind.write = [](const Base&, Json& json) { json = Json::object(); };
        }
        std::erase_if(List(), [&kind](const Kind& k) { return k.name == kind.name || k.type == kind.type; });
        List().push_back(std::move(kind));
    }

    static const Kind* Find(std::string_view name)
    {
        for (const Kind& kind : List()) {
            if (kind.name == name) {
                return &kind;
            }
        }
        return nullptr;
    }

    // the kind of a record by its own (most derived) type; null when that type is not registered
    static const Kind* Of(const Base& record)
    {
        const std::type_index type(typeid(record));
        for (const Kind& kind : List()) {
            if (kind.type == type) {
                return &kind;
            }
        }
        return nullptr;
    }

    // the registered names, in registration order
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const Kind& kind : List()) {
            names.push_back(kind.name);
        }
        return names;
    }

private:
    static std::vector<Kind>& List()
    {
        static std::vector<Kind> kinds;
        return kinds;
    }
};

template <class T>
requires std::is_polymorphic_v<T>
struct JsonCodec<std::unique_ptr<T>>
{
    static void Write(Json& json, const std::unique_ptr<T>& value)
    {
        if (!value) {
            json = nullptr;
            return;
        }
        const auto* kind = RecordKinds<T>::Of(*value);
        if (kind == nullptr) {
            Log::Error(std::string("RecordKinds: a record of type ") + typeid(*value).name() +
                       " is not a registered kind; it is written as null");
            json = nullptr;
            return;
        }
        Json::object_t& members = json_detail::MakeObject(json, 2);
        members.emplace_back("type", kind->name);
        kind->write(*value, members.emplace_back("fields", Json()).second);
    }

    static void Read(const Json& json, std::unique_ptr<T>& value, JsonReader& reader)
    {
        if (json.is_null()) {
            value.reset();
            return;
        }
        if (!reader.ExpectObject(json)) {
            return;
        }
        const auto type = json.find("type");
        if (type == json.end() || !type->is_string()) {
            const JsonReader::Scope scope(reader, "type");
            reader.Error("a record of several kinds needs a \"type\" naming its kind");
            return;
        }
        const auto* kind = RecordKinds<T>::Find(type->get_ref<const std::string&>());
        if (kind == nullptr) {
            std::string known;
            for (const std::string& name : RecordKinds<T>::Names()) {
                known += (known.empty() ? "" : ", ") + name;
            }
            const JsonReader::Scope scope(reader, "type");
            reader.Error("unknown kind '" + type->get<std::string>() + "' (known: " + known + ")");
            return;
        }
        std::unique_ptr<T> record = kind->create();
        if (const auto fields = json.find("fields"); fields != json.end()) {
            const JsonReader::Scope scope(reader, "fields");
            kind->read(*record, *fields, reader);
        }
        value = std::move(record);
    }
};

} // namespace engine
