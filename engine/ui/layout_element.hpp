#pragma once
// What a layout asks of the things it arranges. Components that have a size of their own (texts, images,
// layout groups, LayoutElement) report their minimum, preferred and flexible sizes; controllers (layout groups,
// size fitters) set rectangles from them. See layout.hpp for the groups and the rebuild.

namespace engine {

class ILayoutElement
{
public:
    virtual ~ILayoutElement() = default;
    // called children first, horizontally for all, then vertically for all (heights may follow widths)
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return 0; }
    virtual float PreferredWidth() const { return 0; }
    // -1: no say (another element on the object decides); 0: does not grow
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return 0; }
    virtual float PreferredHeight() const { return 0; }
    virtual float FlexibleHeight() const { return -1; }
    // among several elements on one object, the highest priority's values count
    virtual int LayoutPriority() const { return 0; }
};

class ILayoutController
{
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// controls its children's rectangles
class ILayoutGroup : public ILayoutController
{
};

// controls its own rectangle
class ILayoutSelfController : public ILayoutController
{
};

class ILayoutIgnorer
{
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

} // namespace engine
