#pragma once
// SC_Window: the component on the root of every window template. The window manager calls Activate when the window
// opens and DeActivate when it closes; the window's own buttons call Back, MainMenu and OpenWindow. Window classes
// rebuild what they show in Activate, since a window object lives, hidden between openings, until the scene ends.

#include "engine/core/component.hpp"

namespace TQ {

class SC_Window : public engine::Component
{
    KV_COMPONENT(SC_Window, engine::Component)
    KV_METHODS(KV_METHOD(Back), KV_METHOD(MainMenu), KV_METHOD(OpenWindow))

public:
    // the window opens; nothing in the base
    virtual void Activate();
    // the window closes; nothing in the base
    virtual void DeActivate();
    // BackEvent, then closes to no window and saves the player record
    virtual void Back();
    // a hook run before Back closes; nothing in the base
    virtual void BackEvent();

    // saves the player record, leaves online play and returns to the main menu
    void MainMenu();
    // opens another window by its value
    void OpenWindow(int window);
};

} // namespace TQ
