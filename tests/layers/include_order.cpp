// SPDX-License-Identifier: BSD-3-Clause
#include "include_order.h"

#include <algorithm>
#include <vector>

namespace gpsdo::layers {
namespace {

// A layer may include its own headers, those of the layers it stands on, and
// theirs in turn. Same-level layers (platform and ui/model, qt and cli) do not
// see each other. Every folder of src/ and sim/ needs a row here.
struct Layer {
  std::string_view place;
  std::string_view standsOn;  // separated by spaces
};

constexpr Layer kLayers[] = {
    {"build_config.h", ""},  // the build settings, generated at configure time
    // The platform: what the upper layers are handed (services, trace notes),
    // then its rooms, each on those it needs.
    {"platform", ""},
    {"platform/text", ""},
    {"platform/os", "platform"},
    {"platform/files", "platform/os platform/text"},
    {"platform/hid", "platform/os platform/text"},
    {"platform/trace", "platform/hid platform/files"},
    {"ui/model", ""},
    {"device",
     "platform platform/text platform/os platform/files platform/hid platform/trace "
     "ui/model build_config.h"},
    {"gnss", "device"},
    {"ui", "gnss"},
    {"diag", "ui"},
    {"app", "diag"},
    {"share", "gnss"},
    {"qt", "app"},
    {"cli", "app sim share"},
    // Beside the core, on the platform alone: it keeps its own protocol.
    {"sim", "platform/hid platform/files platform/text build_config.h"},
    {"sim/uhid", "sim"},
    // The window program's entry, linked with the Qt front end.
    {"app/main.cpp", "qt sim share"},
};

const Layer* findLayer(std::string_view place) {
  for (const Layer& layer : kLayers) {
    if (layer.place == place) return &layer;
  }
  return nullptr;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  while (!text.empty()) {
    const std::size_t space = std::min(text.find(' '), text.size());
    if (space > 0) result.push_back(text.substr(0, space));
    text.remove_prefix(std::min(space + 1, text.size()));
  }
  return result;
}

bool standsOn(std::string_view upper, std::string_view lower) {
  if (upper == lower) return true;
  const Layer* layer = findLayer(upper);
  if (layer == nullptr) return false;
  const std::vector<std::string_view> below = words(layer->standsOn);
  return std::any_of(below.begin(), below.end(),
                     [&](std::string_view next) { return standsOn(next, lower); });
}

std::string unknown(std::string_view path, const std::string& place) {
  return std::string(path) + " lies in \"" + place +
         "\", which has no place in the layer order: add a row for it to kLayers in "
         "tests/layers/include_order.cpp";
}

}  // namespace

std::string placeOf(std::string_view path) {
  if (path.starts_with("src/")) path.remove_prefix(4);
  if (findLayer(path) != nullptr) return std::string(path);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string checkInclude(std::string_view file, std::string_view header) {
  const std::string from = placeOf(file);
  const std::string to = placeOf(header);
  if (findLayer(from) == nullptr) return unknown(file, from);
  if (findLayer(to) == nullptr) return unknown(header, to);
  if (standsOn(from, to)) return {};
  return std::string(file) + ": " + from + " may not include " + std::string(header) +
         " (it stands on: " + std::string(findLayer(from)->standsOn) + ")";
}

}  // namespace gpsdo::layers
