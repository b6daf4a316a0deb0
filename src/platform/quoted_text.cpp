// SPDX-License-Identifier: BSD-3-Clause
#include "platform/quoted_text.h"

#include <cstdio>

namespace gpsdo::platform {
namespace {

constexpr std::size_t kHeadLength = 24;
constexpr std::size_t kTailLength = kQuotedLength - kHeadLength - 3;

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

// The first and last characters of value, whole UTF-8 sequences only.
std::string_view head(std::string_view value) {
  std::size_t end = kHeadLength;
  while (end > 0 && continuationByte(value[end])) --end;
  return value.substr(0, end);
}

std::string_view tail(std::string_view value) {
  std::size_t start = value.size() - kTailLength;
  while (start < value.size() && continuationByte(value[start])) ++start;
  return value.substr(start);
}

std::string escapedAndCut(std::string_view value, bool quotes) {
  std::string out;
  if (quotes) out += '"';
  if (value.size() <= kQuotedLength) {
    appendEscaped(out, value, quotes);
  } else {
    appendEscaped(out, head(value), quotes);
    out += "...";
    appendEscaped(out, tail(value), quotes);
  }
  if (quotes) out += '"';
  if (value.size() > kQuotedLength) {
    out += " (" + std::to_string(value.size()) + " bytes)";
  }
  return out;
}

}  // namespace

std::string quoted(std::string_view value) {
  return escapedAndCut(value, true);
}

std::string shortened(std::string_view value) {
  return escapedAndCut(value, false);
}

}  // namespace gpsdo::platform
