#pragma once

#include <cstdint>

// Splitting and joining the 64-bit positions and lengths that the file class carries in doubles.
// A 64-bit value is high × 4294967296 + low, both halves read as unsigned.

// The low 32 bits of the 64-bit two's-complement integer that `value` holds, as a signed 32-bit
// integer: 3000000000 gives -1294967296, -10 gives -10.
int32_t LowHalf(double value);

// The high 32 bits of that integer, signed: -10 gives -1, 4294967296 gives 1.
int32_t HighHalf(double value);

// The 32-bit pattern of `value` read as unsigned: -1 gives 4294967295.
double AsUnsigned32(int32_t value);

// high × 4294967296 + low.
double JoinHalves(double low, double high);

// The 64-bit integer behind LowHalf and HighHalf. Callers pass whole numbers; anything
// else is cut toward zero, NaN gives 0, and values beyond the 64-bit range stop at its ends.
int64_t QuadWordToInt64(double value);
