/*
 * Puts the FOLVANE_ values behind functions, so that code including the header needs none of those
 * names.
 */
#include "platform/application_info.h"

namespace platform {

int VersionMajor() { return FOLVANE_VERSION_MAJOR; }
int VersionMinor() { return FOLVANE_VERSION_MINOR; }
int VersionRevision() { return FOLVANE_VERSION_PATCH; }
// Each call builds a new string, which the caller owns.
std::string CopyrightLine() { return FOLVANE_COPYRIGHT; }
std::string MakerEmail() { return FOLVANE_MAKER_EMAIL; }
std::string MakerWeb() { return FOLVANE_MAKER_WEB; }

}  // namespace platform
