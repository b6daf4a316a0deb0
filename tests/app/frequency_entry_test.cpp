// SPDX-License-Identifier: BSD-3-Clause
// The frequency fields, Enter in Out1Freq, and the outputs switch.

#include "tests/app/frm_main_fixture.h"

namespace gpsdo::app::testing {
namespace {

const ui::Colour kRed = ui::Colour::fixed(255, 0, 0);
const ui::Colour kWhite = ui::Colour::fixed(255, 255, 255);

struct FrequencyCase {
  const char* text;
  bool accepted;
  const char* sent;  // with a device: the SetOut1Frequency words, or nullptr
};

const FrequencyCase kFrequencyCases[] = {
    {"0.9", true, "f1 0+3865470566"},
    {"0.89", false, nullptr},
    {"1600000001", false, nullptr},
    {"1600000000.5", true, "f1 1600000000+2147483648"},
    {"10000000", true, "f1 10000000+0"},
    {"", false, nullptr},
    {"ten", false, nullptr},
    {"10 MHz", false, nullptr},
};

TEST_F(FrmMainTest, SetChecksTheRangeColoursTheFieldAndSendsWithADevice) {
  addDevice("A1");
  start();
  for (const FrequencyCase& c : kFrequencyCases) {
    SCOPED_TRACE(c.text);
    clearReports();
    w().Out1Freq.userEdited(c.text);
    w().FindFreq.userClick();
    EXPECT_EQ(w().Out1Freq.backColour(), c.accepted ? kWhite : kRed);
    EXPECT_EQ(reportsSent(),
              c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    EXPECT_TRUE(w().Out1Freq.hasFocus());
  }
}

TEST_F(FrmMainTest, WithoutADeviceSetOnlyColoursTheField) {
  start();
  for (const FrequencyCase& c : kFrequencyCases) {
    SCOPED_TRACE(c.text);
    clearReports();
    w().Out1Freq.userEdited(c.text);
    w().FindFreq.onClick();  // the button is disabled; its handler must refuse on its own
    EXPECT_EQ(w().Out1Freq.backColour(), c.accepted ? kWhite : kRed);
    EXPECT_TRUE(reportsSent().empty());
  }
}

TEST_F(FrmMainTest, TheDecimalSeparatorIsTheUsers) {
  decimalSeparator = ',';
  addDevice("A1");
  start();
  clearReports();
  w().Out1Freq.userEdited("10,5");
  w().FindFreq.userClick();
  EXPECT_EQ(w().Out1Freq.backColour(), kWhite);
  EXPECT_EQ(reportsSent(), std::vector<std::string>{"f1 10+2147483648"});
}

TEST_F(FrmMainTest, SecondOutputSendsItsOwnCommandOnly) {
  addDevice("A1");
  start();
  clearReports();
  w().Out2Freq.userEdited("1.25");
  w().FindFreq2.userClick();
  EXPECT_EQ(w().Out2Freq.backColour(), kWhite);
  EXPECT_EQ(reportsSent(), std::vector<std::string>{"f2 1+1073741824"});
  EXPECT_TRUE(w().Out2Freq.hasFocus());
}

TEST_F(FrmMainTest, SingleOutputModelSendsOut1ToBothOutputsWithoutPause) {
  addDevice("A1", 0x0109, kSinglePid);
  start();
  clearReports();
  pauser.pauses.clear();
  w().Out1Freq.userEdited("10000000");
  w().FindFreq.userClick();
  EXPECT_EQ(reportsSent(), (std::vector<std::string>{"f1 10000000+0", "f2 10000000+0"}));
  EXPECT_TRUE(pauser.pauses.empty());
}

TEST_F(FrmMainTest, EnterInOut1FreqSetsOut1AndEnterInOut2FreqDoesNothing) {
  addDevice("A1");
  start();
  clearReports();
  w().Out1Freq.userEdited("10.5");
  w().Out1Freq.userKeyPress('5');
  EXPECT_TRUE(reportsSent().empty());
  w().Out1Freq.userKeyPress(13);
  EXPECT_EQ(reportsSent(), std::vector<std::string>{"f1 10+2147483648"});
  EXPECT_TRUE(w().Out1Freq.hasFocus());

  clearReports();
  w().Out2Freq.userEdited("10.5");
  w().Out2Freq.userKeyPress(13);
  EXPECT_TRUE(reportsSent().empty());
}

TEST_F(FrmMainTest, OutputsEnabledSendsThreeOrZero) {
  addDevice("A1");
  start();
  clearReports();
  w().OUT1EN.userClick();
  w().OUT1EN.userClick();
  EXPECT_EQ(reportsSent(), (std::vector<std::string>{"outputs 0", "outputs 3"}));
  EXPECT_TRUE(backend.device("A1")->settings.outputsEnabled);
}

}  // namespace
}  // namespace gpsdo::app::testing
