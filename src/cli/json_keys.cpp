// SPDX-License-Identifier: BSD-3-Clause
#include "cli/json_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <set>
#include <vector>

namespace gpsdo::cli {
namespace {

struct Level {
  bool object = false;
  bool keyNext = false;  // in an object, after '{' or ','
  std::set<std::string> keys;
};

// The closing quote of the string whose opening quote is at start.
qsizetype endOfString(const QByteArray& text, qsizetype start) {
  qsizetype at = start + 1;
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
  return at;
}

std::string decoded(const QByteArray& literal) {
  if (!literal.contains('\\')) return literal.mid(1, literal.size() - 2).toStdString();
  return QJsonDocument::fromJson("[" + literal + "]").array().at(0).toString().toStdString();
}

}  // namespace

std::optional<std::string> repeatedJsonKey(const QByteArray& text) {
  std::vector<Level> levels;
  for (qsizetype at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      const qsizetype end = endOfString(text, at);
      if (!levels.empty() && levels.back().keyNext) {
        std::string key = decoded(text.mid(at, end - at + 1));
        if (!levels.back().keys.insert(key).second) return key;
        levels.back().keyNext = false;
      }
      at = end;
    } else if (c == '{' || c == '[') {
      levels.push_back({c == '{', c == '{', {}});
    } else if ((c == '}' || c == ']') && !levels.empty()) {
      levels.pop_back();
    } else if (c == ',' && !levels.empty()) {
      levels.back().keyNext = levels.back().object;
    }
  }
  return std::nullopt;
}

}  // namespace gpsdo::cli
