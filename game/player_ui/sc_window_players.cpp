/*
 * Compares the number of player records with players_count in Update and rebuilds the rows when
 * they differ. Opening just requests fresh states; the list is built by the next Update, because
 * closing leaves players_count at -1, a value no size can equal.
 */
#include "player_ui/sc_window_players.hpp"

#include "core/game.hpp"
#include "player_ui/sc_ui_player_info.hpp"

namespace TQ {

void SC_Window_Players::Activate()
{
    if (Game* game = Game::Instance.Get()) {
        game->PlayerInfoRequestStates();
    }
}

void SC_Window_Players::DeActivate()
{
    players_count = -1;
}

void SC_Window_Players::Update()
{
    const Game* game = Game::Instance.Get();
    if (game == nullptr) {
        return;
    }
    const int count = static_cast<int>(game->player_info.size());
    if (count != players_count) {
        players_count = count;
        LoadList();
    }
}

void SC_Window_Players::LoadList()
{
    SC_UI_List* rows = list.Get();
    const Game* game = Game::Instance.Get();
    if (rows == nullptr || game == nullptr) {
        return;
    }
    rows->Clear();
    for (const auto& record : game->player_info) {
        SC_Player_Info* info = record.Get();
        if (info == nullptr) {
            // Such a record still counts in players_count, so there can be fewer rows than
            // records.
            continue;
        }
        if (auto* row = dynamic_cast<SC_UI_Player_Info*>(rows->AddElement(true, 0))) {
            row->Load(info);
        }
    }
}

} // namespace TQ
