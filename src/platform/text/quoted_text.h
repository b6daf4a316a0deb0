// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A value someone gave (an option, a file's key, a line of a trace) shown in
// an error: quoted, control characters escaped and cut to a few dozen
// characters, so that a megabyte of digits or a NUL cannot flood or garble
// the terminal. Every text that reaches a terminal, a log or the trace goes
// through these escapes: ASCII and C1 controls, bidirectional overrides and
// isolates, and bytes that are no UTF-8 character.
//
//   quotedValue("10e6")        -> "10e6"
//   quotedValue("a\tb")        -> "a\tb" (the two characters \ and t)
//   quotedValue(1000000 digits) -> "1234...7890" (1000000 bytes)

#include <cstddef>
#include <string>
#include <string_view>

namespace gpsdo::platform {

inline constexpr std::size_t kQuotedLength = 40;
// A file name is shown in full up to this length, so that the message still
// says which file; only a name no system could open is cut.
inline constexpr std::size_t kShownPathLength = 256;

// Between double quotes; '"' and '\' escaped, \t \n \r, other control bytes,
// DEL and bytes that are no UTF-8 character as \xHH; C1 controls (U+0080 to
// U+009F), U+202A to U+202E, U+2066 to U+2069, U+2028 and U+2029 as \uHHHH. A longer value keeps
// its start and end around "..." and is followed by its length. UTF-8 sequences are never cut in
// two.
std::string quotedValue(std::string_view value, std::size_t limit = kQuotedLength);

// The same escapes and cut, without the quotes: for a text that is already
// set off (a trace line between backquotes), or a message that holds a value.
std::string boundedText(std::string_view value, std::size_t limit = kQuotedLength);

// A file name the user gave, in a message: the escapes of boundedText, and
// the cut only past kShownPathLength.
std::string shownPath(std::string_view path);

// The escapes of boundedText, never cut: a device's or a user's text in an
// output line or a message (a serial number in list or status).
std::string shownText(std::string_view text);

}  // namespace gpsdo::platform
