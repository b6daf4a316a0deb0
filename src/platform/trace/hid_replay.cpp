// SPDX-License-Identifier: BSD-3-Clause
#include "platform/trace/hid_replay.h"

#include <sstream>
#include <utility>

#include "platform/files/whole_file.h"
#include "platform/text/quoted_text.h"
#include "platform/trace/trace_line.h"
#include "platform/trace_notes.h"

namespace gpsdo::platform {
namespace {

namespace text = trace_text;

// Far more than hours of tracing; a bound on what a replay holds in memory.
constexpr std::size_t kLargestTrace = std::size_t{1} << 30;

// Trace text in a message: cut and escaped, since a trace may hold anything.
std::string backquoted(std::string_view request) {
  return "`" + boundedText(request) + "`";
}

constexpr std::string_view kReadInput = "readInput ";
const std::string kNothingRead = "ok 0:";
// Idle polls answered in a row before a replay gives up on the trace's next
// line: far more than any recorded pace leaves out, few enough to end at once.
constexpr std::size_t kLongestIdle = 100000;

bool isIdleRead(std::string_view request, std::string_view result) {
  return request.starts_with(kReadInput) && result == kNothingRead;
}

// "# 2024-03-05T14:07:10.000Z stop requested"
bool isStopRequest(std::string_view line) {
  const std::size_t stamp = line.find(' ', 2);
  return line.starts_with("# ") && stamp != std::string_view::npos &&
         line.substr(stamp + 1) == kStopRequestedNote;
}

}  // namespace

bool HidReplay::load(std::istream& in, std::string& error) {
  records_.clear();
  next_ = 0;
  idleAnswers_ = 0;
  stopped_ = false;
  stopReason_.clear();
  std::vector<std::size_t> stopRequests;  // the records they come before
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isStopRequest(line)) stopRequests.push_back(records_.size());
    if (line.empty() || line.front() == '#') continue;
    const std::size_t space = line.find(' ');
    if (space == std::string::npos || space + 1 == line.size()) {
      error = "line " + std::to_string(lineNumber) + " is not a traced call: " + boundedText(line);
      return false;
    }
    Record record{lineNumber, line.substr(space + 1), {}};
    const std::size_t arrow = text::findArrow(record.request);
    if (arrow != std::string::npos) {
      record.result = record.request.substr(arrow + text::kArrow.size());
      record.request.resize(arrow);
    }
    record.idleRead = isIdleRead(record.request, record.result);
    records_.push_back(std::move(record));
  }
  markStopRequests(stopRequests);
  return true;
}

void HidReplay::markStopRequests(const std::vector<std::size_t>& requestedBefore) {
  stopAtEnd_ = false;
  firstStop_ = requestedBefore.empty() ? records_.size() + 1 : requestedBefore.front();
  for (const std::size_t at : requestedBefore) {
    if (at == records_.size()) stopAtEnd_ = true;
    if (at < records_.size()) records_[at].stopAhead = true;
  }
  bool ahead = stopAtEnd_;
  for (std::size_t at = records_.size(); at-- > 0;) {
    ahead = records_[at].stopAhead || (records_[at].idleRead && ahead);
    records_[at].stopAhead = ahead;
  }
}

bool HidReplay::stopAsked() const {
  return next_ == records_.size() ? stopAtEnd_ : records_[next_].stopAhead;
}

bool HidReplay::loadFile(const std::string& path, std::string& error) {
  std::string content;
  // Not a stream: a FIFO that nobody writes to would hold it in open() for good.
  if (!readFileUpTo(path, kLargestTrace, content, error)) {
    error = "cannot read the trace " + shownPath(path) + ": " + error;
    return false;
  }
  if (content.size() > kLargestTrace) {
    error = "cannot read the trace " + shownPath(path) + ": larger than 1 GiB";
    return false;
  }
  std::istringstream in(std::move(content));
  if (load(in, error)) return true;
  error = shownPath(path) + ": " + error;
  return false;
}

void HidReplay::setStopHandler(std::function<void(const std::string&)> handler) {
  stopHandler_ = std::move(handler);
}

std::string_view HidReplay::nextCall() const {
  if (next_ == records_.size()) return {};
  const std::string_view request = records_[next_].request;
  return request.substr(0, request.find(' '));
}

void HidReplay::stop(std::string reason) {
  early_ = next_ < firstStop_ && !stopAsked();
  stopped_ = true;
  stopReason_ = std::move(reason);
  if (stopHandler_) stopHandler_(stopReason_);
}

const std::string* HidReplay::answer() {
  if (stopped_) return nullptr;
  if (next_ == records_.size()) {
    const int last = records_.empty() ? 0 : records_.back().lineNumber;
    stop("the trace ended at line " + std::to_string(last) + ", then came " + backquoted(request_));
    return nullptr;
  }
  return matchOrIdle();
}

