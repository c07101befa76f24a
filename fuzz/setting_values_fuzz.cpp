// The number parse and the yes/no test over arbitrary text: they must never crash, and
// ParseNumber always gives a finite float.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/setting_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!std::isfinite(ParseNumber(text))) __builtin_trap();
  if (!std::isfinite(LeadingNumber(text))) __builtin_trap();
  (void)IsYes(text);
  return 0;
}
