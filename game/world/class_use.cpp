/*
 * Tracks who holds a world object and passes the stages of its use to the bound events. StartUse
 * does not ask CanUse itself, so the caller must do so first; EndUse then releases the object. The
 * remaining methods find options by index, name or availability.
 */
#include "world/class_use.hpp"

#include "world/sc_use.hpp"

namespace TQ {

const LocText& ClassUse::ClassOption::ClassVisual::GetInputButtonText() const
{
    return input_button.title.IsEmpty() ? title : input_button.title;
}

SC_Use* ClassUse::ClassOption::ClassUse::Target() const
{
    // Null both for an empty reference and for a component of another type, which is what Exists
    // tests.
    return dynamic_cast<SC_Use*>(use.Get());
}

int ClassUse::ClassOption::GetConditionIndex(int option_index, int action) const
{
    if (!IsCondition()) {
        return action;
    }
    int answer = action;
    // The callback writes to a local variable, so handlers must answer during Invoke and never
    // keep it. Without an answer the step stays as passed in; with several, the last one wins.
    condition_event.Invoke(option_index, [&answer](int value) { answer = value; });
    return answer;
}

bool ClassUse::CanUse(const SC_Man* man) const
{
    // These flags refuse even the recorded user; dont_check_user lifts only the comparison of men
    // below.
    if (busy || !can_use) {
        return false;
    }
    const SC_Man* recorded = user.Get();
    return recorded == nullptr || dont_check_user || recorded == man;
}

void ClassUse::StartUse(SC_Man* man, int option_index)
{
    // An option without steps, or an index outside the list, does not claim the object, yet the
    // start events still fire.
    if (const ClassOption* option = GetOption(option_index); option != nullptr && !option->actions.empty()) {
        user = man;
        can_use = false;
    }
    EventStart.Event.Invoke(this, EventStart.IndexFor(option_index), man, EnumState::Start);
    OnStartUse.Invoke();
}

void ClassUse::Use(int option_index, SC_Man* man, EnumState state)
{
    const ClassOption* option = GetOption(option_index);
    if (option == nullptr) {
        return;
    }
    // The option's own event replaces the shared one; they never both fire. With option 2, an
    // event index of -1 passes 2, while an index of 5 passes 5.
    const ClassEvent* chosen = option->Event.Exists() ? &option->Event : Event.Exists() ? &Event : nullptr;
    if (chosen != nullptr) {
        chosen->Event.Invoke(this, chosen->IndexFor(option_index), man, state);
    }
}

void ClassUse::EndUse()
{
    // Released before the events fire, so their handlers already see the object as free.
    user = nullptr;
    can_use = true;
    busy = false;
    // No option is at hand here, so the raw index is passed, -1 included.
    EventReset.Event.Invoke(this, EventReset.index, nullptr, EnumState::End);
    OnEndUse.Invoke();
}

int ClassUse::GetAvailableIndex() const
{
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].IsAvailable()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ClassUse::GetCurrentAvailableIndex() const
{
    // If index is 1 and that option is hidden while 0 and 2 are available, the answer is 0.
    return HasOption(index) && options[static_cast<std::size_t>(index)].IsAvailable() ? index : GetAvailableIndex();
}

ClassUse::ClassOption* ClassUse::GetAvailableOption()
{
    return GetOption(GetAvailableIndex());
}

ClassUse::ClassOption* ClassUse::GetCurrentAvailableOption()
{
    return GetOption(GetCurrentAvailableIndex());
}

int ClassUse::GetAvailableOptionsLength() const
{
    int count = 0;
    for (const ClassOption& option : options) {
        count += option.IsAvailable() ? 1 : 0;
    }
    return count;
}

ClassUse::ClassOption* ClassUse::GetOption(int option_index)
{
    return HasOption(option_index) ? &options[static_cast<std::size_t>(option_index)] : nullptr;
}

const ClassUse::ClassOption* ClassUse::GetOption(int option_index) const
{
    return HasOption(option_index) ? &options[static_cast<std::size_t>(option_index)] : nullptr;
}

ClassUse::ClassOption* ClassUse::GetOption(std::string_view name)
{
    const int found = GetOptionIndex(name);
    // An unknown name yields index 0, so the name is compared again; otherwise the first option
    // would be returned for it.
    return HasOption(found) && options[static_cast<std::size_t>(found)].name == name ? GetOption(found) : nullptr;
}

int ClassUse::GetOptionIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace TQ
