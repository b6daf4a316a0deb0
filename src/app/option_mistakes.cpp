// SPDX-License-Identifier: BSD-3-Clause
#include "app/option_mistakes.h"

#include <cctype>

#include "platform/text/quoted_text.h"

namespace gpsdo::app {
namespace {

// "--metrics <[ADDRESS:]PORT>" in the help text gives "[ADDRESS:]PORT".
std::string valueNameIn(const std::string& help, const std::string& option) {
  const std::string shown = option + " <";
  const std::size_t at = help.find(shown);
  const std::size_t close = at == std::string::npos ? at : help.find('>', at);
  if (close == std::string::npos) return "value";
  const std::size_t value = at + shown.size();
  return help.substr(value, close - value);
}

// "--simulate" or "-simulate"; not "-" (the standard stream) nor "-5".
bool looksLikeAnOption(const std::string& argument) {
  return argument.size() >= 2 && argument[0] == '-' &&
         (argument[1] == '-' || std::isalpha(static_cast<unsigned char>(argument[1])) != 0);
}

// "--simulate=" is how a bare --simulate reaches the parser.
std::string asTyped(std::string argument) {
  if (!argument.empty() && argument.back() == '=') argument.pop_back();
  return argument;
}

}  // namespace

std::optional<std::string> optionTakenForAValue(
    const std::vector<std::string>& arguments, const std::string& help,
    const std::function<bool(const std::string& name)>& takesValue) {
  for (std::size_t i = 1; i + 1 < arguments.size() && arguments[i] != "--"; ++i) {
    const std::string& argument = arguments[i];
    const std::string& next = arguments[i + 1];
    if (argument.size() < 2 || argument[0] != '-' || argument.find('=') != std::string::npos)
      continue;
    const std::string name = argument.substr(argument.find_first_not_of('-'));
    if (!takesValue(name)) continue;
    if (!looksLikeAnOption(next)) {
      ++i;  // its value
      continue;
    }
    return argument + " needs its " + valueNameIn(help, "--" + name) +
           " after it, not the option " + platform::boundedText(asTyped(next));
  }
  return std::nullopt;
}

std::optional<std::string> optionalValueAfterASpace(
    const std::vector<std::string>& arguments, std::string_view option, std::string_view what,
    const std::function<bool(const std::string& value)>& isValue) {
  for (std::size_t i = 1; i + 1 < arguments.size() && arguments[i] != "--"; ++i) {
    const std::string& next = arguments[i + 1];
    if (arguments[i] == option && !next.empty() && next[0] != '-' && isValue(next)) {
      return std::string(option) + " takes its " + std::string(what) +
             " after '=': " + std::string(option) + "=" + platform::boundedText(next);
    }
  }
  return std::nullopt;
}

}  // namespace gpsdo::app
