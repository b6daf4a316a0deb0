// SPDX-License-Identifier: BSD-3-Clause
#include "platform/trace/hid_trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/files/private_file.h"
#include "platform/text/quoted_text.h"
#include "platform/trace/trace_line.h"

namespace gpsdo::platform {
namespace {

namespace text = trace_text;

// Room for any field values, not only the 24 characters of a real date.
constexpr std::size_t kTimestampCapacity = 48;

void appendTimestamp(std::string& out) {
  using namespace std::chrono;
  const auto now = floor<milliseconds>(system_clock::now());
  const auto today = floor<days>(now);
  const year_month_day date{today};
  const hh_mm_ss time{now - today};
  char stamp[kTimestampCapacity];
  std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int{date.year()},
                unsigned{date.month()}, unsigned{date.day()},
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()));
  out += stamp;
}

}  // namespace

HidTrace::HidTrace(HidBackend& inner, const std::string& path) : inner_(inner) {
  if (std::FILE* file = openPrivateFile(path, openError_))
    out_ = std::make_unique<BoundedOutput>(file);
}

HidTrace::~HidTrace() {
  finish();
}

void HidTrace::finish() {
  if (out_ && !writeFailed_ && !out_->finish()) failed(out_->stopReason());
  out_.reset();
}

void HidTrace::failed(const std::string& reason) {
  writeFailed_ = true;
  if (onWriteFailure) onWriteFailure(reason);
}

void HidTrace::writeLine(const char* prefix) {
  if (!out_ || writeFailed_) return;
  whole_ = prefix;
  appendTimestamp(whole_);
  whole_ += ' ';
  whole_ += line_;
  whole_ += '\n';
  if (!out_->write(std::span<const char>(whole_))) failed(out_->stopReason());
}

void HidTrace::note(const std::string& text) {
  line_ = shownText(text);
  writeLine("# ");
}

std::vector<HidDeviceInfo> HidTrace::enumerate() {
  std::vector<HidDeviceInfo> records = inner_.enumerate();
  text::enumerateRequest(line_);
  text::appendRecords(line_, records);
  writeLine();
  return records;
}

HidHandle HidTrace::open(const std::string& path, HidOpenMode mode) {
  const HidHandle handle = inner_.open(path, mode);
  text::openRequest(line_, path, mode);
  text::appendOpened(line_, handle,
                     handle == kInvalidHidHandle ? inner_.lastOpenFailure() : HidOpenFailure{});
  writeLine();
  return handle;
}

HidOpenFailure HidTrace::lastOpenFailure() const {
  return inner_.lastOpenFailure();
}

void HidTrace::close(HidHandle handle) {
  inner_.close(handle);
  text::handleRequest(line_, "close", handle);
  writeLine();
}

bool HidTrace::getString(HidHandle handle, HidStringKind kind, std::span<std::uint8_t> buffer) {
  const bool ok = inner_.getString(handle, kind, buffer);
  text::stringRequest(line_, handle, kind, buffer.size());
  text::appendOutcome(line_, ok);
  if (ok) text::appendHex(line_, buffer);
  writeLine();
  return ok;
}

bool HidTrace::getReportLengths(HidHandle handle, HidReportLengths& lengths) {
  const bool ok = inner_.getReportLengths(handle, lengths);
  text::handleRequest(line_, "getReportLengths", handle);
  text::appendOutcome(line_, ok);
  if (ok) text::appendLengths(line_, lengths);
  writeLine();
  return ok;
}

bool HidTrace::setFeature(HidHandle handle, std::span<const std::uint8_t> report) {
  const bool ok = inner_.setFeature(handle, report);
  text::setFeatureRequest(line_, handle, report);
  text::appendOutcome(line_, ok);
  writeLine();
  return ok;
}

bool HidTrace::getFeature(HidHandle handle, std::span<std::uint8_t> report) {
  const bool ok = inner_.getFeature(handle, report);
  text::bufferRequest(line_, "getFeature", handle, report.size());
  text::appendOutcome(line_, ok);
  if (ok) text::appendHex(line_, report);
  writeLine();
  return ok;
}

bool HidTrace::readInput(HidHandle handle, std::span<std::uint8_t> buffer, std::size_t& bytesRead) {
  const bool ok = inner_.readInput(handle, buffer, bytesRead);
  text::bufferRequest(line_, "readInput", handle, buffer.size());
  text::appendOutcome(line_, ok);
  if (ok) text::appendBytesRead(line_, buffer.first(std::min(bytesRead, buffer.size())));
  writeLine();
  return ok;
}

}  // namespace gpsdo::platform
