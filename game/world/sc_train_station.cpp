/*
 * Answers a train's question whether to stop, remembering the answer in two flags that Update
 * clears by time.
 */
#include "world/sc_train_station.hpp"

#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "world/sc_train_controller.hpp"

namespace TQ {

bool SC_Train_Station::CheckStation(const SC_Train_Controller* train)
{
    if (blocked) {
        return false;
    }
    if (activate) {
        return true;
    }
    if (train == nullptr) {
        return false;
    }
    const engine::Vector3 offset = train->GetTransform().Position() - GetTransform().Position();
    if (offset.Magnitude() >= stop_distance) {
        return false;
    }
    // The roll happens once per approach: a failure sets blocked, since rolling again at each call
    // would make a stop almost certain.
    if (engine::Random::Range(0, 100) < stop_probability) {
        activate = true;
        return true;
    }
    blocked = true;
    return false;
}

void SC_Train_Station::Reset()
{
    timer = 0.0f;
    // Reads activate before it is cleared, so held becomes passing and passing becomes free.
    blocked = activate;
    activate = false;
}

void SC_Train_Station::Update()
{
    if (!activate && !blocked) {
        return;
    }
    timer += engine::Time::delta_time;
    if (timer > stop_time) {
        Reset();
    }
}

} // namespace TQ
