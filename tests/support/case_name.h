#pragma once

#include <cctype>
#include <string>

// Readable names for table-driven cases: each case's `what` text as an identifier, so CTest and
// its failures name the case ("value_cut_to_249_bytes") rather than dumping its bytes.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
      name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + std::to_string(info.index);
  }
};
