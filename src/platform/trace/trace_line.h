// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The text of one HID trace line after its timestamp: the request, then
// " -> " and the result. HidTrace writes it; HidReplay builds the same
// request text to match a line and reads its result back with a Cursor.
//
// Quoted texts escape '"', '\' and what is not printable ASCII: \xHH for a
// byte of a path or error text, \uHHHH for a unit of a serial number.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/hid/hid_backend.h"

namespace gpsdo::platform::trace_text {

inline constexpr std::string_view kArrow = " -> ";
inline constexpr std::string_view kOk = "ok";
inline constexpr std::string_view kFailed = "failed";
inline constexpr std::string_view kDenied = "denied";
inline constexpr std::string_view kNoSerial = "none";

const char* modeName(HidOpenMode mode);
const char* kindName(HidStringKind kind);

// Each request replaces the line's text; the line keeps its capacity.
void enumerateRequest(std::string& line);
void openRequest(std::string& line, std::string_view path, HidOpenMode mode);
// close and getReportLengths: the call and the handle.
void handleRequest(std::string& line, std::string_view call, HidHandle handle);
void stringRequest(std::string& line, HidHandle handle, HidStringKind kind, std::size_t size);
void setFeatureRequest(std::string& line, HidHandle handle, std::span<const std::uint8_t> report);
// getFeature and readInput: the call, the handle and the buffer's size.
void bufferRequest(std::string& line, std::string_view call, HidHandle handle, std::size_t size);

// Results are appended, each beginning with the arrow.
void appendRecords(std::string& line, std::span<const HidDeviceInfo> records);
// The handle; for a failed open also why.
void appendOpened(std::string& line, HidHandle handle, const HidOpenFailure& failure);
void appendOutcome(std::string& line, bool ok);  // " -> ok", " -> failed"
// After the outcome: the bytes, the lengths, or the count and bytes read.
void appendHex(std::string& line, std::span<const std::uint8_t> bytes);
void appendLengths(std::string& line, const HidReportLengths& lengths);
void appendBytesRead(std::string& line, std::span<const std::uint8_t> bytes);

// Reading a result from left to right; each take* consumes what it matched.
struct Cursor {
  std::string_view rest;

  bool takeWord(std::string_view word);

  template <typename T>
  bool takeNumber(T& value, int base = 10) {
    skipSpaces();
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, base);
    if (error != std::errc() || end == rest.data()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
  }

  // "0x1209"
  bool takeHexWord(std::uint16_t& value);
  bool takeHex(std::span<std::uint8_t> bytes);

  // A quoted text as HidTrace writes it; \uHHHH units only when utf16.
  bool takeQuoted(std::string& bytes) { return takeQuotedUnits(&bytes, nullptr); }
  bool takeQuotedUtf16(HidStringBuffer& buffer) { return takeQuotedUnits(nullptr, &buffer); }

  void skipSpaces();

 private:
  bool takeQuotedUnits(std::string* bytes, HidStringBuffer* units);
  bool takeEscape(unsigned& code, bool utf16);
};

// One record as HidTrace writes it: path, vendor, product, version, serial.
bool takeRecord(Cursor& cursor, HidDeviceInfo& info);

// Where the result begins: the first arrow outside a quoted text, since a
// path may hold one.
std::size_t findArrow(std::string_view line);

}  // namespace gpsdo::platform::trace_text
