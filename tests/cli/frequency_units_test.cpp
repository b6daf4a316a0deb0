// SPDX-License-Identifier: BSD-3-Clause
// Frequencies as typed on the command line: units, spaces, case, and what is no frequency.

#include "cli/frequency_units.h"

#include "sim/simulated_device.h"
#include "tests/cli/cli_fixture.h"

namespace gpsdo::cli::testing {
namespace {

// Checks how a typed frequency becomes hertz, first as text from hertzText() alone, then through
// the set command down to the words the device holds. Results are compared as decimal strings, so
// a conversion by way of a double would show its rounding, as in the case with 18 digits.
TEST(FrequencyUnits, GiveTheSameFrequencyInHertzExactly) {
  struct Case {
    const char* typed;
    const char* hertz;
  };
  for (const Case& c :
       {Case{"10MHz", "10000000"}, Case{"10 kHz", "10000"}, Case{"2.5GHz", "2500000000"},
        Case{"1e7", "10000000"}, Case{"10.5", "10.5"}, Case{"10.5 hz", "10.5"},
        Case{"0.0000009GHZ", "900"}, Case{"1.5e-3MHz", "1500"},
        Case{"12.3456789012345678mhz", "12345678.9012345678"},
        Case{"900mHz", "900000000"},  // no millihertz: any case is MHz
        Case{" 1 kHz ", "1000"}, Case{"0.9Hz", "0.9"}, Case{"-5MHz", "-5000000"},
        Case{"0kHz", "0"}}) {
    EXPECT_EQ(hertzText(c.typed), std::optional<std::string>(c.hertz)) << c.typed;
  }
  // The unit must be whole, come last and follow a number without inner spaces; anything else
  // gives no value rather than a partial one.
  for (const char* typed : {"", "Hz", "kHz", "ten", "10 M Hz", "10MHzz", "10Hz5", "10 k", "10e",
                            "10,5", "0x10", "10 MHz Hz", "1 0MHz"}) {
    EXPECT_EQ(hertzText(typed), std::nullopt) << typed;
  }
}

TEST_F(CliTest, SetTakesAFrequencyWithItsUnit) {
  plugIn("dual:1.09:A");
  ASSERT_EQ(run({"set", "out1=12.5MHz", "out2=0.9 Hz"}), 0) << errors;
  const sim::DeviceSettings& held = backend.device("A")->settings;
  EXPECT_EQ(held.out1Integer, 12500000);
  EXPECT_EQ(held.out1Fraction, 0u);
  EXPECT_EQ(held.out2Integer, 0);
  // 0.9 * 2^32 = 3865470566.4, cut to 3865470566 = 0xE6666666.
  EXPECT_EQ(held.out2Fraction, 0xE6666666u);  // 0.9 Hz, as typed without a unit

  // 2.5GHz is understood but lies above the range, so its message differs from the one for text
  // that is no frequency at all.
  EXPECT_EQ(run({"set", "out1=2.5GHz"}), code(ExitCode::Usage));
  EXPECT_NE(errors.find("out1: \"2.5GHz\" is not a frequency in hertz from 0.9 up to"),
            std::string::npos)
      << errors;
  EXPECT_EQ(run({"set", "out1=10 Mhz/s"}), code(ExitCode::Usage));
  EXPECT_NE(
      errors.find(std::string("out1: \"10 Mhz/s\" is not a frequency; give ") + kFrequencyForms),
      std::string::npos)
      << errors;
}

}  // namespace
}  // namespace gpsdo::cli::testing
