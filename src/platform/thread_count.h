#pragma once

#include <cstddef>

namespace platform {

// The threads a job of the whole machine runs on: as many as the cores this process may run on
// (so that `taskset` counts), or as FOLVANE_THREADS says (1 to 1024); a value that is no such
// number counts as not given.
size_t ThreadCount();

}  // namespace platform
