#include "cli/commands.h"

namespace gpsdo::cli {

const std::vector<Command>& commands() {
  static const std::vector<Command> table{
      {"list", "", "list the attached devices", describeList, runList},
      {"status", "", "identity, settings and live state of a device", describeStatus, runStatus},
  };
  return table;
}

}  // namespace gpsdo::cli
