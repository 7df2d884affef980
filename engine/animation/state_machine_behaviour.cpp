/*
 * Keeps one program-wide table from type name to factory, which Register fills through Add and
 * Create looks up to make behaviours.
 */
#include "engine/animation/state_machine_behaviour.hpp"

#include <map>

namespace engine {

namespace {

std::map<std::string, StateMachineBehaviours::Factory, std::less<>>& Factories()
{
    // Built on first use, so a registration made during static initialisation still finds a ready
    // map.
    static std::map<std::string, StateMachineBehaviours::Factory, std::less<>> factories;
    return factories;
}

} // namespace

void StateMachineBehaviours::Add(std::string_view name, Factory factory)
{
    // Adding a name again replaces its earlier factory.
    Factories()[std::string(name)] = std::move(factory);
}

bool StateMachineBehaviours::Has(std::string_view name)
{
    return Factories().find(name) != Factories().end();
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviours::Create(std::string_view name, const Json& fields,
                                                                      JsonReader& reader)
{
    const auto it = Factories().find(name);
    if (it == Factories().end()) {
        return nullptr;
    }
    // A factory made by Register returns its object even if reading fields reported errors, so
    // callers must check the reader too.
    return it->second(fields, reader);
}

std::vector<std::string> StateMachineBehaviours::Names()
{
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, factory] : Factories()) {
        names.push_back(name);
    }
    return names;
}

} // namespace engine
