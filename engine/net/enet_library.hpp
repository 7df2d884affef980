#pragma once
// ENet's process-wide start-up, shared by every client and server of the process. Internal to engine/net.

namespace engine::net_detail {

// True when ENet is ready; every successful call is matched by one ReleaseEnet().
bool AcquireEnet();
void ReleaseEnet();

} // namespace engine::net_detail
