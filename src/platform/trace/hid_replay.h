// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A HID backend that plays a trace written by HidTrace back as the device
// (the program's --replay FILE option). It answers each request with the
// result of the trace's next line, in order, and stops at the first request
// that differs from the line or comes after the last one: from then on every
// call fails, as if the device were gone. Timestamps are ignored, so a replay
// does not depend on when the trace was recorded or how fast it is played.
//
// Only the idle polls depend on the pace: how many reads found nothing
// between two other calls is a matter of timing, not of the device. So a read
// asked while the trace's next line is another call is answered with nothing,
// without taking a line, and the reads that found nothing are passed over
// when another call comes; reads that carried bytes, and every other call,
// must come in the trace's order.
//
// Lines beginning with '#' (a header saying where the trace came from) and
// blank lines are skipped.

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace gpsdo::platform {

class HidReplay : public HidBackend {
 public:
  // Reads the whole trace; false, with a message naming the line, when a line
  // is not a traced call.
  bool load(std::istream& in, std::string& error);
  bool loadFile(const std::string& path, std::string& error);

  // Runs once, with the reason, when the replay stops.
  void setStopHandler(std::function<void(const std::string&)> handler);
  bool stopped() const { return stopped_; }
  // "line 12: expected `getFeature 1 [65]`, came `readInput 1 [13000]`"
  const std::string& stopReason() const { return stopReason_; }
  std::size_t remaining() const { return records_.size() - next_; }
  // The replay has come to where the traced run was asked to stop (see
  // kStopRequestedNote), passing over reads that found nothing.
  bool stopAsked() const;
  // Stopped before that point: what the run would have done is unknown.
  bool stoppedEarly() const { return stopped_ && early_; }
  // The call of the next line ("readInput", "enumerate", ...); empty at the end.
  std::string_view nextCall() const;

  std::vector<HidDeviceInfo> enumerate() override;
  HidHandle open(const std::string& path, HidOpenMode mode) override;
  HidOpenFailure lastOpenFailure() const override { return openFailure_; }
  void close(HidHandle handle) override;
  bool getString(HidHandle handle, HidStringKind kind, std::span<std::uint8_t> buffer) override;
  bool getReportLengths(HidHandle handle, HidReportLengths& lengths) override;
  bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) override;
  bool getFeature(HidHandle handle, std::span<std::uint8_t> report) override;
  bool readInput(HidHandle handle, std::span<std::uint8_t> buffer, std::size_t& bytesRead) override;

 private:
  struct Record {
    int lineNumber = 0;
    std::string request;
    std::string result;      // after the arrow; empty for close
    bool idleRead = false;   // a read that found nothing
    bool stopAhead = false;  // a stop request follows, after idle reads at most
  };
  void markStopRequests(const std::vector<std::size_t>& requestedBefore);

  enum class Outcome { Unanswered, Failed, Ok };

  // The result of the next line when it holds the request in request_; null
  // once stopped.
  const std::string* answer();
  // The same, read as "ok" or "failed" with rest set to what follows;
  // Unanswered once stopped, also by a result that is neither.
  Outcome answerOutcome(std::string_view& rest);
  // Takes the lines for the request in request_, or answers an idle poll.
  const std::string* matchOrIdle();
  void stop(std::string reason);
  // Stops on a result that cannot be read; returns false for the call.
  bool unreadable();

  std::vector<Record> records_;
  std::size_t next_ = 0;
  bool stopAtEnd_ = false;     // a stop request after the last call
  std::size_t firstStop_ = 0;  // the record the first stop request comes before
  bool early_ = false;
  std::size_t idleAnswers_ = 0;  // in a row, without a line taken
  std::string request_;          // reused, so that replaying a stream does not allocate
  HidOpenFailure openFailure_;
  bool stopped_ = false;
  std::string stopReason_;
  std::function<void(const std::string&)> stopHandler_;
};

}  // namespace gpsdo::platform
