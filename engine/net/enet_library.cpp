/*
 * Counts ENet's users, so the first acquire initialises it and the last release shuts it down; a
 * failed start is not counted.
 */
#include "engine/net/enet_library.hpp"

#include "engine/core/log.hpp"

#include <enet/enet.h>

namespace engine::net_detail {

namespace {
int users = 0;
} // namespace

bool AcquireEnet()
{
    if (users == 0 && enet_initialize() != 0) {
        Log::Error("net: ENet failed to initialise");
        return false;
    }
    ++users;
    return true;
}

void ReleaseEnet()
{
    if (users > 0 && --users == 0) {
        enet_deinitialize();
    }
}

} // namespace engine::net_detail
