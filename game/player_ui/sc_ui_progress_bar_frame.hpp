#pragma once
// SC_UI_Progress_Bar_Frame: a bar shown as one of several pictures (frame 0 empty .. the last frame full). Lives with
// its template.

#include <memory>
#include <vector>

#include "engine/data/reflect.hpp"
#include "player_ui/sc_ui_progress_bar.hpp"

namespace TQ {

class SC_UI_Progress_Bar_Frame : public SC_UI_Progress_Bar
{
    KV_COMPONENT(SC_UI_Progress_Bar_Frame, SC_UI_Progress_Bar)

public:
    std::vector<std::shared_ptr<engine::Sprite>> frames;

    // shows frame ceil(value / max * (frames - 1)); the value is clamped to 0..max, and a maximum of 0 or less
    // shows frame 0
    void SetValue(int value, int max) override;
    // the frame SetValue shows for value of max among count frames
    static int FrameIndex(int value, int max, int count);

    KV_FIELDS_DERIVED(SC_UI_Progress_Bar_Frame, SC_UI_Progress_Bar, frames)
};

} // namespace TQ
