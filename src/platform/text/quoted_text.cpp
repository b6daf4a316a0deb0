// SPDX-License-Identifier: BSD-3-Clause
#include "platform/text/quoted_text.h"

#include <algorithm>
#include <cstdio>

namespace gpsdo::platform {
namespace {

constexpr std::string_view kCut = "...";

bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at value[at] and its code point; 0 when
// the bytes there are no character.
std::size_t decodeUtf8(std::string_view value, std::size_t at, char32_t& point) {
  const auto lead = static_cast<unsigned char>(value[at]);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || at + length > value.size()) return 0;
  point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (!continuationByte(value[at + i])) return 0;
    point = (point << 6) | (static_cast<unsigned char>(value[at + i]) & 0x3F);
  }
  const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (point < shortest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

// C1 controls, and the marks that reorder or break what a terminal shows
// (bidirectional overrides and isolates, line and paragraph separators).
bool hiddenControl(char32_t point) {
  return (point >= 0x80 && point <= 0x9F) || (point >= 0x202A && point <= 0x202E) ||
         (point >= 0x2066 && point <= 0x2069) || point == 0x2028 || point == 0x2029;
}

void appendHex(std::string& out, const char* format, unsigned value) {
  char hex[12];
  std::snprintf(hex, sizeof hex, format, value);
  out += hex;
}

// Returns how many bytes of value at at it took: a character, or one byte
// that is none (escaped as \xHH, since a terminal may take it for C1).
std::size_t appendCharacter(std::string& out, std::string_view value, std::size_t at) {
  char32_t point = 0;
  const std::size_t length = decodeUtf8(value, at, point);
  if (length == 0) {
    appendHex(out, "\\x%02X", static_cast<unsigned char>(value[at]));
    return 1;
  }
  if (hiddenControl(point)) {
    appendHex(out, "\\u%04X", static_cast<unsigned>(point));
  } else {
    out += value.substr(at, length);
  }
  return length;
}

void appendEscaped(std::string& out, std::string_view value, bool quotes) {
  for (std::size_t at = 0; at < value.size(); ++at) {
    const char c = value[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      at += appendCharacter(out, value, at) - 1;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      appendHex(out, "\\x%02X", byte);
    } else if (quotes && (c == '"' || c == '\\')) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
}

// The first and last bytes of value, whole UTF-8 sequences only.
std::string_view head(std::string_view value, std::size_t length) {
  std::size_t end = length;
  while (end > 0 && continuationByte(value[end])) --end;
  return value.substr(0, end);
}

std::string_view tail(std::string_view value, std::size_t length) {
  std::size_t start = value.size() - length;
  while (start < value.size() && continuationByte(value[start])) ++start;
  return value.substr(start);
}

std::string escapedAndCut(std::string_view value, bool quotes, std::size_t limit) {
  limit = std::max(limit, kCut.size() + 2);
  const bool cut = value.size() > limit;
  std::string out;
  if (quotes) out += '"';
  if (!cut) {
    appendEscaped(out, value, quotes);
  } else {
    // More of the start, where a value says what it is.
    const std::size_t kept = limit - kCut.size();
    appendEscaped(out, head(value, kept - kept / 3), quotes);
    out += kCut;
    appendEscaped(out, tail(value, kept / 3), quotes);
  }
  if (quotes) out += '"';
  if (cut) {
    out += " (" + std::to_string(value.size()) + " bytes)";
  }
  return out;
}

}  // namespace

std::string quotedValue(std::string_view value, std::size_t limit) {
  return escapedAndCut(value, true, limit);
}

std::string boundedText(std::string_view value, std::size_t limit) {
  return escapedAndCut(value, false, limit);
}

std::string shownPath(std::string_view path) {
  return escapedAndCut(path, false, kShownPathLength);
}

std::string shownText(std::string_view text) {
  std::string out;
  appendEscaped(out, text, false);
  return out;
}

}  // namespace gpsdo::platform
