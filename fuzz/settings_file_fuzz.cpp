// SPDX-License-Identifier: BSD-3-Clause
// Feeds arbitrary bytes to the settings-file reader, as a user may name any
// file to settings --apply: Qt parses the JSON, the reader's own scan looks
// for repeated keys, then each setting is checked. What it accepts is a list
// of KEY=VALUE items of known keys.

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/settings_file.h"
#include "cli/settings_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gpsdo::cli;
  const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  SettingsFile file;
  if (readSettingsFile(content, file)) return 0;  // refused
  const std::vector<std::string>& keys = settingKeys();
  for (const std::string& item : file.items) {
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) std::abort();
    if (std::find(keys.begin(), keys.end(), item.substr(0, equals)) == keys.end()) std::abort();
  }
  return 0;
}
