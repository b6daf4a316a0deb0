// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/report_descriptor.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace gpsdo::platform {
namespace {

// Walks a raw descriptor item by item and adds up how many bits each report carries, separately
// for input, output and feature reports and for each report ID. Global items change a running
// state, and each main item is charged with the state in force when it appears, so items must be
// applied in descriptor order. At the end the longest report of each kind, rounded up to bytes,
// gives that kind's length.
constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::size_t kLongItemHeaderSize = 3;  // prefix, data size, tag
constexpr std::size_t kReportIdCount = 256;
constexpr std::size_t kMaxPushDepth = 32;
constexpr std::uint64_t kMaxReportBytes = 0xFFFF - 1;  // leaves room for the report ID byte
constexpr std::uint64_t kMaxReportBits = kMaxReportBytes * 8;

enum class ItemType : std::uint8_t { Main = 0, Global = 1, Local = 2, Reserved = 3 };

enum MainTag : std::uint8_t { kInput = 0x8, kOutput = 0x9, kFeature = 0xB };

enum GlobalTag : std::uint8_t {
  kReportSize = 0x7,
  kReportId = 0x8,
  kReportCount = 0x9,
  kPush = 0xA,
  kPop = 0xB,
};

enum ReportKind : std::size_t { kInputKind, kOutputKind, kFeatureKind, kKindCount };

// The values that Push saves and Pop restores together; other global items have no effect on
// lengths and are not kept.
struct GlobalState {
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint8_t reportId = 0;
};

struct ShortItem {
  ItemType type;
  std::uint8_t tag;
  std::uint32_t data;
};

class Parser {
 public:
  // Local and reserved items are skipped, as they do not change how long a report is.
  void apply(const ShortItem& item) {
    if (item.type == ItemType::Main) {
      applyMain(item.tag);
    } else if (item.type == ItemType::Global) {
      applyGlobal(item.tag, item.data);
    }
  }

  ReportDescriptorSummary summary() const {
    return {lengthOf(kInputKind), lengthOf(kOutputKind), lengthOf(kFeatureKind), usesReportIds_};
  }

 private:
  void applyMain(std::uint8_t tag) {
    if (tag == kInput) addBits(kInputKind);
    if (tag == kOutput) addBits(kOutputKind);
    if (tag == kFeature) addBits(kFeatureKind);
  }

  void applyGlobal(std::uint8_t tag, std::uint32_t data) {
    switch (tag) {
      case kReportSize:
        state_.reportSize = data;
        break;
      case kReportCount:
        state_.reportCount = data;
        break;
      case kReportId:
        state_.reportId = static_cast<std::uint8_t>(data);  // report IDs are 8-bit
        usesReportIds_ = true;
        break;
      case kPush:
        // A push beyond the stack's depth and a pop from an empty stack are ignored, so a
        // malformed descriptor cannot index outside the array.
        if (depth_ < kMaxPushDepth) stack_[depth_++] = state_;
        break;
      case kPop:
        if (depth_ > 0) state_ = stack_[--depth_];
        break;
      default:
        break;
    }
  }

  void addBits(ReportKind kind) {
    // Several main items may build up one report, so bits accumulate per ID; reports without an ID
    // gather under 0.
    std::uint64_t& bits = bits_[kind][state_.reportId];
    // Widened before multiplying, since two 32-bit values can overflow 32 bits. Size 8 and count
    // 63 add 504 bits.
    const std::uint64_t added = std::uint64_t{state_.reportSize} * state_.reportCount;
    bits = std::min(bits + std::min(added, kMaxReportBits), kMaxReportBits);
  }

  // A report without data bits does not count as one.
  std::uint16_t lengthOf(ReportKind kind) const {
    const std::uint64_t longestBits = *std::max_element(bits_[kind].begin(), bits_[kind].end());
    // Rounds up to whole bytes and adds the ID byte: 12 bits give (12 + 7) / 8 + 1 = 3. The cap on
    // bits keeps the result within 16 bits.
    return longestBits == 0 ? 0 : static_cast<std::uint16_t>((longestBits + 7) / 8 + 1);
  }

  GlobalState state_;
  std::array<GlobalState, kMaxPushDepth> stack_{};
  std::size_t depth_ = 0;
  std::array<std::array<std::uint64_t, kReportIdCount>, kKindCount> bits_{};
  bool usesReportIds_ = false;
};

std::size_t shortItemDataSize(std::uint8_t prefix) {
  // The two size bits are a code, not a count: 3 stands for four bytes.
  constexpr std::array<std::size_t, 4> kSizes = {0, 1, 2, 4};
  return kSizes[prefix & 0x3];
}

std::uint32_t littleEndian(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) value |= std::uint32_t{bytes[i]} << (8 * i);
  return value;
}

}  // namespace

ReportDescriptorSummary parseReportDescriptor(std::span<const std::uint8_t> descriptor) {
  Parser parser;
  std::size_t pos = 0;
  while (pos < descriptor.size()) {
    const std::uint8_t prefix = descriptor[pos];
    const std::size_t remaining = descriptor.size() - pos - 1;
    if (prefix == kLongItemPrefix) {
      if (remaining < kLongItemHeaderSize - 1) break;
      const std::size_t total = kLongItemHeaderSize + descriptor[pos + 1];
      if (descriptor.size() - pos < total) break;
      pos += total;  // no long item tags are defined
      continue;
    }
    const std::size_t size = shortItemDataSize(prefix);
    if (remaining < size) break;
    // The prefix 0x75 splits into size code 1, type 1 (Global) and tag 7, a report size with one
    // data byte.
    const auto type = static_cast<ItemType>((prefix >> 2) & 0x3);
    const auto tag = static_cast<std::uint8_t>(prefix >> 4);
    parser.apply({type, tag, littleEndian(descriptor.subspan(pos + 1, size))});
    pos += 1 + size;
  }
  return parser.summary();
}

}  // namespace gpsdo::platform
