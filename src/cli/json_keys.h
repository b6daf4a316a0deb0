// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Qt's JSON parser keeps one of two equal keys of an object and says nothing;
// a settings file with both cannot say what was meant, so it is looked for.

#include <QByteArray>
#include <optional>
#include <string>

namespace gpsdo::cli {

// The first key given twice in one object of text, which must be valid JSON
// (parse it first); escapes are decoded, so "a" and "\u0061" are equal.
std::optional<std::string> repeatedJsonKey(const QByteArray& text);

}  // namespace gpsdo::cli
