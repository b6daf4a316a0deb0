// SPDX-License-Identifier: BSD-3-Clause
// Feeds arbitrary bytes to the HID trace reader as a trace, as a user may
// hand any file to --replay. After the load, every call its lines ask for is
// made, read back from the lines with the trace's own cursor, so that the
// replay reads each line's result as it would for the device code.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/trace/hid_replay.h"
#include "platform/trace/trace_line.h"

namespace {

using namespace gpsdo::platform;
namespace text = trace_text;

// Larger buffers than any device's reports are never asked for.
constexpr std::size_t kLargestBuffer = 1 << 16;

// "[65]"
bool takeSize(text::Cursor& cursor, std::size_t& size) {
  cursor.skipSpaces();
  if (!cursor.rest.starts_with('[')) return false;
  cursor.rest.remove_prefix(1);
  if (!cursor.takeNumber(size) || !cursor.rest.starts_with(']')) return false;
  cursor.rest.remove_prefix(1);
  return size <= kLargestBuffer;
}

bool takeKind(text::Cursor& cursor, HidStringKind& kind) {
  for (const HidStringKind each :
       {HidStringKind::SerialNumber, HidStringKind::Manufacturer, HidStringKind::Product}) {
    if (cursor.takeWord(text::kindName(each))) {
      kind = each;
      return true;
    }
  }
  return false;
}

void open(HidReplay& replay, text::Cursor& cursor) {
  std::string path;
  if (!cursor.takeQuoted(path)) return;
  const bool overlapped = cursor.takeWord(text::modeName(HidOpenMode::Overlapped));
  replay.open(path, overlapped ? HidOpenMode::Overlapped : HidOpenMode::Synchronous);
}

// The calls that name a handle, and what comes after it.
void callOnHandle(HidReplay& replay, std::string_view call, text::Cursor& cursor) {
  HidHandle handle = kInvalidHidHandle;
  if (!cursor.takeNumber(handle)) return;
  HidStringKind kind{};
  HidReportLengths lengths;
  std::size_t size = 0;
  std::size_t bytesRead = 0;
  std::vector<std::uint8_t> buffer;
  if (call == "close") {
    replay.close(handle);
  } else if (call == "getReportLengths") {
    replay.getReportLengths(handle, lengths);
  } else if (call == "getString" && takeKind(cursor, kind) && takeSize(cursor, size)) {
    buffer.resize(size);
    replay.getString(handle, kind, buffer);
  } else if (call == "getFeature" && takeSize(cursor, size)) {
    buffer.resize(size);
    replay.getFeature(handle, buffer);
  } else if (call == "readInput" && takeSize(cursor, size)) {
    buffer.resize(size);
    replay.readInput(handle, buffer, bytesRead);
  } else if (call == "setFeature" && takeSize(cursor, size)) {
    buffer.resize(size);
    if (cursor.takeHex(buffer)) replay.setFeature(handle, buffer);
  }
}

// One line's request, as the replay will expect it.
void call(HidReplay& replay, std::string_view request) {
  const std::string_view call = request.substr(0, request.find(' '));
  text::Cursor cursor{request.substr(call.size())};
  if (call == "enumerate") {
    replay.enumerate();
  } else if (call == "open") {
    open(replay, cursor);
  } else {
    callOnHandle(replay, call, cursor);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string trace(reinterpret_cast<const char*>(data), size);
  HidReplay replay;
  std::istringstream in(trace);
  std::string error;
  if (!replay.load(in, error)) return 0;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t space = line.find(' ');
    if (line.empty() || line.front() == '#' || space == std::string::npos) continue;
    const std::string_view request = std::string_view(line).substr(space + 1);
    call(replay, request.substr(0, text::findArrow(request)));
  }
  return 0;
}
