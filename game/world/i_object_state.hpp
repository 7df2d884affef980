#pragma once
// IObjectState: an object whose one integer state missions and jobs read and write (a tree's cut logs);
// IObjectOptions: an object whose options they switch by number. Per scene.

namespace TQ {

class IObjectState
{
public:
    virtual ~IObjectState() = default;
    virtual int GetState() const = 0;
    virtual void SetState(int value) = 0;
};

class IObjectOptions
{
public:
    virtual ~IObjectOptions() = default;
    virtual void IOO_SetOption(int option) = 0;
};

} // namespace TQ
