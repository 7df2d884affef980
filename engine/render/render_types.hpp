#pragma once
// Small enumerations shared by the render model and its backends.

#include <cstdint>

namespace engine {

enum class CameraClearFlags
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4
};

// what a camera renders besides its image (bit flags)
enum DepthTextureMode : std::uint32_t
{
    kDepthTextureNone = 0,
    kDepthTexture = 1,
    kDepthNormalsTexture = 2,
    kMotionVectorsTexture = 4
};

enum class ShadowCastingMode
{
    Off,
    On,
    TwoSided,
    ShadowsOnly
};

enum class LightType
{
    Spot,
    Directional,
    Point,
    Area
};

enum class LightShadows
{
    None,
    Hard,
    Soft
};

enum class FogMode
{
    Linear = 1,
    Exponential = 2,
    ExponentialSquared = 3
};

enum class AmbientMode
{
    Skybox = 0,
    Trilight = 1,
    Flat = 3,
    Custom = 4
};

// which shadows the quality level allows
enum class ShadowQuality
{
    Disable,
    HardOnly,
    All
};

enum class ShadowResolution
{
    Low,
    Medium,
    High,
    VeryHigh
};

// how particles face the camera
enum class BillboardMode
{
    Billboard,
    Stretch,
    HorizontalBillboard,
    VerticalBillboard
};

// the graphics API a backend draws with (image effects pick texture-coordinate conventions by it)
enum class GraphicsDeviceType
{
    // draws nothing (the recording backend)
    Null,
    OpenGLCore,
    OpenGLES2,
    OpenGLES3
};

// render queues
inline constexpr int kQueueBackground = 1000;
inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueAlphaTest = 2450;
// queues above this draw back to front after the opaque ones
inline constexpr int kQueueGeometryLast = 2500;
inline constexpr int kQueueTransparent = 3000;
inline constexpr int kQueueOverlay = 4000;

} // namespace engine
