#pragma once
// The thermal-performance service: how hot the device is (warning level, temperature level 0..1 and its trend),
// what limits the frame rate (CPU, GPU or the target frame rate) and the averaged frame, CPU and GPU times.
//
// Temperatures come from the Linux thermal zones (/sys/class/thermal/thermal_zone*/temp) where present; the
// hottest zone counts, and its passive trip point (else 90 °C) is where throttling starts. Without zones, a heat
// model driven by the frame load stands in: the temperature level drifts toward the share of the frame budget
// the CPU uses, with a time constant of two minutes. Tests point the service at a folder of fake zones or set
// the readings outright.

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/signal.hpp"

namespace engine {

enum class WarningLevel
{
    NoWarning = 0,
    ThrottlingImminent = 1,
    Throttling = 2,
};

enum class PerformanceBottleneck
{
    Unknown = 0,
    CPU = 1,
    GPU = 2,
    TargetFrameRate = 3,
};

struct ThermalMetrics
{
    WarningLevel warning_level = WarningLevel::NoWarning;
    // 0 cool .. 1 throttling
    float temperature_level = 0;
    // change of the temperature level per minute, -1..1 (above 0 heating)
    float temperature_trend = 0;
};

// milliseconds; averages over the last kAverageFrames frames, 0 when not measured
struct FrameTimingMetrics
{
    float current_frame_time = 0;
    float average_frame_time = 0;
    float current_cpu_frame_time = 0;
    float average_cpu_frame_time = 0;
    float current_gpu_frame_time = 0;
    float average_gpu_frame_time = 0;
};

class AdaptivePerformance
{
public:
    // The service, or null while the platform has none (SetAvailable(false)).
    static AdaptivePerformance* Instance();
    static void SetAvailable(bool available);
    // Back to the start: available, active, reading the system's zones, no simulated readings, no history.
    static void Reset();

    bool Active() const { return active_; }
    void StartSubsystem();
    void StopSubsystem();

    const ThermalMetrics& Thermal() const { return thermal_; }
    PerformanceBottleneck Bottleneck() const { return bottleneck_; }
    const FrameTimingMetrics& Timing() const { return timing_; }
    // the hottest zone's temperature in °C at the last reading; nullopt when the heat model is in use
    std::optional<float> ZoneTemperature() const { return zone_celsius_; }

    // raised when the warning level changes
    Signal<const ThermalMetrics&> thermal_event;
    Signal<PerformanceBottleneck> bottleneck_changed;

    // sources
    // The folder holding thermal_zone* folders; an empty path turns the zones off (the heat model runs).
    void SetThermalZoneRoot(std::filesystem::path root);
    const std::filesystem::path& ThermalZoneRoot() const { return zone_root_; }
    // Fixed readings in place of zones and model (nullopt: measure again).
    void SetSimulatedThermal(std::optional<ThermalMetrics> metrics);
    void SetSimulatedBottleneck(std::optional<PerformanceBottleneck> bottleneck);

    // One frame: its real duration and CPU / GPU milliseconds (the device hook calls it). Thermal readings are
    // taken once per poll_interval seconds of real time.
    void Update(double real_seconds, double cpu_milliseconds, double gpu_milliseconds);
    // Takes a thermal reading now.
    void Poll();

    // seconds of real time between thermal readings
    float poll_interval = 1.0f;
    static constexpr int kAverageFrames = 60;

private:
    AdaptivePerformance();
    void SetThermal(const ThermalMetrics& metrics);
    // the hottest zone and its throttling point in °C; false when no zone can be read
    bool ReadZones(float& celsius, float& throttle_celsius) const;
    void UpdateBottleneck();

    bool active_ = true;
    ThermalMetrics thermal_;
    PerformanceBottleneck bottleneck_ = PerformanceBottleneck::Unknown;
    FrameTimingMetrics timing_;
    std::optional<float> zone_celsius_;
    std::filesystem::path zone_root_ = "/sys/class/thermal";
    std::optional<ThermalMetrics> simulated_thermal_;
    std::optional<PerformanceBottleneck> simulated_bottleneck_;
    struct Frame
    {
        float frame;
        float cpu;
        float gpu;
    };
    // the last frames, oldest first (dropping the oldest allocates nothing once the vector has grown)
    std::vector<Frame> frames_;
    double since_poll_ = 0;
    // heat model state
    double model_level_ = 0;
    bool has_reading_ = false;
    double last_level_ = 0;
};

} // namespace engine
