/*
 * Combines one surface value from each of two touching colliders under the higher-ranked of their
 * modes, and supplies one shared default material.
 */
#include "engine/physics/physic_material.hpp"

#include <algorithm>

namespace engine {

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb)
{
    // the numbering is not the order of precedence: Average < Minimum < Multiply < Maximum
    const auto rank = [](PhysicMaterialCombine m) {
        switch (m) {
        case PhysicMaterialCombine::Average:
            return 0;
        case PhysicMaterialCombine::Minimum:
            return 1;
        case PhysicMaterialCombine::Multiply:
            return 2;
        case PhysicMaterialCombine::Maximum:
            return 3;
        }
        // Reached only by a number outside the enum, which then ranks as Average.
        return 0;
    };
    // Minimum with 0.2 against Maximum with 0.6 ranks 1 against 3, so Maximum decides and the
    // result is 0.6.
    switch (rank(ma) >= rank(mb) ? ma : mb) {
    case PhysicMaterialCombine::Minimum:
        return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
        return a * b;
    case PhysicMaterialCombine::Maximum:
        return std::max(a, b);
    case PhysicMaterialCombine::Average:
    default:
        return (a + b) * 0.5f;
    }
}

const PhysicMaterial& PhysicMaterial::Default()
{
    static const PhysicMaterial material("Default");
    return material;
}

} // namespace engine
