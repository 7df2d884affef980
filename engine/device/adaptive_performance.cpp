#include "engine/device/adaptive_performance.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "engine/device/frame_pacer.hpp"

namespace engine {

namespace {

// Below this the device counts as cool (temperature level 0).
constexpr float kCoolCelsius = 35.0f;
// Throttling point when a zone names none.
constexpr float kDefaultThrottleCelsius = 90.0f;
// Throttling is imminent this many degrees below the throttling point.
constexpr float kImminentMarginCelsius = 10.0f;
// The heat model's time constant: the temperature level gets 63% of the way to the load in two minutes.
constexpr double kModelSeconds = 120.0;
// The model's warning levels (the same places the zone thresholds land with the default throttling point).
constexpr float kModelImminentLevel = 0.8f;
constexpr float kModelThrottlingLevel = 0.95f;
// Weight of a new trend sample in the smoothed trend.
constexpr float kTrendSmoothing = 0.5f;

struct ServiceState
{
    std::unique_ptr<AdaptivePerformance> service;
    bool available = true;
};

ServiceState& Service()
{
    static ServiceState state;
    return state;
}

std::optional<long long> ReadNumber(const std::filesystem::path& file)
{
    std::ifstream in(file);
    long long value = 0;
    if (in && (in >> value)) {
        return value;
    }
    return std::nullopt;
}

std::string ReadWord(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string word;
    in >> word;
    return word;
}

} // namespace

AdaptivePerformance::AdaptivePerformance() = default;

AdaptivePerformance* AdaptivePerformance::Instance()
{
    auto& s = Service();
    if (!s.available) {
        return nullptr;
    }
    if (!s.service) {
        s.service.reset(new AdaptivePerformance());
    }
    return s.service.get();
}

void AdaptivePerformance::SetAvailable(bool available)
{
    Service().available = available;
}

void AdaptivePerformance::Reset()
{
    auto& s = Service();
    s.available = true;
    // in place: whoever holds the service keeps a valid handle
    if (s.service) {
        *s.service = AdaptivePerformance();
    } else {
        s.service.reset(new AdaptivePerformance());
    }
}

void AdaptivePerformance::StartSubsystem()
{
    active_ = true;
}

void AdaptivePerformance::StopSubsystem()
{
    active_ = false;
}

void AdaptivePerformance::SetThermalZoneRoot(std::filesystem::path root)
{
    zone_root_ = std::move(root);
    has_reading_ = false;
}

void AdaptivePerformance::SetSimulatedThermal(std::optional<ThermalMetrics> metrics)
{
    simulated_thermal_ = metrics;
    if (metrics) {
        SetThermal(*metrics);
    }
}

void AdaptivePerformance::SetSimulatedBottleneck(std::optional<PerformanceBottleneck> bottleneck)
{
    simulated_bottleneck_ = bottleneck;
    UpdateBottleneck();
}

void AdaptivePerformance::SetThermal(const ThermalMetrics& metrics)
{
    const bool changed = metrics.warning_level != thermal_.warning_level;
    thermal_ = metrics;
    if (changed) {
        thermal_event(thermal_);
    }
}

bool AdaptivePerformance::ReadZones(float& celsius, float& throttle_celsius) const
{
    if (zone_root_.empty()) {
        return false;
    }
    std::error_code ec;
    std::filesystem::directory_iterator it(zone_root_, ec);
    if (ec) {
        return false;
    }
    bool found = false;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("thermal_zone")) {
            continue;
        }
        const auto milli = ReadNumber(entry.path() / "temp");
        // a zone that reads nothing or an absurd value (sensors report -273 or 0 when off) does not count
        if (!milli || *milli <= 0 || *milli > 200000) {
            continue;
        }
        const float zone_celsius = static_cast<float>(*milli) / 1000.0f;
        // the zone's own throttling point: its lowest passive trip, else its hot trip, else its critical one
        float zone_throttle = kDefaultThrottleCelsius;
        float passive = 0;
        float hot = 0;
        float critical = 0;
        for (int i = 0; i < 32; ++i) {
            const auto trip = ReadNumber(entry.path() / ("trip_point_" + std::to_string(i) + "_temp"));
            if (!trip) {
                break;
            }
            const std::string type = ReadWord(entry.path() / ("trip_point_" + std::to_string(i) + "_type"));
            const float trip_celsius = static_cast<float>(*trip) / 1000.0f;
            if (trip_celsius <= kCoolCelsius + kImminentMarginCelsius) {
                continue;
            }
            if (type != "passive" && type != "hot" && type != "critical") {
                // fan ("active") trips cool the device; they do not throttle it
                continue;
            }
            float& slot = type == "passive" ? passive : type == "hot" ? hot : critical;
            slot = slot == 0 ? trip_celsius : std::min(slot, trip_celsius);
        }
        if (passive > 0) {
            zone_throttle = passive;
        } else if (hot > 0) {
            zone_throttle = hot;
        } else if (critical > 0) {
            zone_throttle = critical - kImminentMarginCelsius;
        }
        // the hottest zone relative to its own throttling point decides
        if (!found || zone_celsius - zone_throttle > celsius - throttle_celsius) {
            celsius = zone_celsius;
            throttle_celsius = zone_throttle;
        }
        found = true;
    }
    return found;
}

