#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A numbered failure, raised by the file class, the printer device and the layout code and caught
// by the one handler of each user-facing procedure, which shows the number and the description.
class AppError : public std::runtime_error {
 public:
  AppError(int32_t number, std::string description)
      : std::runtime_error(description), Number(number), Description(std::move(description)) {}

  int32_t Number;
  std::string Description;
};

// The numbers of the devices' and the arithmetic's own failures: an overflow, a property value
// refused, a printer that cannot be reached, a document's file, the print system.
inline constexpr int32_t kErrOverflow = 6;
inline constexpr int32_t kErrInvalidProperty = 380;
inline constexpr int32_t kErrPrinter = 482;       // no printer to be reached
inline constexpr int32_t kErrFileAccess = 75;     // a file that cannot be made, written or named
inline constexpr int32_t kErrPrintSystem = 484;   // the print system is gone or refused the job

inline AppError OverflowError() { return AppError(kErrOverflow, "Overflow"); }
inline AppError InvalidPropertyError() {
  return AppError(kErrInvalidProperty, "Invalid property value");
}
