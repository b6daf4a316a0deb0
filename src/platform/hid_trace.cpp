#include "platform/hid_trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ios>
#include <string_view>

namespace gpsdo::platform {
namespace {

// Room for any field values, not only the 24 characters of a real date.
constexpr std::size_t kTimestampCapacity = 48;

const char* modeName(HidOpenMode mode) {
  return mode == HidOpenMode::Overlapped ? "Overlapped" : "Synchronous";
}

const char* kindName(HidStringKind kind) {
  switch (kind) {
    case HidStringKind::SerialNumber:
      return "SerialNumber";
    case HidStringKind::Manufacturer:
      return "Manufacturer";
    case HidStringKind::Product:
      return "Product";
  }
  return "?";
}

void writeTimestamp(std::ostream& out) {
  using namespace std::chrono;
  const auto now = floor<milliseconds>(system_clock::now());
  const auto today = floor<days>(now);
  const year_month_day date{today};
  const hh_mm_ss time{now - today};
  char text[kTimestampCapacity];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int{date.year()},
                unsigned{date.month()}, unsigned{date.day()},
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()));
  out << text;
}

void writeHexWord(std::ostream& out, unsigned value) {
  char text[sizeof "0xFFFF"];
  std::snprintf(text, sizeof text, "0x%04X", value);
  out << text;
}

// One character of a quoted text: printable ASCII as it is, '"' and '\' after
// a '\', anything else in the escape form given. Paths, error texts and
// serial numbers may hold anything, and a line must stay one line.
void writeTextUnit(std::ostream& out, unsigned code, const char* escapeFormat) {
  if (code == '"' || code == '\\') {
    out << '\\' << static_cast<char>(code);
  } else if (code >= 0x20 && code < 0x7F) {
    out << static_cast<char>(code);
  } else {
    char escape[sizeof "\\uFFFF"];
    std::snprintf(escape, sizeof escape, escapeFormat, code);
    out << escape;
  }
}

void writeQuoted(std::ostream& out, std::string_view text) {
  out << '"';
  for (const char character : text) {
    writeTextUnit(out, static_cast<unsigned char>(character), "\\x%02X");
  }
  out << '"';
}

// The code units up to the terminating zero unit, so nothing of what the
// serial number decodes to is lost.
void writeQuotedUtf16(std::ostream& out, std::span<const std::uint8_t> buffer) {
  out << '"';
  for (std::size_t at = 0; at + 1 < buffer.size(); at += 2) {
    const unsigned unit = buffer[at] | (unsigned{buffer[at + 1]} << 8);
    if (unit == 0) break;
    writeTextUnit(out, unit, "\\u%04X");
  }
  out << '"';
}

}  // namespace

HidTrace::HidTrace(HidBackend& inner, const std::string& path)
    : inner_(inner), out_(path, std::ios::out | std::ios::trunc) {}

std::ostream& HidTrace::begin(const char* call) {
  writeTimestamp(out_);
  return out_ << ' ' << call;
}

void HidTrace::end() {
  out_ << '\n' << std::flush;
}

void HidTrace::writeResult(bool ok) {
  out_ << (ok ? " -> ok" : " -> failed");
}

void HidTrace::writeHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const std::uint8_t byte : bytes) out_ << ' ' << kDigits[byte >> 4] << kDigits[byte & 0xF];
}

void HidTrace::writeRecord(const HidDeviceInfo& info) {
  out_ << ' ';
  writeQuoted(out_, info.path);
  out_ << " vendor ";
  writeHexWord(out_, info.vendorId);
  out_ << " product ";
  writeHexWord(out_, info.productId);
  out_ << " version ";
  writeHexWord(out_, info.releaseNumber);
  out_ << " serial ";
  if (info.serialNumberKnown) {
    writeQuotedUtf16(out_, info.serialNumber);
  } else {
    out_ << "none";
  }
}

std::vector<HidDeviceInfo> HidTrace::enumerate() {
  std::vector<HidDeviceInfo> records = inner_.enumerate();
  begin("enumerate") << " -> " << records.size();
  for (const HidDeviceInfo& info : records) writeRecord(info);
  end();
  return records;
}

HidHandle HidTrace::open(const std::string& path, HidOpenMode mode) {
  const HidHandle handle = inner_.open(path, mode);
  begin("open") << ' ';
  writeQuoted(out_, path);
  out_ << ' ' << modeName(mode) << " -> " << handle;
  if (handle == kInvalidHidHandle) {
    const HidOpenFailure failure = inner_.lastOpenFailure();
    out_ << (failure.accessDenied ? " denied " : " failed ");
    writeQuoted(out_, failure.text);
  }
  end();
  return handle;
}

HidOpenFailure HidTrace::lastOpenFailure() const {
  return inner_.lastOpenFailure();
}

void HidTrace::close(HidHandle handle) {
  inner_.close(handle);
  begin("close") << ' ' << handle;
  end();
}

bool HidTrace::getString(HidHandle handle, HidStringKind kind, std::span<std::uint8_t> buffer) {
  const bool ok = inner_.getString(handle, kind, buffer);
  begin("getString") << ' ' << handle << ' ' << kindName(kind) << " [" << buffer.size() << ']';
  writeResult(ok);
  if (ok) writeHex(buffer);
  end();
  return ok;
}

bool HidTrace::getReportLengths(HidHandle handle, HidReportLengths& lengths) {
  const bool ok = inner_.getReportLengths(handle, lengths);
  begin("getReportLengths") << ' ' << handle;
  writeResult(ok);
  if (ok) out_ << " input " << lengths.input << " feature " << lengths.feature;
  end();
  return ok;
}

bool HidTrace::setFeature(HidHandle handle, std::span<const std::uint8_t> report) {
  const bool ok = inner_.setFeature(handle, report);
  begin("setFeature") << ' ' << handle << " [" << report.size() << ']';
  writeHex(report);
  writeResult(ok);
  end();
  return ok;
}

bool HidTrace::getFeature(HidHandle handle, std::span<std::uint8_t> report) {
  const bool ok = inner_.getFeature(handle, report);
  begin("getFeature") << ' ' << handle << " [" << report.size() << ']';
  writeResult(ok);
  if (ok) writeHex(report);
  end();
  return ok;
}

bool HidTrace::readInput(HidHandle handle, std::span<std::uint8_t> buffer, std::size_t& bytesRead) {
  const bool ok = inner_.readInput(handle, buffer, bytesRead);
  begin("readInput") << ' ' << handle << " [" << buffer.size() << ']';
  writeResult(ok);
  if (ok) {
    out_ << ' ' << bytesRead << ':';
    writeHex(buffer.first(std::min(bytesRead, buffer.size())));
  }
  end();
  return ok;
}

}  // namespace gpsdo::platform
