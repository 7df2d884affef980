#pragma once
// SC_UI_Link: a button that opens a web address in the device's browser.

#include <string>

#include "engine/core/component.hpp"
#include "engine/data/reflect.hpp"

namespace TQ {

class SC_UI_Link : public engine::Component
{
    KV_COMPONENT(SC_UI_Link, engine::Component)
    KV_METHODS(KV_METHOD(OpenURL))

public:
    std::string URL;

    void OpenURL();

    KV_FIELDS(SC_UI_Link, URL)
};

} // namespace TQ
