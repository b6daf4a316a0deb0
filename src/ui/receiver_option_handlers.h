// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The satellite-system boxes, their exclusion rules and the dynamic model.
// At most two of the groups {GPS, SBAS, Galileo}, {BeiDou}, {GLONASS} may be
// selected at a time.

#include <cstdint>

#include "ui/window_context.h"

namespace gpsdo::ui {

// Satellite-system mask bits, by box.
inline constexpr std::uint8_t kMaskGps = 0x01;
inline constexpr std::uint8_t kMaskSbas = 0x02;
inline constexpr std::uint8_t kMaskGalileo = 0x04;
inline constexpr std::uint8_t kMaskBeiDou = 0x08;
inline constexpr std::uint8_t kMaskGlonass = 0x40;

// Dynamic-model codes of the receiver, by list entry.
inline constexpr std::uint8_t kDynamicModelStationary = 2;
inline constexpr std::uint8_t kDynamicModelPortable = 0;
inline constexpr std::uint8_t kDynamicModelAirborne = 8;

// The dynmodel entry of the factory setting.
inline constexpr int kStationaryIndex = 0;

// Whether the boxes can hold this mask: at most two of the three groups.
bool isAllowedGnssMask(std::uint8_t mask);

// The Click handlers: each applies its rule, then sends the mask.
void gnssFirstGroupClick(WindowContext& ctx);  // GNSS_GPS, GNSS_SBAS, GNSS_Galileo
void gnssBeiDouClick(WindowContext& ctx);
void gnssGlonassClick(WindowContext& ctx);

// Sends the mask of the five boxes and keeps it, while the command gate is open.
void sendGnssMask(WindowContext& ctx);

// The Click handler of dynmodel: sends and keeps the code of the selected entry.
void dynmodelClick(WindowContext& ctx);

// The exclusion applied once after a settings load; sends nothing itself.
void applyGnssExclusionAfterLoad(WindowContext& ctx);

// The mask of the boxes as they are now.
std::uint8_t gnssMaskOfBoxes(const MainWindow& w);

// Fills dynmodel with its entries and selects the one for a code read from the device.
void fillDynamicModelList(MainWindow& w, std::uint8_t code);

}  // namespace gpsdo::ui
