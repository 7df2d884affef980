/*
 * Tests a thermal service that takes its heat data either from a folder laid out like the sysfs
 * thermal zones or, without zones, from a model driven by frame load. Zone() writes the fake
 * sensor files; a test then advances the service with Poll(), Update() or whole engine frames and
 * reads back the warning level, temperature level, trend and bottleneck. The service is reached
 * through a static instance, so the fixture resets the device before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/core/application.hpp"
#include "engine/device/adaptive_performance.hpp"
#include "engine/device/device.hpp"
#include "engine/device/frame_pacer.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using engine::AdaptivePerformance;
using engine::PerformanceBottleneck;
using engine::WarningLevel;

class ThermalTest : public kvtest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Device::Install();
        engine::Device::Reset();
        service = AdaptivePerformance::Instance();
        // A fatal failure in SetUp keeps the test body from running, and the bodies use service
        // without a null check.
        ASSERT_NE(service, nullptr);
    }
    void TearDown() override
    {
        engine::Device::Reset();
        // A static setting that outlives the test: a rate left at 50 would change the frame budget
        // of whatever runs next in the process.
        engine::Application::target_frame_rate = -1;
        EngineTest::TearDown();
    }

    // a thermal zone of the fake sysfs folder, in millidegrees
    void Zone(int index, int milli, const char* trip_type = nullptr, int trip_milli = 0)
    {
        // Without a trip type only the temp file is written, and trip files from an earlier call
        // for the same index stay in place.
        const std::string name = "thermal_zone" + std::to_string(index);
        zones.Write(name + "/temp", std::to_string(milli) + "\n");
        if (trip_type != nullptr) {
            zones.Write(name + "/trip_point_0_type", std::string(trip_type) + "\n");
            zones.Write(name + "/trip_point_0_temp", std::to_string(trip_milli) + "\n");
        }
    }

    kvtest::TempDir zones;
    AdaptivePerformance* service = nullptr;
};

TEST_F(ThermalTest, Zone_temperatures_give_the_warning_level_and_temperature_level)
{
    struct Case
    {
        int milli;
        WarningLevel warning;
        // Runs from 0 at 35 °C to 1 at the trip point: 62.5 °C gives 27.5 / 55 = 0.5, while 30 °C
        // is held at 0 and 95 °C at 1.
        float level;
    };
    // passive trip at 90 °C: cool below 35, imminent from 80, throttling from 90
    const std::vector<Case> cases = {{30000, WarningLevel::NoWarning, 0.0f},
                                     {62500, WarningLevel::NoWarning, 0.5f},
                                     {80000, WarningLevel::ThrottlingImminent, 45.0f / 55.0f},
                                     {95000, WarningLevel::Throttling, 1.0f}};
    service->SetThermalZoneRoot(zones.Path());
    for (const Case& c : cases) {
        Zone(0, c.milli, "passive", 90000);
        // Poll reads the rewritten files at once, so no frames have to run between the cases.
        service->Poll();
        EXPECT_EQ(service->Thermal().warning_level, c.warning) << c.milli;
        EXPECT_NEAR(service->Thermal().temperature_level, c.level, 1e-4) << c.milli;
        // Must be fatal, as the next line dereferences the optional.
        ASSERT_TRUE(service->ZoneTemperature().has_value());
        EXPECT_NEAR(*service->ZoneTemperature(), c.milli / 1000.0f, 1e-3);
    }
}

TEST_F(ThermalTest, The_hottest_zone_against_its_own_trip_point_decides_and_dead_sensors_are_ignored)
{
    // The hotter zone, but 30 degrees short of its trip point. Zone 1 is only 5 short, so it
    // decides the level and its 60 °C is the temperature reported.
    Zone(0, 70000, "passive", 100000);
    // 60 °C but throttling at 65: the nearest to throttling
    Zone(1, 60000, "passive", 65000);
    // a sensor that is off reads 0
    Zone(2, 0);
    service->SetThermalZoneRoot(zones.Path());
    service->Poll();
    EXPECT_EQ(service->Thermal().warning_level, WarningLevel::ThrottlingImminent);
    EXPECT_NEAR(*service->ZoneTemperature(), 60.0f, 1e-3);
}

TEST_F(ThermalTest, Heating_gives_a_positive_trend_and_a_warning_event)
{
    service->SetThermalZoneRoot(zones.Path());
    std::vector<WarningLevel> events;
    service->thermal_event.Subscribe([&](const engine::ThermalMetrics& m) { events.push_back(m.warning_level); });
    Zone(0, 50000);
    // one reading a second of real frames
    Frames(50);
    Zone(0, 85000);
    Frames(50);
    EXPECT_GT(service->Thermal().temperature_trend, 0.15f);
    // One event for the change of level; the readings at 50 °C raise none.
    EXPECT_EQ(events, std::vector<WarningLevel>{WarningLevel::ThrottlingImminent});
    Zone(0, 85000);
    // The trend describes change, not heat: at a steady 85 °C it has to fall back to about 0
    // although the zone is still hot.
    Frames(200);
    EXPECT_NEAR(service->Thermal().temperature_trend, 0.0f, 0.05f);
}

TEST_F(ThermalTest, Without_zones_the_heat_model_follows_the_frame_load)
{
    service->SetThermalZoneRoot({});
    // 50 frames a second leave 1000 / 50 = 20 ms for each frame, and 30000 updates of 0.02 s make
    // 600 s.
    engine::Application::target_frame_rate = 50;
    // frames that use the whole 20 ms budget for ten minutes of real time
    for (int i = 0; i < 30000; ++i) {
        service->Update(0.02, 20.0, 0.0);
    }
    EXPECT_FALSE(service->ZoneTemperature().has_value());
    EXPECT_GT(service->Thermal().temperature_level, 0.95f);
    EXPECT_EQ(service->Thermal().warning_level, WarningLevel::Throttling);
    EXPECT_EQ(service->Bottleneck(), PerformanceBottleneck::CPU);
    // light frames cool it down again
    for (int i = 0; i < 30000; ++i) {
        service->Update(0.02, 2.0, 0.0);
    }
    EXPECT_LT(service->Thermal().temperature_level, 0.2f);
    EXPECT_EQ(service->Thermal().warning_level, WarningLevel::NoWarning);
    // With 2 ms of work in a 20 ms frame, the frame rate cap is what limits the speed, not the
    // CPU.
    EXPECT_EQ(service->Bottleneck(), PerformanceBottleneck::TargetFrameRate);
    EXPECT_NEAR(service->Timing().average_cpu_frame_time, 2.0f, 1e-4);
    EXPECT_NEAR(service->Timing().average_frame_time, 20.0f, 1e-3);
}

TEST_F(ThermalTest, Simulated_readings_replace_the_measured_ones_and_the_service_can_be_absent)
{
    service->SetSimulatedThermal(engine::ThermalMetrics{WarningLevel::Throttling, 0.9f, 0.5f});
    service->SetSimulatedBottleneck(PerformanceBottleneck::GPU);
    // Gives the regular measuring a chance to overwrite the simulated values, which must survive
    // it.
    Frames(60);
    EXPECT_EQ(service->Thermal().warning_level, WarningLevel::Throttling);
    EXPECT_EQ(service->Thermal().temperature_trend, 0.5f);
    EXPECT_EQ(service->Bottleneck(), PerformanceBottleneck::GPU);
    service->StopSubsystem();
    EXPECT_FALSE(service->Active());
    AdaptivePerformance::SetAvailable(false);
    EXPECT_EQ(AdaptivePerformance::Instance(), nullptr);
}

} // namespace
