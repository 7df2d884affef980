#pragma once
// SC_Bird: a flying bird of the world population: it glides straight ahead without physics and calls now and then.
// Shot, it dies like any animal. Per scene.

#include "world/sc_animal.hpp"

namespace TQ {

class SC_Bird : public SC_Animal
{
    KV_COMPONENT(SC_Bird, SC_Animal)

public:
    // units per second along the forward axis
    static constexpr float kGlideSpeed = 3.0f;
    // seconds between chances of a call, the chance in percent and the call's range
    static constexpr float kCallMin = 5.0f;
    static constexpr float kCallMax = 10.0f;
    static constexpr int kCallChance = 50;
    static constexpr int kCallRange = 200;

    // seconds to the next chance of a call; the first comes in the first frame
    float timer = 0.0f;

    KV_FIELDS_DERIVED(SC_Bird, SC_Animal)

    void Update() override;
};

} // namespace TQ
