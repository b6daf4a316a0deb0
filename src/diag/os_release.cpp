// SPDX-License-Identifier: BSD-3-Clause
#include "diag/os_release.h"

namespace gpsdo::diag {
namespace {

constexpr std::string_view kPrettyNameKey = "PRETTY_NAME";
constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Inside double quotes a backslash escapes only these, as in the shell.
bool isEscapable(char c) {
  return c == '"' || c == '\\' || c == '$' || c == '`';
}

std::string doubleQuoted(std::string_view body) {
  std::string value;
  for (std::size_t i = 0; i < body.size() && body[i] != '"'; ++i) {
    if (body[i] == '\\' && i + 1 < body.size() && isEscapable(body[i + 1])) ++i;
    value += body[i];
  }
  return value;
}

std::string singleQuoted(std::string_view body) {
  return std::string(body.substr(0, body.find('\'')));
}

std::string unquoted(std::string_view raw) {
  if (raw.empty()) return {};
  if (raw.front() == '"') return doubleQuoted(raw.substr(1));
  if (raw.front() == '\'') return singleQuoted(raw.substr(1));
  return std::string(raw);
}

// The value of a "KEY=value" line when its key is PRETTY_NAME.
std::optional<std::string> prettyNameOfLine(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  const auto equals = line.find('=');
  if (equals == std::string_view::npos || line.substr(0, equals) != kPrettyNameKey) {
    return std::nullopt;
  }
  return unquoted(line.substr(equals + 1));
}

}  // namespace

std::optional<std::string> osReleasePrettyName(std::string_view fileText) {
  std::optional<std::string> name;
  while (!fileText.empty()) {
    const auto end = fileText.find('\n');
    // A later assignment overrides an earlier one, as when the file is sourced.
    if (auto value = prettyNameOfLine(fileText.substr(0, end))) name = std::move(value);
    fileText = end == std::string_view::npos ? std::string_view() : fileText.substr(end + 1);
  }
  if (name && name->empty()) return std::nullopt;
  return name;
}

std::string systemVersionText(std::string_view name, std::string_view kernelRelease) {
  std::string text(name);
  text += " (v";
  text += kernelRelease;
  text += ")";
  return text;
}

}  // namespace gpsdo::diag