void AdaptivePerformance::Poll()
{
    const double seconds = std::max(since_poll_, 1e-3);
    since_poll_ = 0;
    if (simulated_thermal_) {
        SetThermal(*simulated_thermal_);
        return;
    }
    ThermalMetrics metrics;
    float celsius = 0;
    float throttle = kDefaultThrottleCelsius;
    if (ReadZones(celsius, throttle)) {
        zone_celsius_ = celsius;
        metrics.temperature_level = std::clamp((celsius - kCoolCelsius) / (throttle - kCoolCelsius), 0.0f, 1.0f);
        metrics.warning_level = celsius >= throttle                            ? WarningLevel::Throttling
                                : celsius >= throttle - kImminentMarginCelsius ? WarningLevel::ThrottlingImminent
                                                                               : WarningLevel::NoWarning;
    } else {
        zone_celsius_.reset();
        metrics.temperature_level = static_cast<float>(model_level_);
        metrics.warning_level = model_level_ >= kModelThrottlingLevel ? WarningLevel::Throttling
                                : model_level_ >= kModelImminentLevel ? WarningLevel::ThrottlingImminent
                                                                      : WarningLevel::NoWarning;
    }
    if (has_reading_) {
        const float per_minute = static_cast<float>((metrics.temperature_level - last_level_) / seconds * 60.0);
        const float sample = std::clamp(per_minute, -1.0f, 1.0f);
        metrics.temperature_trend = std::clamp(
            thermal_.temperature_trend + (sample - thermal_.temperature_trend) * kTrendSmoothing, -1.0f, 1.0f);
    }
    has_reading_ = true;
    last_level_ = metrics.temperature_level;
    SetThermal(metrics);
}

void AdaptivePerformance::Update(double real_seconds, double cpu_milliseconds, double gpu_milliseconds)
{
    const double dt = std::max(real_seconds, 0.0);
    frames_.push_back(
        {static_cast<float>(dt * 1000.0), static_cast<float>(cpu_milliseconds), static_cast<float>(gpu_milliseconds)});
    if (static_cast<int>(frames_.size()) > kAverageFrames) {
        frames_.erase(frames_.begin(), frames_.end() - kAverageFrames);
    }
    float frame_sum = 0;
    float cpu_sum = 0;
    float gpu_sum = 0;
    for (const Frame& f : frames_) {
        frame_sum += f.frame;
        cpu_sum += f.cpu;
        gpu_sum += f.gpu;
    }
    const float n = static_cast<float>(frames_.size());
    timing_.current_frame_time = frames_.back().frame;
    timing_.current_cpu_frame_time = frames_.back().cpu;
    timing_.current_gpu_frame_time = frames_.back().gpu;
    timing_.average_frame_time = frame_sum / n;
    timing_.average_cpu_frame_time = cpu_sum / n;
    timing_.average_gpu_frame_time = gpu_sum / n;

    // heat model: the share of the frame budget the CPU uses (a 60 Hz budget when frames are unlimited)
    const double interval = FramePacer::FrameInterval();
    const double budget_ms = (interval > 0 ? interval : 1.0 / 60.0) * 1000.0;
    const double load = std::clamp(static_cast<double>(timing_.average_cpu_frame_time) / budget_ms, 0.0, 1.0);
    model_level_ += (load - model_level_) * (1.0 - std::exp(-dt / kModelSeconds));

    UpdateBottleneck();
    since_poll_ += dt;
    if (since_poll_ >= poll_interval || !has_reading_) {
        Poll();
    }
}

void AdaptivePerformance::UpdateBottleneck()
{
    PerformanceBottleneck next = PerformanceBottleneck::Unknown;
    if (simulated_bottleneck_) {
        next = *simulated_bottleneck_;
    } else if (!frames_.empty()) {
        const double interval = FramePacer::FrameInterval();
        const float cpu = timing_.average_cpu_frame_time;
        const float gpu = timing_.average_gpu_frame_time;
        // work that fits well inside the budget: the target frame rate is what holds the game back
        if (interval > 0 && std::max(cpu, gpu) < 0.9 * interval * 1000.0) {
            next = PerformanceBottleneck::TargetFrameRate;
        } else if (gpu > cpu) {
            next = PerformanceBottleneck::GPU;
        } else if (cpu > 0) {
            next = PerformanceBottleneck::CPU;
        }
    }
    if (next != bottleneck_) {
        bottleneck_ = next;
        bottleneck_changed(next);
    }
}

} // namespace engine
