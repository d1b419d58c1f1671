// The route plan file, "<line>_linea.dat": the plan's x column for every
// metre, then its y column, as variant elements with no header. An element
// is a 16-bit type code, then its value: nothing for an empty element, 2
// bytes for a 16-bit integer (metres 0 and 1), 8 for a double (metres 2 up
// to those computed); the metres never computed are empty.
#ifndef SC_COMPILER_FORMAT_ROUTE_PLAN_FILE_H_
#define SC_COMPILER_FORMAT_ROUTE_PLAN_FILE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/route_plan.h"
#include "platform/env.h"

namespace sc {

// Type codes of a route plan element.
enum PlanElementType : uint16_t {
  kPlanEmpty = 0,   // never computed; no value bytes
  kPlanInt16 = 2,   // 16-bit integer (the starting values of metres 0 and 1)
  kPlanDouble = 5,  // computed point
};

// One route plan element. `value` holds the 16-bit integer exactly or the
// double bit for bit; it is 0 for an empty element.
struct PlanElement {
  uint16_t type = kPlanEmpty;
  double value = 0;
};

// A decoded route plan: x[m] and y[m] are the two columns at metre m.
struct DecodedPlan {
  std::vector<PlanElement> x;
  std::vector<PlanElement> y;
};

// Bytes of an element of each type, code included.
constexpr size_t kPlanEmptyBytes = 2;
constexpr size_t kPlanInt16Bytes = 4;
constexpr size_t kPlanDoubleBytes = 10;

// Encodes the plan into `file` with positional writes, both columns in one
// walk over the plan's points, in blocks of a hundred kilobytes or so that a
// second thread writes while the next are encoded (see BlockWriter): the
// file is never held whole in memory.
Status WriteRoutePlan(const RoutePlan& plan, ReplacingFile& file);

// The route plan: a sequence of variant elements, all of column 0 then all of
// column 1. The file must be non-empty with an even element count; an unknown
// type code or a short value is a corruption ("... at byte offset N").
Status DecodeRoutePlan(std::string_view bytes, DecodedPlan* out);

// A route plan checked whole, then read metre by metre where it lies, so that
// a plan of any size is walked in constant memory.
class RoutePlanReader {
 public:
  // Checks the layout as DecodeRoutePlan does, with its corruption.
  Status Open(std::string_view bytes);
  // Metres in each column.
  size_t metres() const { return metres_; }
  // The byte offset where the second column starts (found by Open).
  size_t second_column() const { return second_column_; }
  // The next metre's two elements; false after the last.
  bool Next(PlanElement* x, PlanElement* y);
  // The byte offsets where the next metre's x and y elements start.
  uint64_t x_offset() const { return x_offset_; }
  uint64_t y_offset() const { return y_offset_; }

 private:
  std::string_view bytes_;
  size_t metres_ = 0;
  size_t next_metre_ = 0;
  size_t x_offset_ = 0;
  size_t y_offset_ = 0;
  size_t second_column_ = 0;
};

// How RoutePlanReader::Next decodes an element in place: inline, since it
// runs for every metre of every plan read.
namespace plan_element {

// Bytes of the element whose type code starts at `p`; 0 for an unknown code.
inline size_t Bytes(const char* p) {
  const uint16_t code =
      static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
  switch (code) {
    case kPlanEmpty: return kPlanEmptyBytes;
    case kPlanInt16: return kPlanInt16Bytes;
    case kPlanDouble: return kPlanDoubleBytes;
    default: return 0;
  }
}

// The element at `p`, which Open found whole and of a known type; returns
// its bytes.
inline size_t At(const char* p, PlanElement* e) {
  const size_t n = Bytes(p);
  e->type = static_cast<uint16_t>(static_cast<uint8_t>(p[0]));
  if (n == kPlanDoubleBytes) {
    uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&bits, p + 2, 8);
    } else {
      for (int b = 0; b < 8; ++b) bits |= uint64_t{static_cast<uint8_t>(p[2 + b])} << (8 * b);
    }
    e->value = std::bit_cast<double>(bits);
  } else if (n == kPlanInt16Bytes) {
    e->value = static_cast<int16_t>(
        static_cast<uint16_t>(static_cast<uint8_t>(p[2]) | (static_cast<uint8_t>(p[3]) << 8)));
  } else {
    e->value = 0;
  }
  return n;
}

}  // namespace plan_element

inline bool RoutePlanReader::Next(PlanElement* x, PlanElement* y) {
  if (next_metre_ >= metres_) return false;
  x_offset_ += plan_element::At(bytes_.data() + x_offset_, x);
  y_offset_ += plan_element::At(bytes_.data() + y_offset_, y);
  ++next_metre_;
  return true;
}

// The name of a plan element type: "empty", "int16", "double".
const char* PlanElementTypeName(uint16_t type);

}  // namespace sc

#endif  // SC_COMPILER_FORMAT_ROUTE_PLAN_FILE_H_
