#pragma once
// The splines module's entry: Install() (idempotent) registers the SplineContainer component type.

namespace engine {

struct Splines
{
    static void Install();
};

} // namespace engine
