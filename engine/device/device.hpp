#pragma once
// The device module's one install entry: the frame hooks that measure frame times, feed the thermal service
// and collect finished browser processes, and the component types (VideoPlayer).

namespace engine {

class Device
{
public:
    // Idempotent; the application calls it at start-up and tests in SetUp.
    static void Install();
    // Every device service back to its start state (tests).
    static void Reset();

    // hook orders: the frame clock starts before every other input hook and stops after every end-of-frame hook
    static constexpr int kFrameStartOrder = -1000;
    static constexpr int kFrameEndOrder = 1000;
};

} // namespace engine
