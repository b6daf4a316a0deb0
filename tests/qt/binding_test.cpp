// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "qt/window_widget.h"

namespace gpsdo::qt {
namespace {

// The box around the dark pixels inside a widget's outermost pixel ring.
QRect inkOf(QWidget& widget) {
  // grab() renders the widget off screen, so the window need not be shown.
  const QImage image = widget.grab().toImage();
  // Starts empty and grows by union with each dark pixel; it stays empty if there is none.
  QRect ink;
  // Leaving out the outer ring keeps a one-pixel frame from being counted as text.
  for (int y = 1; y < image.height() - 1; ++y) {
    for (int x = 1; x < image.width() - 1; ++x) {
      if (image.pixelColor(x, y).lightness() < 128) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

// Binds a new WindowWidget to a new model for each test. Some tests set the model and read the Qt
// widget, others send Qt input and read the model. Only the focus test shows the window; the
// others work on hidden widgets.
class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override { window = std::make_unique<WindowWidget>(model); }
  template <typename W>
  W* widget(const char* name) {
    // The cast gives null for a widget of another class, and the tests use the result unchecked,
    // so W has to match the named control.
    return qobject_cast<W*>(window->widget(name));
  }

  ui::MainWindow model;
  std::unique_ptr<WindowWidget> window;
};

TEST_F(BindingTest, ModelChangesShowAtOnce) {
  model.UTC.setCaption(" 12:00:00");
  EXPECT_EQ(widget<QLabel>("UTC")->text(), " 12:00:00");
  model.UTC.setBorder(ui::BorderStyle::FixedSingle);
  EXPECT_EQ(widget<QLabel>("UTC")->frameShape(), QFrame::Box);
  model.UTC.setBorder(ui::BorderStyle::None);
  EXPECT_EQ(widget<QLabel>("UTC")->frameShape(), QFrame::NoFrame);

  model.Out1Freq.setBackColour(ui::Colour::fixed(255, 0, 0));
  EXPECT_EQ(widget<QLineEdit>("Out1Freq")->palette().color(QPalette::Base), QColor(255, 0, 0));
  model.Out1Freq.setText("10000000");
  EXPECT_EQ(widget<QLineEdit>("Out1Freq")->text(), "10000000");

  model.FLL.setEnabled(true);
  model.FLL.setValue(1);
  EXPECT_TRUE(widget<QCheckBox>("FLL")->isEnabled());
  EXPECT_TRUE(widget<QCheckBox>("FLL")->isChecked());

  model.dynmodel.addItem("Portable");
  model.dynmodel.addItem("Stationary");
  model.dynmodel.setSelectedIndex(1);
  EXPECT_EQ(widget<QComboBox>("dynmodel")->count(), 2);
  EXPECT_EQ(widget<QComboBox>("dynmodel")->currentText(), "Stationary");
  model.dynmodel.clear();
  EXPECT_EQ(widget<QComboBox>("dynmodel")->count(), 0);

  model.SerNo.setVisible(false);
  // isHidden() reports the widget's own setting; isVisible() would be false in any case, as the
  // window is not shown.
  EXPECT_TRUE(window->widget("SerNo")->isHidden());
  model.Factory.setEnabled(false);
  EXPECT_FALSE(window->widget("Factory")->isEnabled());
}

TEST_F(BindingTest, ARaisedBorderMovesTheTextOnlyByItsLine) {
  auto* utc = widget<QLabel>("UTC");
  model.UTC.setCaption(" Unknown");
  const QRect flat = inkOf(*utc);
  // Without any ink the comparisons below would prove nothing, so the test stops here.
  ASSERT_FALSE(flat.isEmpty());
  model.UTC.setBorder(ui::BorderStyle::FixedSingle);
  const QRect framed = inkOf(*utc);
  // The frame's line is one pixel wide, and the text may give way by that much and no more.
  EXPECT_LE(framed.left() - flat.left(), 1);
  EXPECT_LE(framed.top() - flat.top(), 1);
  EXPECT_EQ(framed.height(), flat.height());  // nothing cut off at the bottom
}

TEST_F(BindingTest, StatusIsLightRedOnlyWhileOpaque) {
  auto* status = widget<QLabel>("Status");
  EXPECT_TRUE(status->autoFillBackground());
  EXPECT_EQ(status->palette().color(QPalette::Window), QColor(255, 128, 128));
  // Dropping opacity switches the background fill off, so the parent shows through whatever colour
  // the palette holds.
  model.Status.setOpaque(false);
  EXPECT_FALSE(status->autoFillBackground());
  // The value labels take the system's window colours.
  EXPECT_EQ(widget<QLabel>("lblManuf")->palette().color(QPalette::Window),
            window->palette().color(QPalette::Base));
  // Disabled labels keep the system's greyed text.
  EXPECT_EQ(widget<QLabel>("lblManuf")->palette().color(QPalette::Disabled, QPalette::WindowText),
            QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
}

TEST_F(BindingTest, ProgramChangesRaiseTheHandlerOnceAndNeverEcho) {
  int clicks = 0;
  model.GNSS_GPS.onClick = [&] { ++clicks; };
  // Setting the value from code runs the handler just as a click does. Were the check box to send
  // the change back as a click of its own, the count could go past 1.
  model.GNSS_GPS.setValue(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(widget<QCheckBox>("GNSS_GPS")->isChecked());

  int picks = 0;
  model.dynmodel.onClick = [&] { ++picks; };
  model.dynmodel.addItem("a");
  model.dynmodel.addItem("b");
  // Adding the two entries raises nothing; the one count comes from this selection.
  model.dynmodel.setSelectedIndex(0);
  EXPECT_EQ(picks, 1);
}

TEST_F(BindingTest, UserClickOnACheckBoxGoesThroughTheModel) {
  std::vector<int> seen;
  // Records the model's value as the handler sees it: the 1 below shows that the model has changed
  // before the handler runs.
  model.GNSS_GPS.onClick = [&] { seen.push_back(model.GNSS_GPS.value()); };
  auto* box = widget<QCheckBox>("GNSS_GPS");
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_EQ(model.GNSS_GPS.value(), 1);

  // A handler that refuses the change: the box shows the model's value.
  model.GNSS_GPS.onClick = [&] { model.GNSS_GPS.setValue(1); };
  // The click would take the value from 1 to 0, and the handler sets it back to 1 while the click
  // is still being handled. The box must end on the model's value, not on the state the click gave
  // it.
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(model.GNSS_GPS.value(), 1);
  EXPECT_TRUE(widget<QCheckBox>("GNSS_GPS")->isChecked());
}

TEST_F(BindingTest, ACheckBoxTogglesOnAClickAnywhereInItsRectangle) {
  model.FLL.setEnabled(true);
  auto* box = widget<QCheckBox>("FLL");
  const QRect r = box->rect();
  // QRect's bottomRight() is the last pixel inside the rectangle, so all four points still hit the
  // widget.
  const QPoint inside[] = {r.topLeft(), r.bottomRight(), QPoint(r.right(), r.center().y()),
                           r.center()};
  int expected = 0;
  for (const QPoint& point : inside) {
    QTest::mouseClick(box, Qt::LeftButton, {}, point);
    // Every click toggles, so the model has to run through 1, 0, 1, 0.
    expected = 1 - expected;
    EXPECT_EQ(model.FLL.value(), expected) << point.x() << "," << point.y();
  }
}

TEST_F(BindingTest, PickingAListEntryReachesTheModel) {
  model.dynmodel.setEnabled(true);
  for (const char* entry : {"Portable", "Stationary", "Pedestrian"}) model.dynmodel.addItem(entry);
  // Selected before the handler is attached, so picks counts only what the user does.
  model.dynmodel.setSelectedIndex(0);
  int picks = 0;
  model.dynmodel.onClick = [&] { ++picks; };
  auto* combo = widget<QComboBox>("dynmodel");
  // QComboBox emits activated when the user picks an entry, not when a program sets the index, so
  // this stands for a pick without opening the list.
  emit combo->activated(2);
  EXPECT_EQ(model.dynmodel.selectedIndex(), 2);
  EXPECT_EQ(picks, 1);
  emit combo->activated(2);  // the same entry again raises nothing
  EXPECT_EQ(picks, 1);
}

// A scan adds its serial numbers one by one: each reaches the widget once,
// so filling the list grows with the number of devices, not its square.
TEST_F(BindingTest, AListFilledEntryByEntryAddsEachEntryOnce) {
  auto* combo = widget<QComboBox>("SerNo");
  int rowsAdded = 0;
  // Counts the rows that really reach the widget's model. The last row is inclusive: a signal for
  // rows 3 to 3 adds 1.
  QObject::connect(
      combo->model(), &QAbstractItemModel::rowsInserted,
      [&rowsAdded](const QModelIndex&, int first, int last) { rowsAdded += last - first + 1; });
  QStringList shown;
  for (const char* round : {"A", "B"}) {
    // The second round starts from an emptied list, so its entries must replace the first round's
    // and not follow them.
    model.SerNo.clear();
    for (int i = 0; i < 100; ++i) {
      model.SerNo.addItem(round + std::to_string(i));
      model.SerNo.setSelectedIndex(i);
    }
    // Read after each round, so the checks below see the second round's list only.
    shown.clear();
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
  }
  // Two rounds of 100 entries. Refilling the whole list at each addition would insert 1 + 2 + ...
  // + 100 = 5050 rows a round.
  EXPECT_EQ(rowsAdded, 200);
  ASSERT_EQ(shown.size(), 100);
  EXPECT_EQ(shown.front(), "B0");
  EXPECT_EQ(shown.back(), "B99");
  EXPECT_EQ(combo->currentIndex(), 99);
}

TEST_F(BindingTest, TypingFollowsTheModelAndEnterReachesKeyPress) {
  std::vector<std::pair<int, std::string>> keys;
  // Stores the text along with the key code, which shows whether the handler ran before or after
  // the text changed.
  model.Out1Freq.onKeyPress = [&](int code) { keys.emplace_back(code, model.Out1Freq.text()); };
  auto* edit = widget<QLineEdit>("Out1Freq");
  model.Out1Freq.setText("");
  QTest::keyClicks(edit, "10");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(model.Out1Freq.text(), "10");
  // Stops the test before keys[2] could be read out of range.
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], (std::pair<int, std::string>{'1', ""}));  // before the text changes
  // Enter arrives as 13, the carriage return, when both digits are already in the model.
  EXPECT_EQ(keys[2], (std::pair<int, std::string>{13, "10"}));
}

TEST_F(BindingTest, TheSixteenthTypedCharacterIsRefused) {
  auto* edit = widget<QLineEdit>("Out2Freq");
  model.Out2Freq.setText("");
  // Sixteen characters are typed; the final 6 must reach neither the field nor the model.
  QTest::keyClicks(edit, "1234567890123456");
  EXPECT_EQ(edit->text(), "123456789012345");
  EXPECT_EQ(model.Out2Freq.text(), "123456789012345");
}

TEST_F(BindingTest, LongerProgramTextIsShownWholeAndCannotGrowByTyping) {
  auto* edit = widget<QLineEdit>("Out1Freq");
  // These 17 characters are more than the 15 that typing allows; the limit must not cut text set
  // by the program.
  model.Out1Freq.setText("0.899999999906868");
  EXPECT_EQ(edit->text(), "0.899999999906868");
  // Puts the caret at the end, so the keys below append and delete there.
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_1);
  EXPECT_EQ(edit->text(), "0.899999999906868");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  // Three deletions leave 14 characters, so the 1 still fits as the fifteenth and the 2 is
  // refused.
  QTest::keyClicks(edit, "12");
  EXPECT_EQ(model.Out1Freq.text(), "0.8999999999061");
}

TEST_F(BindingTest, CaretAndFocusFollowTheModel) {
  auto* edit = widget<QLineEdit>("Out1Freq");
  model.Out1Freq.setCaret(3);
  EXPECT_EQ(edit->cursorPosition(), 3);
  // A caret beyond the text stops at its end; 10 is the length of the text the field starts with.
  model.Out1Freq.setCaret(100);
  EXPECT_EQ(edit->cursorPosition(), 10);

  window->show();
  window->activateWindow();
  // hasFocus() is true only in an active window, so the test has to wait for that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  model.Out1Freq.setFocus();
  EXPECT_TRUE(edit->hasFocus());
  // The other direction: focus moved in Qt has to show in the model.
  window->widget("Out2Freq")->setFocus();
  EXPECT_TRUE(model.Out2Freq.hasFocus());
}

TEST_F(BindingTest, ClicksOnLabelsButtonsAndTheLogo) {
  std::vector<std::string> clicked;
  model.Label13.onClick = [&] { clicked.push_back("Label13"); };
  model.GPSposition.onClick = [&] { clicked.push_back("GPSposition"); };
  model.Image1.onClick = [&] { clicked.push_back("Image1"); };
  model.Diagnostics.onClick = [&] { clicked.push_back("Diagnostics"); };
  for (const char* name : {"Label13", "GPSposition", "Image1", "Diagnostics"}) {
    QTest::mouseClick(window->widget(name), Qt::LeftButton);
  }
  // Comparing the whole list checks the order as well, and that no click ran a handler twice.
  EXPECT_EQ(clicked, (std::vector<std::string>{"Label13", "GPSposition", "Image1", "Diagnostics"}));

  // Neither a click on a disabled label nor one with the right button may add to the four recorded
  // clicks.
  model.Label13.setEnabled(false);
  QTest::mouseClick(window->widget("Label13"), Qt::LeftButton);
  QTest::mouseClick(window->widget("GPSposition"), Qt::RightButton);
  EXPECT_EQ(clicked.size(), 4u);
}

}  // namespace
}  // namespace gpsdo::qt
