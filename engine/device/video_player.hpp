#pragma once
// Video playback. The player "plays" its clip for the clip's length and then raises loop_point_reached (the
// end event); nothing is decoded or shown here: the window's renderer may draw frames later, headless runs only
// keep the time. The length comes from the file (the duration an MP4/MOV file records) or is set with the clip.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/signal.hpp"
#include "engine/data/reflect.hpp"

namespace engine {

enum class VideoTimeUpdateMode
{
    // scaled game time (pauses with the game)
    GameTime,
    // real time
    UnscaledGameTime,
};

class VideoPlayer : public Component
{
    KV_COMPONENT(VideoPlayer, Component)

public:
    // the clip: a file path (absolute, or relative to the content folder)
    std::string url;
    // seconds; 0: read from the file when it is prepared
    double clip_length = 0;
    // frames per second of the clip (for frame counts)
    float frame_rate = 30;
    bool play_on_awake = true;
    bool is_looping = false;
    float playback_speed = 1;
    VideoTimeUpdateMode time_update_mode = VideoTimeUpdateMode::GameTime;

    KV_FIELDS(VideoPlayer, url, clip_length, frame_rate, play_on_awake, is_looping, playback_speed, time_update_mode)

    // Reads the clip's length; prepare_completed on success, error_received (and a warning) when the clip
    // cannot be found or its length is unknown.
    void Prepare();
    void Play();
    void Pause();
    // Back to the start; not playing.
    void Stop();

    bool IsPrepared() const { return prepared_; }
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    // playback position in seconds
    double GetTime() const { return time_; }
    void SetTime(double seconds);
    double Length() const { return clip_length; }
    long long Frame() const;
    long long FrameCount() const;

    // raised with the player
    Signal<VideoPlayer&> prepare_completed;
    Signal<VideoPlayer&> started;
    // the end of the clip (each lap when looping)
    Signal<VideoPlayer&> loop_point_reached;
    Signal<VideoPlayer&, const std::string&> error_received;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // The duration an MP4/MOV file records in its movie header, in seconds; 0 when the file has none.
    static double ReadMp4Duration(const std::string& path);

private:
    bool prepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool started_signalled_ = false;
    double time_ = 0;
};

} // namespace engine
