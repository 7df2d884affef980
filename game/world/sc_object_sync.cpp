/*
 * Turns an object's state into text and back by calling the same bound handlers in two modes, and
 * ties the object to the hub. A local change is read back from the handlers and handed to Game
 * under the object's index. Incoming text is parsed whole before a handler runs, so a bad piece
 * cannot leave the object half changed. Interactive objects reach this through the sync component
 * looked up in Awake, and send nothing without one.
 */
#include "world/sc_object_sync.hpp"

#include <algorithm>
#include <charconv>

#include "core/game.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "multiplayer/network.hpp"

namespace TQ {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// a signed decimal 32-bit number, blanks around it allowed
std::optional<int> ParseNumber(std::string_view piece)
{
    // std::from_chars skips no leading blanks, and blanks left at the end would fail the end check
    // below, so both sides are trimmed first: " 7 " gives 7.
    while (!piece.empty() && IsBlank(piece.front())) {
        piece.remove_prefix(1);
    }
    while (!piece.empty() && IsBlank(piece.back())) {
        piece.remove_suffix(1);
    }
    if (piece.empty()) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Both tests are needed: "12x" parses as 12 without an error and only the end check refuses
    // it, while 2147483648 is reported as out of range.
    if (error != std::errc() || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::vector<int>> SC_Object_Sync::ParseState(const std::string& text)
{
    std::vector<int> values;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        // A last piece without its bar refuses the whole text, so "0|1" gives nothing even though
        // 0 was already read.
        if (bar == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<int> value = ParseNumber(rest.substr(0, bar));
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
        rest.remove_prefix(bar + 1);
    }
    return values;
}

std::string SC_Object_Sync::GetDefaultState() const
{
    std::string text;
    for (const State& entry : states) {
        // A fresh record for each entry means that a handler which writes nothing reports 0
        // instead of the previous entry's value.
        StateOut out;
        entry.Event.Invoke(entry.index, 0, &out);
        text += std::to_string(out.state);
        text += '|';
    }
    return text;
}

void SC_Object_Sync::SetState(const std::string& state)
{
    const std::optional<std::vector<int>> values = ParseState(state);
    if (!values) {
        // a peer's text is quoted only in part, so that a long one cannot flood the log
        constexpr std::size_t kQuoted = 40;
        const std::string quoted = state.size() > kQuoted ? state.substr(0, kQuoted) + "..." : state;
        engine::Log::Warning("SC_Object_Sync: refused the state text \"" + quoted + "\" for '" + GetObject().Name() +
                             "' (index " + std::to_string(index) + ")");
        return;
    }
    // The shorter list decides: three values for two entries apply the first two, and entries
    // beyond the values keep what they have.
    const std::size_t count = std::min(values->size(), states.size());
    for (std::size_t i = 0; i < count; ++i) {
        states[i].Event.Invoke(states[i].index, (*values)[i], nullptr);
    }
}

void SC_Object_Sync::InvokeFunction(const std::string& function, int value)
{
    for (const Function& entry : functions) {
        if (entry.name == function) {
            entry.Event.Invoke(function, value);
        }
    }
}

void SC_Object_Sync::ChangeState()
{
    if (!IsValidIndex(index) || !Network::Activate) {
        return;
    }
    if (Game* game = Game::Instance.Get()) {
        // The text is read from the handlers at this moment, so the caller must change the object
        // before calling.
        game->ChangeSyngObjectState(index, GetDefaultState());
    }
}

void SC_Object_Sync::Register()
{
    if (!Registrable(index, Network::Activate, Network::Connected())) {
        return;
    }
    Game::LoadSyncObject(this);
    registered_ = true;
}

void SC_Object_Sync::Start()
{
    Register();
}

void SC_Object_Sync::OnJoinedRoom()
{
    Register();
}

void SC_Object_Sync::OnDestroy()
{
    // Only an object that did register is taken off the hub, and clearing the flag makes a second
    // call harmless.
    if (registered_) {
        Game::UnLoadSyncObject(this);
        registered_ = false;
    }
}

void SC_Object_Sync_Group::SetIndexes(const std::vector<int>& indexes)
{
    if (indexes.size() != objects.size()) {
        engine::Log::Warning("SC_Object_Sync_Group: '" + GetObject().Name() + "' has " +
                             std::to_string(objects.size()) + " objects but " + std::to_string(indexes.size()) +
                             " indexes; none given");
        return;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (SC_Object_Sync* object = objects[i].Get()) {
            object->index = indexes[i];
        }
    }
}

void SC_Object::Awake()
{
    object_sync = GetComponent<SC_Object_Sync>();
}

void SC_Object::Destroy()
{
    engine::Destroy(&GetObject());
}

void SC_Object::SyncChangeState()
{
    if (SC_Object_Sync* sync = object_sync.Get()) {
        sync->ChangeState();
    }
}

void SC_Object::SyncInvokeFunction(const std::string& function, int value)
{
    SC_Object_Sync* sync = object_sync.Get();
    if (sync == nullptr || !SC_Object_Sync::IsValidIndex(sync->index) || !Network::Activate) {
        return;
    }
    if (Game* game = Game::Instance.Get()) {
        game->FunctionSyngObject(sync->index, function, value, sync->GetDefaultState());
    }
}

} // namespace TQ
