// The input and output panel: modes read and set by item data, signals and the notifications flag.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QToolButton>

#include "frov_qt/widgets/in_out_panel.h"

namespace {

// Checks an InOutPanel through its combo boxes, found by object name, and through the signals it
// emits. Each combo item carries a mode as its data, so setting a state selects items and picking
// an item gives a mode back. Input and preview changes signal, output changes do not, and a
// notifications flag decides whether signals go out at all. The helper returns null for an unknown
// name.
QComboBox *combo(InOutPanel &panel, const char *name) { return panel.findChild<QComboBox *>(name); }

TEST(InOutPanel, ChoicesCarryTheirModeAsDataAndANewPanelShowsTheFirstOnes) {
  InOutPanel panel;
  const struct {
    const char *name;
    int count;
    const char *first, *last;
  } combos[] = {{"inputLayers", 10, "None", "All (decr.)"},
                {"outputMode", 4, "In place (default)", "New image"},
                {"previewMode", 8, "1st output (default)", "All outputs"}};
  for (const auto &c : combos) {
    QComboBox *const box = combo(panel, c.name);
    ASSERT_NE(box, nullptr) << c.name;
    ASSERT_EQ(box->count(), c.count) << c.name;
    // Each item's data equals its index, which lets the tests below choose a mode by setting the
    // current index.
    for (int i = 0; i < box->count(); ++i) EXPECT_EQ(box->itemData(i).toInt(), i) << c.name;
    EXPECT_EQ(box->itemText(0), c.first);
    EXPECT_EQ(box->itemText(c.count - 1), c.last);
    EXPECT_EQ(box->currentIndex(), 0) << c.name;
  }
  // Item 0 of each box is selected, which is not the default state: there the input mode is
  // Active, while item 0 of inputLayers is "None".
  EXPECT_EQ(panel.state(), FrovQt::InputOutputState(FrovQt::NoInput, FrovQt::InPlace, FrovQt::FirstOutput));
}

TEST(InOutPanel, ModesThatNoItemCarriesSelectTheDefaults) {
  InOutPanel panel;
  // Moves all three boxes away from the defaults first, so that the fallback is a real change.
  panel.setState(FrovQt::InputOutputState(FrovQt::AllDesc, FrovQt::NewImage, FrovQt::AllOutputs), false);
  panel.setState(FrovQt::InputOutputState::Unspecified, false);
  EXPECT_EQ(panel.state(), FrovQt::InputOutputState::Default);
  EXPECT_EQ(combo(panel, "inputLayers")->currentText(), "Active (default)");
  // A value outside the enumeration falls back in the same way, here through the setter of a
  // single mode.
  panel.setInputMode(static_cast<FrovQt::InputMode>(-3));
  EXPECT_EQ(panel.inputMode(), FrovQt::Active);
}

TEST(InOutPanel, SetStateSignalsFollowItsFlagAndTheNotificationsFlagIsRestored) {
  InOutPanel panel;
  // The output mode needs no spy, as its changes send no signal.
  QSignalSpy inputs(&panel, &InOutPanel::inputModeChanged);
  QSignalSpy previews(&panel, &InOutPanel::previewModeChanged);
  const FrovQt::InputOutputState changed(FrovQt::All, FrovQt::NewLayers, FrovQt::ThirdOutput);

  panel.setState(changed, false);
  EXPECT_EQ(panel.state(), changed);
  EXPECT_EQ(inputs.count() + previews.count(), 0);
  // Notifications stayed on: a user's choice still signals, with the item's data.
  combo(panel, "inputLayers")->setCurrentIndex(4);
  ASSERT_EQ(inputs.count(), 1);
  // takeFirst also empties the spy, so the counts below start from 0 again.
  EXPECT_EQ(inputs.takeFirst().at(0).value<FrovQt::InputMode>(), FrovQt::ActiveAndAbove);

  panel.disableNotifications();
  // The flag passed as true lets this one call signal although notifications are off. Both modes
  // differ from the current ones, so each signals once.
  panel.setState(FrovQt::InputOutputState(FrovQt::AllVisible, FrovQt::NewLayers, FrovQt::AllOutputs), true);
  EXPECT_EQ(inputs.count(), 1);
  EXPECT_EQ(previews.count(), 1);
  combo(panel, "previewMode")->setCurrentIndex(1);
  EXPECT_EQ(previews.count(), 1) << "notifications are off again after setState";
}

TEST(InOutPanel, OutputModeEmitsNothingAndResetSignalsOnlyChanges) {
  InOutPanel panel;
  // Starts from the defaults without signals, so the counts below come from the boxes and the
  // reset button alone.
  panel.setState(FrovQt::InputOutputState::Default, false);
  QSignalSpy inputs(&panel, &InOutPanel::inputModeChanged);
  QSignalSpy previews(&panel, &InOutPanel::previewModeChanged);
  combo(panel, "outputMode")->setCurrentIndex(3);
  EXPECT_EQ(inputs.count() + previews.count(), 0);

  QToolButton *const reset = panel.findChild<QToolButton *>("tbReset");
  combo(panel, "outputMode")->setCurrentIndex(0);
  reset->click();
  EXPECT_EQ(inputs.count() + previews.count(), 0) << "already at the defaults";

  // Disabled, the combo boxes still follow the reset button, which stays usable.
  panel.setState(FrovQt::InputOutputState(FrovQt::All, FrovQt::NewImage, FrovQt::SecondOutput), false);
  panel.disable();
  EXPECT_FALSE(combo(panel, "inputLayers")->isEnabled());
  EXPECT_TRUE(reset->isEnabled());
  reset->click();
  EXPECT_EQ(panel.state(), FrovQt::InputOutputState::Default);
  // The reset goes from All and SecondOutput to the defaults, so both modes change and signal once
  // each. The output mode changes too, silently.
  EXPECT_EQ(inputs.count(), 1);
  EXPECT_EQ(previews.count(), 1);
}

}  // namespace
