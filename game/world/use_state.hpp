#pragma once
// The state a use event passes (ClassUse::EnumState), named apart so that a handler's header can take it without
// the use records.

namespace TQ {

enum class EnumUseState : int
{
    Start = 0,
    End = 1,
};

} // namespace TQ
