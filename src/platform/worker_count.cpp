#include "platform/worker_count.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {

size_t WorkerCount() {
  if (const char* given = std::getenv("FOLVANE_THREADS"); given && *given) {
    unsigned long n = 0;
    const auto [end, error] = std::from_chars(given, given + std::strlen(given), n);
    if (error == std::errc() && *end == '\0' && n >= 1) return std::min<unsigned long>(n, 1024);
  }
  // A process pinned to fewer cores (taskset, a container's cpuset) gains nothing from more.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0)
    return static_cast<size_t>(CPU_COUNT(&cpus));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
