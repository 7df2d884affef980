#pragma once
// Declared ahead for the preview stages: the one operation by which a man, an animal or a vehicle turns itself into
// a still preview model. Its home is the interface's preview stages; it lives here until they come.

namespace TQ {

class IViewport
{
public:
    virtual ~IViewport() = default;
    // turns the unit into a still model on the preview layer
    virtual void Viewport() = 0;
};

} // namespace TQ
