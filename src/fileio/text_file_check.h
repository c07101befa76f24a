#pragma once

#include <cstdint>
#include <string>

// Refuses, with a clear message (AppError 75), a text file name that names a directory, a pipe
// or a device (reading one would fail at once, block, or never end: /dev/zero), or a file whose
// first 64 KiB hold a NUL (a binary file, whose pages would be garbage). A missing file passes,
// for the reader to report with the system's message.
void RefuseUnreadableKinds(const std::string& name);

class FileAccess;

// Opens the text file for a pagination or a print job, both of which may read it at once (read
// sharing), after the refusals above; the errors name the file: "<full path>: <the system's
// message>". The handle.
int32_t OpenTextFile(FileAccess& reader, const std::string& name);

// Why the text file cannot be shown (the message of OpenTextFile, naming it), or "" when it
// opens: asked before a shown document gives way to another.
std::string WhyTextFileCannotBeShown(const std::string& name);
