#pragma once

#include <cstddef>

namespace platform {

// How many threads the program's parallel work runs on: FOLVANE_THREADS when it names a count
// (1 to 1024), else the cores this process may run on (its affinity mask), else the machine's.
size_t WorkerCount();

}  // namespace platform
