#pragma once
// The shape of a track edge: two pieces join where their edge labels are equal.
#include <cstdint>

enum class ConnectionIndex : std::int32_t { Index0 = 0, Index1 = 1, Index2 = 2 };
