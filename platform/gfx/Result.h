#pragma once
#include <cstdint>

namespace gfx {

// The outcome of a device call: zero or positive is success, negative is failure.
using Result = int32_t;

constexpr Result OK = 0;
constexpr Result ERR_FAIL = static_cast<Result>(0x80004005u);
constexpr Result ERR_OUTOFMEMORY = static_cast<Result>(0x8007000Eu);
constexpr Result ERR_INVALIDCALL = static_cast<Result>(0x8876086Cu);
constexpr Result ERR_NOTAVAILABLE = static_cast<Result>(0x8876091Au);
constexpr Result ERR_OUTOFVIDEOMEMORY = static_cast<Result>(0x8876017Cu);

constexpr bool Succeeded(Result r) { return r >= 0; }
constexpr bool Failed(Result r) { return r < 0; }

}  // namespace gfx
