/*
 * Ties the use record to its object and forwards options to its user.
 */
#include "world/sc_use.hpp"

namespace TQ {

void SC_Use::Awake()
{
    use.owner = &GetObject();
    use.holder = this;
}

void SC_Use::Use(int index)
{
    if (SC_Man* man = use.user.Get()) {
        man->UseObject(&use, index, 0);
    }
}

} // namespace TQ
