#pragma once
// "Round" throughout the program: to the nearest integer, halves to even.
#include <cmath>
#include <cstdint>

namespace qx::text {

inline double roundHalfEven(double v) { return std::nearbyint(v); }

inline int roundToInt(double v) { return static_cast<int>(std::nearbyint(v)); }

inline int64_t roundToInt64(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

} // namespace qx::text
