/*
 * Keeps one scoreboard row in step with a room member's record: Load stores a reference, and
 * Update copies the record's values into the texts each frame. The admin buttons act on the same
 * record through that reference, and do nothing when it is empty.
 */
#include "player_ui/sc_ui_player_info.hpp"

#include "core/functions.hpp"
#include "engine/ui/rich_text.hpp"

namespace TQ {

namespace {

// a scoreboard name shows at most this many characters
constexpr int kMaxNameCharacters = 20;

void Write(engine::Text* target, const std::string& text)
{
    // Update comes here every frame, so an unchanged text is not assigned again.
    if (target != nullptr && target->text != text) {
        target->text = text;
    }
}

} // namespace

std::string SC_UI_Player_Info::PingText(int ping)
{
    // The limits belong to the higher band: a ping of 100 is already yellow and 200 already red.
    const char* colour = ping < 100 ? "<color=green>" : ping < 200 ? "<color=yellow>" : "<color=red>";
    return "Ping - " + std::string(colour) + std::to_string(ping) + "</color>";
}

std::string SC_UI_Player_Info::PlainName(const std::string& name)
{
    // The cut comes before the escaping, so the limit counts the name's own characters and cannot
    // split an escape sequence.
    return engine::RichText::Escape(Functions::TextLimitCharacters(name, kMaxNameCharacters));
}

void SC_UI_Player_Info::Load(SC_Player_Info* record)
{
    info = record;
}

void SC_UI_Player_Info::Update()
{
    const SC_Player_Info* record = info.Get();
    // Without a record the row keeps the texts it last showed.
    if (record == nullptr) {
        return;
    }
    Write(text_name.Get(), PlainName(record->player_name));
    Write(text_ping.Get(), PingText(record->ping));
    Write(text_money.Get(), "Money - <color=green>" + std::to_string(record->money) + "</color>");
    Write(text_kills.Get(), "Kills - " + std::to_string(record->kills));
    Write(text_deaths.Get(), "Deaths - " + std::to_string(record->deaths));
}

void SC_UI_Player_Info::Admin_Kick()
{
    if (SC_Player_Info* record = info.Get()) {
        record->Button_Admin_Kick();
    }
}

void SC_UI_Player_Info::Admin_Kill()
{
    if (SC_Player_Info* record = info.Get()) {
        record->Button_Admin_Kill();
    }
}

} // namespace TQ
