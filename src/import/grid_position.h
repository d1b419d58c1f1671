// Positions an import writes: whole metres on the compiler's 50 m grid.
#ifndef SC_IMPORT_GRID_POSITION_H_
#define SC_IMPORT_GRID_POSITION_H_

#include <cmath>
#include <cstdint>

namespace sc {

inline constexpr int64_t kGridMetres = 50;

// The nearest multiple of 50 (halves to even), as the grid takes positions.
inline int64_t OnGrid(double metres) {
  return static_cast<int64_t>(std::nearbyint(metres / kGridMetres)) * kGridMetres;
}
// The multiple of 50 at or below, and at or above.
inline int64_t GridBelow(double metres) {
  return static_cast<int64_t>(std::floor(metres / kGridMetres)) * kGridMetres;
}
inline int64_t GridAbove(double metres) {
  return static_cast<int64_t>(std::ceil(metres / kGridMetres)) * kGridMetres;
}

}  // namespace sc

#endif  // SC_IMPORT_GRID_POSITION_H_
