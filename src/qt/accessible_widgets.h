// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Accessible interfaces for the window's own widgets: labels that can be
// pressed and that report their value apart from their name, and the chart,
// described by its figures.

namespace gpsdo::qt {

// Idempotent; the window installs it when it is built.
void installAccessibleFactory();

}  // namespace gpsdo::qt
