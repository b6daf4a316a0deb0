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

void appendEscaped(std::string& out, std::string_view value, bool quotes) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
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

}  // namespace gpsdo::platform
