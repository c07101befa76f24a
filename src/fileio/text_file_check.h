#pragma once

#include <string>

// Refuses, with a clear message (AppError 75), a text file name that names a directory, a pipe
// or a device (reading one would fail at once, block, or never end: /dev/zero), or a file whose
// first 64 KiB hold a NUL (a binary file, whose pages would be garbage). A missing file passes,
// for the reader to report with the system's message.
void RefuseUnreadableKinds(const std::string& name);