const std::string* HidReplay::matchOrIdle() {
  const bool reading = std::string_view(request_).starts_with(kReadInput);
  if (!reading) {
    while (next_ + 1 < records_.size() && records_[next_].idleRead) ++next_;
  }
  const Record& record = records_[next_];
  if (record.request == request_) {
    idleAnswers_ = 0;
    ++next_;
    return &record.result;
  }
  if (reading && !std::string_view(record.request).starts_with(kReadInput) &&
      ++idleAnswers_ <= kLongestIdle) {
    return &kNothingRead;
  }
  stop("line " + std::to_string(record.lineNumber) + ": expected " + backquoted(record.request) +
       ", came " + backquoted(request_));
  return nullptr;
}

HidReplay::Outcome HidReplay::answerOutcome(std::string_view& rest) {
  const std::string* result = answer();
  if (result == nullptr) return Outcome::Unanswered;
  text::Cursor cursor{*result};
  const bool ok = cursor.takeWord(text::kOk);
  if (!ok && !cursor.takeWord(text::kFailed)) {
    unreadable();
    return Outcome::Unanswered;
  }
  rest = cursor.rest;
  return ok ? Outcome::Ok : Outcome::Failed;
}

bool HidReplay::unreadable() {
  const Record& record = records_[next_ - 1];
  stop("line " + std::to_string(record.lineNumber) + ": cannot read the result " +
       backquoted(record.result));
  return false;
}

std::vector<HidDeviceInfo> HidReplay::enumerate() {
  text::enumerateRequest(request_);
  const std::string* result = answer();
  if (result == nullptr) return {};
  text::Cursor cursor{*result};
  std::size_t count = 0;
  std::vector<HidDeviceInfo> records;
  bool readable = cursor.takeNumber(count) && count <= result->size();  // no more than its text
  for (std::size_t i = 0; readable && i < count; ++i) {
    readable = text::takeRecord(cursor, records.emplace_back());
  }
  if (readable) return records;
  unreadable();
  return {};
}

HidHandle HidReplay::open(const std::string& path, HidOpenMode mode) {
  text::openRequest(request_, path, mode);
  openFailure_ = {};
  const std::string* result = answer();
  if (result == nullptr) return kInvalidHidHandle;
  text::Cursor cursor{*result};
  HidHandle handle = kInvalidHidHandle;
  if (!cursor.takeNumber(handle)) {
    unreadable();
    return kInvalidHidHandle;
  }
  if (handle != kInvalidHidHandle) return handle;
  openFailure_.accessDenied = cursor.takeWord(text::kDenied);
  if (!(openFailure_.accessDenied || cursor.takeWord(text::kFailed)) ||
      !cursor.takeQuoted(openFailure_.text)) {
    unreadable();
  }
  return kInvalidHidHandle;
}

void HidReplay::close(HidHandle handle) {
  text::handleRequest(request_, "close", handle);
  answer();
}

bool HidReplay::getString(HidHandle handle, HidStringKind kind, std::span<std::uint8_t> buffer) {
  text::stringRequest(request_, handle, kind, buffer.size());
  std::string_view rest;
  if (answerOutcome(rest) != Outcome::Ok) return false;
  text::Cursor cursor{rest};
  return cursor.takeHex(buffer) || unreadable();
}

bool HidReplay::getReportLengths(HidHandle handle, HidReportLengths& lengths) {
  text::handleRequest(request_, "getReportLengths", handle);
  std::string_view rest;
  if (answerOutcome(rest) != Outcome::Ok) return false;
  text::Cursor cursor{rest};
  HidReportLengths read;
  if (!(cursor.takeWord("input") && cursor.takeNumber(read.input) && cursor.takeWord("feature") &&
        cursor.takeNumber(read.feature))) {
    return unreadable();
  }
  lengths = read;
  return true;
}

bool HidReplay::setFeature(HidHandle handle, std::span<const std::uint8_t> report) {
  text::setFeatureRequest(request_, handle, report);
  std::string_view rest;
  return answerOutcome(rest) == Outcome::Ok;
}

bool HidReplay::getFeature(HidHandle handle, std::span<std::uint8_t> report) {
  text::bufferRequest(request_, "getFeature", handle, report.size());
  std::string_view rest;
  if (answerOutcome(rest) != Outcome::Ok) return false;
  text::Cursor cursor{rest};
  return cursor.takeHex(report) || unreadable();
}

bool HidReplay::readInput(HidHandle handle, std::span<std::uint8_t> buffer,
                          std::size_t& bytesRead) {
  text::bufferRequest(request_, "readInput", handle, buffer.size());
  std::string_view rest;
  if (answerOutcome(rest) != Outcome::Ok) return false;
  text::Cursor cursor{rest};
  std::size_t count = 0;
  if (!cursor.takeNumber(count) || !cursor.takeWord(":") || count > buffer.size() ||
      !cursor.takeHex(buffer.first(count))) {
    return unreadable();
  }
  bytesRead = count;
  return true;
}

}  // namespace gpsdo::platform
