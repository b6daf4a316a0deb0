// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Two mistakes on a command line that QCommandLineParser reads in a way the
// user did not mean, and says nothing useful about; shared by the window's
// and the command line's parsing, which give the same explanations.
//
//   --metrics --simulate   the parser takes "--simulate=" for the address
//   --simulate dual:1.07   the devices, after a space, are taken for an argument

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gpsdo::app {

// An option written bare ("--metrics", no '=') that takes a value, followed
// by another option: "--metrics needs its [ADDRESS:]PORT after it, not the
// option --simulate". help is the parser's help text, which names the value.
std::optional<std::string> optionTakenForAValue(
    const std::vector<std::string>& arguments, const std::string& help,
    const std::function<bool(const std::string& name)>& takesValue);

// A bare option with an optional value followed by what isValue takes for its
// value: "--simulate takes its devices after '=': --simulate=dual:1.07".
std::optional<std::string> optionalValueAfterASpace(
    const std::vector<std::string>& arguments, std::string_view option, std::string_view what,
    const std::function<bool(const std::string& value)>& isValue);

}  // namespace gpsdo::app
