// SPDX-License-Identifier: BSD-3-Clause
#include "cli/commands.h"

namespace gpsdo::cli {

// Holds the one table that ties each command's name and help texts to the function that declares
// its options and the function that runs it. The table is built on the first call and lives until
// the program ends, so references to its entries stay valid. Reordering the entries reorders the
// command blocks that everyCommandsHelp prints.
const std::vector<Command>& commands() {
  static const std::vector<Command> table{
      {"list", "", "list the attached devices", describeList, runList},
      {"status", "", "identity, settings and live state of a device", describeStatus, runStatus},
      {"set", "KEY=VALUE...", "set outputs, modes, satellite systems, dynamic model", describeSet,
       runSet},
      {"factory-reset", "", "every setting back to its factory value", describeFactoryReset,
       runFactoryReset},
      {"blink", "", "blink the device's front lights", describeBlink, runBlink},
      {"settings", "save|load FILE", "the device's settings to or from a JSON file",
       describeSettings, runSettings},
      {"watch", "", "the live state, one line per interval, across unplugging", describeWatch,
       runWatch},
      {"serve", "--metrics|--ubx [ADDRESS:]PORT",
       "a Prometheus metrics endpoint for every device, or a receiver's UBX stream", describeServe,
       runServe},
      {"record", "FILE", "append a device's UBX stream to a file", describeRecord, runRecord},
  };
  return table;
}

}  // namespace gpsdo::cli
