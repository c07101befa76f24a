#pragma once

#include <optional>

namespace platform {

// True when another instance of the program runs for this user. The first instance takes a
// per-user lock that it holds until it ends; the lock goes with the process, so a crash never
// leaves it behind.
bool AnotherInstanceRunning();

// Tests decide the answer; nullopt goes back to the real lock.
void SetAnotherInstanceOverride(std::optional<bool> running);

}  // namespace platform
