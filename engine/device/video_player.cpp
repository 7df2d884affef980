/*
 * Plays a video in time only: the clip's length is read from its MP4 boxes or set by hand, and a
 * position is advanced against it every frame. Play goes through Prepare, which finds the file and
 * its length; Update then moves time_ until the length is reached and raises loop_point_reached. A
 * clip that cannot be prepared raises that same signal from Play, so code waiting for the end
 * handles both cases alike. State changes before each signal is raised, so handlers see the new
 * state.
 */
#include "engine/device/video_player.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine {

namespace {

// Reads a big-endian number, the byte order of MP4 fields: bytes 00 00 01 02 give 258. A file that
// ends midway gives 0, which callers treat as an unknown size or length.
std::uint64_t ReadBig(std::ifstream& in, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        const int c = in.get();
        if (c == EOF) {
            return 0;
        }
        v = (v << 8) | static_cast<std::uint64_t>(c);
    }
    return v;
}

// Walks the boxes between begin and end; returns the movie duration once the movie header is found.
double FindDuration(std::ifstream& in, std::uint64_t begin, std::uint64_t end, int depth)
{
    std::uint64_t at = begin;
    // A box needs at least 8 bytes for its size and type; the depth limit bounds the recursion.
    while (at + 8 <= end && depth < 4) {
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        std::uint64_t size = ReadBig(in, 4);
        char type[4] = {};
        in.read(type, 4);
        if (!in) {
            return 0;
        }
        std::uint64_t header = 8;
        // A 32-bit size of 1 means the real size follows as 64 bits, making the header 16 bytes
        // long; 0 means the box runs to the end of its parent.
        if (size == 1) {
            size = ReadBig(in, 8);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        // A size smaller than its own header would stop the walk from advancing, so it ends the
        // search.
        if (size < header || at + size > end) {
            return 0;
        }
        const std::string name(type, 4);
        if (name == "moov") {
            return FindDuration(in, at + header, at + size, depth + 1);
        }
        if (name == "mvhd") {
            const int version = in.get();
            ReadBig(in, 3);
            // Version 1 headers store both dates and the duration in 8 bytes, others in 4. The
            // dates are read only to get past them. A timescale of 1000 and a duration of 5500
            // give 5.5 seconds.
            const int stamp = version == 1 ? 8 : 4;
            ReadBig(in, stamp);
            ReadBig(in, stamp);
            const std::uint64_t timescale = ReadBig(in, 4);
            const std::uint64_t duration = ReadBig(in, stamp);
            return timescale > 0 ? static_cast<double>(duration) / static_cast<double>(timescale) : 0.0;
        }
        at += size;
    }
    return 0;
}

std::filesystem::path Resolve(const std::string& url)
{
    std::filesystem::path path(url);
    if (url.starts_with("file://")) {
        path = url.substr(7);
    }
    if (path.is_relative()) {
        const std::filesystem::path in_content = Resources::ContentRoot() / path;
        std::error_code ec;
        if (std::filesystem::exists(in_content, ec)) {
            return in_content;
        }
    }
    return path;
}

} // namespace

double VideoPlayer::ReadMp4Duration(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return 0;
    }
    in.seekg(0, std::ios::end);
    const auto end = static_cast<std::uint64_t>(in.tellg());
    return FindDuration(in, 0, end, 0);
}

void VideoPlayer::Awake()
{
    if (play_on_awake) {
        Play();
    }
}

void VideoPlayer::Prepare()
{
    if (prepared_) {
        return;
    }
    // A length set beforehand skips the file entirely, so no existing url is needed.
    if (clip_length <= 0) {
        const std::filesystem::path path = Resolve(url);
        std::error_code ec;
        if (url.empty() || !std::filesystem::exists(path, ec)) {
            const std::string message = "no video at '" + url + "'";
            Log::Warning("VideoPlayer on '" + Name() + "': " + message);
            error_received(*this, message);
            return;
        }
        clip_length = ReadMp4Duration(path.string());
        if (clip_length <= 0) {
            const std::string message = "the length of '" + url + "' is unknown";
            Log::Warning("VideoPlayer on '" + Name() + "': " + message);
            error_received(*this, message);
            return;
        }
    }
    prepared_ = true;
    prepare_completed(*this);
}

void VideoPlayer::Play()
{
    Prepare();
    if (!prepared_) {
        // a clip that cannot play ends at once, so that whoever waits for the end goes on
        playing_ = false;
        loop_point_reached(*this);
        return;
    }
    playing_ = true;
    paused_ = false;
    // Signalled once per run: resuming after Pause stays silent, while Stop or a finished clip
    // arms it again.
    if (!started_signalled_) {
        started_signalled_ = true;
        started(*this);
    }
}

void VideoPlayer::Pause()
{
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
}

void VideoPlayer::Stop()
{
    playing_ = false;
    paused_ = false;
    started_signalled_ = false;
    time_ = 0;
}

void VideoPlayer::SetTime(double seconds)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. While
    // the length is still 0, every seek lands on 0.
    time_ = std::clamp(seconds, 0.0, std::max(clip_length, 0.0));
}

long long VideoPlayer::Frame() const
{
    return static_cast<long long>(std::floor(time_ * frame_rate));
}

long long VideoPlayer::FrameCount() const
{
    return static_cast<long long>(std::floor(clip_length * frame_rate));
}

void VideoPlayer::Update()
{
    if (!playing_) {
        return;
    }
    const double dt = time_update_mode == VideoTimeUpdateMode::GameTime ? Time::delta_time : Time::unscaled_delta_time;
    time_ += dt * playback_speed;
    if (time_ >= clip_length) {
        if (is_looping) {
            // The overshoot carries into the next lap: 10.2 seconds into a 10-second clip
            // continues at 0.2. A step spanning several laps still raises the signal once.
            time_ = clip_length > 0 ? std::fmod(time_, clip_length) : 0.0;
        } else {
            time_ = clip_length;
            playing_ = false;
            started_signalled_ = false;
        }
        loop_point_reached(*this);
    }
}

void VideoPlayer::OnDisable()
{
    Stop();
}

} // namespace engine
