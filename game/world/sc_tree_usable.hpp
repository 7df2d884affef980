#pragma once
// SC_Tree_Usable: a tree felled and cut into logs: each cut log drops off as a loose body of 200 kg, the first
// with the falling sound; its cut points and the logs' icons are switched by missions and jobs. Per scene.

#include <vector>

#include "core/class_audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "missions_economy/class_map_icon_pair.hpp"
#include "world/class_use.hpp"
#include "world/i_object_state.hpp"

namespace TQ {

class SC_Tree_Usable : public engine::Component, public IObjectState, public IObjectOptions
{
    KV_COMPONENT(SC_Tree_Usable, engine::Component)
    KV_METHODS(KV_METHOD_AS(Use, void(ClassUse*, int, SC_Man*, ClassUse::EnumState)), KV_METHOD(CutLog),
               KV_METHOD(ActivateCutPoints), KV_METHOD(ActivateLogIcons), KV_METHOD(IOO_SetOption))

public:
    static constexpr const char* kCutPoint = "Cut_Point";
    static constexpr float kLogMass = 200.0f;
    static constexpr int kIconSprite = 13;
    static constexpr int kIconSize = 10;
    static constexpr int kIconHideDistance = 2;
    static constexpr int kSoundRange = 30;

    // the options missions and jobs set
    static constexpr int kOptionCutPointsOn = 1;
    static constexpr int kOptionCutPointsOff = 2;
    static constexpr int kOptionLogIcons = 3;

    // cutting log 0 fells the tree
    std::vector<engine::Ref<engine::Object>> logs;
    std::vector<ClassAudioClip> sound_failling;
    engine::Ref<engine::Object> marker;
    int logs_count = 0;
    ClassMapIconPair icon;
    bool cut_points_on_start = false;
    bool log_icons_on_start = false;
    bool cut_points = false;
    bool log_icons = false;
    int state = 0;

    KV_FIELDS(SC_Tree_Usable, logs, sound_failling, marker, logs_count, cut_points_on_start, log_icons_on_start,
              cut_points, log_icons, state)

    int GetState() const override { return state; }
    void SetState(int value) override { state = value; }

    void Start() override;
    void OnDestroy() override;
    // with a man: cuts the log the chosen option names
    void Use(ClassUse* record, int index, SC_Man* man, ClassUse::EnumState state);
    void CutLog(int index);
    void ActivateCutPoints(bool value);
    // once: every log becomes usable
    void ActivateLogIcons();
    void IOO_SetOption(int option) override;
    void Load() {}
};

} // namespace TQ
