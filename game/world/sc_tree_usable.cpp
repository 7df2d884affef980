/*
 * Cuts logs off a tree one by one and keeps the tree's map icon, marker, cut points and log icons
 * in step. Use turns a chosen option into a log index and CutLog does the work, so a cut can also
 * be asked for directly by index. Numbered options from outside reach the cut points and log icons
 * through IOO_SetOption.
 */
#include "world/sc_tree_usable.hpp"

#include "core/audio.hpp"
#include "core/game.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "player_ui/markers_3d.hpp"
#include "world/sc_object_pickup.hpp"
#include "world/sc_use_object.hpp"

namespace TQ {

namespace {

// Looks only at direct children and returns the first with the cut point name, or null if the log
// has none.
engine::Object* CutPointOf(engine::Object* log)
{
    for (int i = 0; i < log->transform.ChildCount(); ++i) {
        engine::Object& child = log->transform.GetChild(i)->GetObject();
        if (child.Name() == SC_Tree_Usable::kCutPoint) {
            return &child;
        }
    }
    return nullptr;
}

} // namespace

void SC_Tree_Usable::Start()
{
    icon = Game::AddMapIcon(&GetTransform(), std::nullopt, 0, kIconSprite, 0, true, kIconSize, kIconHideDistance,
                            std::nullopt, "", 0);
}

void SC_Tree_Usable::OnDestroy()
{
    icon.Destroy();
    // Cut logs no longer have the tree as parent, so they are destroyed here by reference.
    for (const auto& log : logs) {
        if (engine::Object* o = log.Get()) {
            engine::Destroy(o);
        }
    }
}

void SC_Tree_Usable::Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState use_state)
{
    (void)use_state;
    if (man == nullptr || record == nullptr || !record->HasOption(index)) {
        return;
    }
    // The log is named by the option's own value, not its place in the record: entry 0 with option
    // 2 cuts log 2.
    CutLog(record->options[static_cast<std::size_t>(index)].option);
}

void SC_Tree_Usable::CutLog(int index)
{
    // Felling (index 0) leaves the map icon; an index above 0 takes it away.
    if (index > 0) {
        icon.Activate(false);
    }
    if (index < 0 || index >= static_cast<int>(logs.size())) {
        return;
    }
    engine::Object* log = logs[static_cast<std::size_t>(index)].Get();
    // A rigidbody marks a log as already cut, so a repeated cut ends here and logs_count and state
    // rise once per log.
    if (log == nullptr || log->GetComponent<engine::Rigidbody>() != nullptr) {
        return;
    }
    log->AddComponent<engine::Rigidbody>()->SetMass(kLogMass);
    log->transform.SetParent(nullptr, true);
    if (index == 0 && !sound_failling.empty()) {
        // The random index stays below the clip count, and the check for an empty list above must
        // come first.
        const auto& clip =
            sound_failling[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(sound_failling.size())))];
        Audio::Play(clip, GetTransform().Position(), kSoundRange, 0.0f, 1.0f);
    }
    if (cut_points_on_start) {
        if (engine::Object* point = CutPointOf(log)) {
            point->SetActive(true);
        }
    }
    if (engine::Object* shown = marker.Get(); shown != nullptr && shown->ActiveSelf()) {
        shown->SetActive(false);
    }
    ++logs_count;
    ++state;
    // With four logs, the icons come on at the fourth cut.
    if (log_icons_on_start && logs_count >= static_cast<int>(logs.size())) {
        ActivateLogIcons();
    }
}

void SC_Tree_Usable::ActivateLogIcons()
{
    if (log_icons) {
        return;
    }
    // Nothing here clears this flag, so later calls return at once.
    log_icons = true;
    for (const auto& log : logs) {
        engine::Object* o = log.Get();
        if (o == nullptr) {
            continue;
        }
        if (SC_Use_Object* usable = o->GetComponent<SC_Use_Object>()) {
            usable->activate = true;
        }
        // a log that is a pickup shows on the maps and with its marker from now on
        if (SC_Object_Pickup* pickup = o->GetComponent<SC_Object_Pickup>()) {
            // Icon and marker are made only where the pickup asks for one and has none yet, so
            // none is doubled.
            if (pickup->map_icon > 0 && !pickup->map_icon_pair.Exists()) {
                pickup->CreateIcon();
            }
            if (pickup->marker.HasMarker() && pickup->marker.current_marker.Get() == nullptr) {
                pickup->CreateMarker();
            }
        }
    }
}

void SC_Tree_Usable::ActivateCutPoints(bool value)
{
    // Only a change of the flag reaches the logs; a log without a cut point is passed over.
    if (value == cut_points) {
        return;
    }
    cut_points = value;
    for (const auto& log : logs) {
        if (engine::Object* o = log.Get()) {
            if (engine::Object* point = CutPointOf(o)) {
                point->SetActive(value);
            }
        }
    }
}

void SC_Tree_Usable::IOO_SetOption(int option)
{
    switch (option) {
    case kOptionCutPointsOn:
        ActivateCutPoints(true);
        break;
    case kOptionCutPointsOff:
        ActivateCutPoints(false);
        break;
    case kOptionLogIcons:
        ActivateLogIcons();
        break;
    default:
        break;
    }
}

} // namespace TQ
