/*
 * Update either turns the camera with the followed man or, when there is nobody valid to follow,
 * counts a timer down and then searches. Automatic searches and the next and previous buttons both
 * hand their result to SetTarget, which takes over the camera on the first target and shows the
 * name panel. StopSpectate undoes the takeover. The spectate flag ties the two together: it marks
 * that camera_index holds a mode to restore.
 */
#include "player_ui/sc_window_spectator.hpp"

#include <algorithm>

#include "characters/sc_man.hpp"
#include "core/game.hpp"
#include "engine/core/time.hpp"
#include "engine/net/net.hpp"
#include "player_ui/hud_shared.hpp"
#include "player_ui/player.hpp"
#include "player_ui/sc_camera.hpp"
#include "player_ui/sc_ui_player_info.hpp"

namespace TQ {

namespace {

// A man without a network view counts as id 0.
int ViewIdOf(const SC_Man* man)
{
    const engine::NetworkView* view = man->network_view.Get();
    return view != nullptr ? view->ViewId() : 0;
}

} // namespace

bool SC_Window_Spectator::IsPlayer(const SC_Man* man)
{
    return man != nullptr && !man->bot && !man->dead && man->IsNetwork() && !man->IsMine();
}

// The list is taken by value because it is pruned and sorted here.
SC_Man* SC_Window_Spectator::FindIn(std::vector<SC_Man*> candidates, const SC_Man* from, int step)
{
    std::erase(candidates, nullptr);
    if (candidates.empty()) {
        return nullptr;
    }
    // Ordering by view id makes the next and previous steps independent of the order in which the
    // men are listed.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SC_Man* a, const SC_Man* b) { return ViewIdOf(a) < ViewIdOf(b); });
    const auto at = std::find(candidates.begin(), candidates.end(), from);
    if (at == candidates.end()) {
        return candidates.front();
    }
    const int n = static_cast<int>(candidates.size());
    const int position = static_cast<int>(at - candidates.begin());
    // In C++ a negative remainder stays negative, hence the added n. With 3 candidates, position 0
    // and step -1 give -1, then 2, the last one; position 2 and step 1 give 3 % 3 = 0, the first.
    return candidates[static_cast<std::size_t>(((position + step) % n + n) % n)];
}

SC_Man* SC_Window_Spectator::FindPlayer(const SC_Man* from, int step)
{
    const Game* game = Game::Instance.Get();
    if (game == nullptr) {
        return nullptr;
    }
    std::vector<SC_Man*> candidates;
    for (const auto& man : game->mans) {
        if (IsPlayer(man.Get())) {
            candidates.push_back(man.Get());
        }
    }
    return FindIn(std::move(candidates), from, step);
}

void SC_Window_Spectator::Activate()
{
    target = nullptr;
    spectate = false;
    // A full delay passes after opening before the first search, and the panel stays hidden until
    // someone is found.
    timer = spectate_delay;
    if (engine::RectTransform* panel = spectator_panel.Get()) {
        Hud::SetActive(&panel->GetObject(), false);
    }
}

void SC_Window_Spectator::DeActivate()
{
    StopSpectate();
    target = nullptr;
}

void SC_Window_Spectator::Update()
{
    SC_Man* followed = target.Get();
    // Checked anew each frame, so a followed man who dies or vanishes drops through to the
    // countdown. The timer stands still while someone is followed, so the whole delay then runs
    // before the next search.
    if (IsPlayer(followed)) {
        if (SC_Camera* rig = SC_Camera::Instance.Get()) {
            rig->RotateTo(followed->rotate.x, followed->rotate.y, camera_rotate_speed);
        }
        return;
    }
    timer -= engine::Time::delta_time;
    if (timer > 0.0f) {
        return;
    }
    timer = spectate_delay;
    SC_Man* next = nullptr;
    // The killer is preferred only for the first target; once spectating has begun, the search
    // goes straight to the list.
    if (!spectate) {
        const Player* player = Player::Instance.Get();
        const SC_Man* own = player != nullptr ? player->GetPlayer() : nullptr;
        SC_Man* killer = own != nullptr ? own->killer.Get() : nullptr;
        next = IsPlayer(killer) ? killer : nullptr;
    }
    if (next == nullptr) {
        // The man followed so far has just failed IsPlayer, so he is not among the candidates and
        // the result is the first by view id, whatever the step.
        next = FindPlayer(followed, 1);
    }
    SetTarget(next);
}

void SC_Window_Spectator::SetTarget(SC_Man* man)
{
    target = man;
    SC_Camera* rig = SC_Camera::Instance.Get();
    if (man != nullptr) {
        // The mode is saved only on the first target. Saving it again on a switch would record the
        // spectating mode and lose the one to restore.
        if (!spectate && rig != nullptr) {
            spectate = true;
            camera_index = rig->GetCameraIndex();
            rig->SetCamera(spectate_camera);
        }
        if (rig != nullptr) {
            rig->SetTarget(&man->GetObject(), true, camera_move_speed);
        }
        if (engine::Text* name = player_name.Get()) {
            const engine::NetworkView* view = man->network_view.Get();
            const engine::NetMemberInfo* owner =
                view != nullptr ? engine::Net::Client().FindMember(view->Owner()) : nullptr;
            name->text = owner != nullptr ? SC_UI_Player_Info::PlainName(owner->nickname) : std::string();
        }
    } else {
        StopSpectate();
    }
    if (engine::RectTransform* panel = spectator_panel.Get()) {
        Hud::SetActive(&panel->GetObject(), man != nullptr);
    }
}

void SC_Window_Spectator::StopSpectate()
{
    // Without this check, closing the window before anyone was followed would set the camera to a
    // camera_index that was not saved for this opening.
    if (!spectate) {
        return;
    }
    spectate = false;
    SC_Camera* rig = SC_Camera::Instance.Get();
    if (rig == nullptr) {
        return;
    }
    rig->SetCamera(camera_index);
    const Player* player = Player::Instance.Get();
    if (SC_Man* own = player != nullptr ? player->GetPlayer() : nullptr) {
        rig->SetTarget(&own->GetObject(), true, 0.0f);
    }
}

void SC_Window_Spectator::SwitchPlayer(int step)
{
    // When nobody qualifies the present target is kept, while the timer restarts in either case.
    if (SC_Man* found = FindPlayer(target.Get(), step)) {
        SetTarget(found);
    }
    timer = spectate_delay;
}

void SC_Window_Spectator::ButtonRestart()
{
    if (Player* player = Player::Instance.Get()) {
        player->SpawnPlayer();
    }
    Game::ShowInterstitialAd();
}

} // namespace TQ
