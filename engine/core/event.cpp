#include "engine/core/event.hpp"

namespace engine {

bool PersistentCall::Run(const MethodArg& event_argument) const
{
    Object* object = target.Get();
    if (object == nullptr || method.empty()) {
        return false;
    }
    const MethodArg& arg = dynamic ? event_argument : argument;
    // the object's own methods
    if (component.empty() || component == "GameObject") {
        if (method == "SetActive") {
            object->SetActive(arg.b);
            return true;
        }
        if (component == "GameObject") {
            return false;
        }
    }
    for (Component* c : object->AllComponents()) {
        if (!component.empty() && c->TypeName() != component) {
            continue;
        }
        if (c->CallMethod(method, arg)) {
            return true;
        }
    }
    return false;
}

} // namespace engine
