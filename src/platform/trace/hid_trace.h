// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A HID backend that writes every call made on another one to a file, for
// users diagnosing a device (the program's --hid-trace FILE option):
//
//   2024-03-05T14:07:09.199Z enumerate -> 1 "/dev/hidraw3" vendor 0x1209 product 0x7D50
//                            version 0x0109 serial "SN0001"      (one line)
//   2024-03-05T14:07:09.200Z open "/dev/hidraw3" Synchronous -> 1
//   2024-03-05T14:07:09.201Z getFeature 1 [65] -> ok 00 01 ...
//   2024-03-05T14:07:09.305Z open "/dev/hidraw4" Synchronous -> -1 denied "Permission denied"
//
// One line per call with a UTC timestamp, the arguments, the result and the
// bytes in hex; every line is written at once so that it survives a crash,
// unless the file is a FIFO or pipe whose reader is slow: then lines wait, up
// to BoundedOutput's bound, and past it tracing stops (never the program).
// A failed open gives "denied" (no permission) or "failed", and the system's
// error text. Quoted texts escape '"', '\' and what is not printable ASCII
// (\xHH for a byte of a path or error text, \uHHHH for a serial number unit);
// a serial number that enumeration did not give is "serial none".
// What the inner backend returns is passed on unchanged, also when the file
// cannot be written. The file is never opened through a symbolic link and is
// created readable by its owner only.

#include <functional>
#include <memory>
#include <string>

#include "platform/files/bounded_output.h"
#include "platform/hid/hid_backend.h"
#include "platform/trace_notes.h"

namespace gpsdo::platform {

class HidTrace : public HidBackend, public TraceNotes {
 public:
  // Truncates the file at path; inner must outlive the trace.
  HidTrace(HidBackend& inner, const std::string& path);
  ~HidTrace() override;
  HidTrace(const HidTrace&) = delete;
  HidTrace& operator=(const HidTrace&) = delete;

  bool tracing() const { return out_ != nullptr; }  // false when the file could not be opened
  const std::string& openError() const { return openError_; }
  // A line could not be written (a full disk, a stalled reader): tracing stops there.
  bool writeFailed() const { return writeFailed_; }
  // Called once, with the reason, when the first line cannot be written.
  std::function<void(const std::string& reason)> onWriteFailure;
  // Gives a slow reader its last lines (see BoundedOutput::finish); the
  // destructor does it too. Nothing is traced after it.
  void finish();

  std::vector<HidDeviceInfo> enumerate() override;
  HidHandle open(const std::string& path, HidOpenMode mode) override;
  HidOpenFailure lastOpenFailure() const override;
  void close(HidHandle handle) override;
  bool getString(HidHandle handle, HidStringKind kind, std::span<std::uint8_t> buffer) override;
  bool getReportLengths(HidHandle handle, HidReportLengths& lengths) override;
  bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) override;
  bool getFeature(HidHandle handle, std::span<std::uint8_t> report) override;
  bool readInput(HidHandle handle, std::span<std::uint8_t> buffer, std::size_t& bytesRead) override;

  // "# 2024-03-05T14:07:10.000Z text": a comment line, which a replay skips.
  void note(const std::string& text) override;

 private:
  // Writes prefix, the timestamp and line_.
  void writeLine(const char* prefix = "");
  void failed(const std::string& reason);

  HidBackend& inner_;
  std::string openError_;
  std::unique_ptr<BoundedOutput> out_;
  bool writeFailed_ = false;
  std::string line_;   // reused, so that tracing a stream does not allocate per call
  std::string whole_;  // line_ with its prefix and timestamp, reused too
};

}  // namespace gpsdo::platform
