#pragma once
// Frame timing: how long the CPU worked on each frame and how long the GPU took to draw it, in milliseconds.
// The device module measures the CPU time of every frame (from the start of the input phase to the end of the
// frame, without the pacing wait); the window's renderer reports GPU times as its timer queries complete.
// The game asks for a capture and then reads the latest captured frames, newest first.

#include <cstdint>
#include <vector>

namespace engine {

struct FrameTiming
{
    // CPU time of the frame, milliseconds
    double cpu_frame_time = 0;
    // GPU time of the frame, milliseconds; 0 when the renderer measures none
    double gpu_frame_time = 0;
    // real seconds since start-up when the frame ended
    double cpu_time_frame_complete = 0;
    // frames between presentations (1 with vsync on, 0 without)
    int sync_interval = 0;
    int frame_count = 0;
};

class FrameTimingManager
{
public:
    // Copies the frames completed so far into the capture that GetLatestTimings reads.
    static void CaptureFrameTimings();
    // Writes up to count of the latest captured frames, newest first; returns how many were written.
    static int GetLatestTimings(int count, FrameTiming* out);
    static std::vector<FrameTiming> GetLatestTimings(int count);
    // The CPU clock's resolution in ticks per second.
    static std::uint64_t GetCpuTimerFrequency();

    // producers
    // Records a finished frame (the device hook does; a runner that measures itself may instead).
    static void ReportFrame(double cpu_milliseconds, double gpu_milliseconds);
    // GPU time of the latest frame, from the renderer's timer query.
    static void ReportGpuTime(double gpu_milliseconds);
    // The measured CPU milliseconds of the last completed frame.
    static double LastCpuFrameTime();

    static void Reset();
    // frames kept for capture
    static constexpr int kHistory = 64;
};

} // namespace engine
