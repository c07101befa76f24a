#pragma once

#include <string>
#include <string_view>

// The number at the start of a text, the way settings are read: blanks, tabs and line feeds are
// skipped wherever they stand, then an optional sign, digits with at most one decimal point and
// an optional exponent (E, optional sign, digits); reading stops at the first character that
// cannot continue the number; no number gives 0. A value beyond the double range gives the
// largest value of that sign.
double LeadingNumber(std::string_view text);

// LeadingNumber after the first comma (and only the first) has become a dot, as a 32-bit float;
// a value beyond the float range gives the largest float of that sign. "10,5" -> 10.5,
// "1,5,3" -> 1.5.
float ParseNumber(std::string_view text);

// The yes/no word test: on, true, vero, 1, enabled, si, sì, yes are true and off, false, falso,
// 0, disabled, no are false, without regard to case; anything else is true when its leading
// number is not 0.
bool IsYes(std::string_view text);

// The text without the spaces at both ends (tabs stay), as names and header texts are trimmed.
std::string TrimSpaces(std::string_view text);

// The yes/no words as the settings file holds them: "yes" or "no".
inline const char* YesNo(bool value) { return value ? "yes" : "no"; }
