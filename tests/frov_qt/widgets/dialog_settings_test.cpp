// The settings dialog: what it shows of the stored and loaded values, its slots changing the
// process-wide values at once, and closing in any way storing them with the theme and language.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include "frov_qt/processing/updater.h"
#include "frov_qt/support/dark_theme.h"
#include "frov_qt/widgets/clickable_label.h"
#include "frov_qt/widgets/dialog_settings.h"

namespace {

// Drives the real dialog through its named child widgets and compares three places: the widgets,
// the static values of DialogSettings and the QSettings store. Each test starts from an empty
// store, fills it if needed, and calls loadSettings() before building a dialog, because the static
// values follow the store only when loaded. The order matters throughout: store, load, construct,
// act, close, then read the store again.
class DialogSettingsTest : public testing::Test {
 protected:
  void SetUp() override { QSettings().clear(); }
  void TearDown() override {
    QSettings().clear();
    // The static values outlive the test, so they are loaded again from the emptied store;
    // otherwise the next test would inherit this one's choices.
    DialogSettings::loadSettings();
  }
  // Looks a widget up by type and object name. A failed lookup is reported with the name, so a
  // renamed or retyped widget is easy to spot.
  template <typename T>
  static T *child(DialogSettings &dialog, const char *name) {
    T *const found = dialog.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
};

// The store is empty here, so the expected selections are the defaults that loadSettings() falls
// back to.
TEST_F(DialogSettingsTest, CombosCarryTheirValuesAndShowTheLoadedOnes) {
  DialogSettings::loadSettings();
  DialogSettings dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Settings");
  QComboBox *const periods = child<QComboBox>(dialog, "cbUpdatePeriodicity");
  // The item data is the period in hours: two weeks are 2 * 7 * 24 = 336, a month counts as 30 *
  // 24 = 720, and "Never" is the largest 32-bit int.
  const struct {
    const char *text;
    int hours;
  } choices[] = {{"Never", 2147483647}, {"Daily", 24}, {"Weekly", 168}, {"Every 2 weeks", 336}, {"Monthly", 720}};
  // Asserted, not just expected, since the loop below indexes five items.
  ASSERT_EQ(periods->count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(periods->itemText(i), choices[i].text);
    EXPECT_EQ(periods->itemData(i).toInt(), choices[i].hours);
  }
  EXPECT_EQ(periods->currentText(), "Weekly");
  QComboBox *const messages = child<QComboBox>(dialog, "outputMessages");
  ASSERT_EQ(messages->count(), 8);
  // Item data equals the index here, so picking index 2 in the next test selects and stores mode
  // 2.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(messages->itemData(i).toInt(), i);
  EXPECT_EQ(messages->itemText(7), "Debug (log file)");
  EXPECT_EQ(messages->currentIndex(), 0);
  EXPECT_TRUE(child<QRadioButton>(dialog, "rbLeftPreview")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(dialog, "rbDefaultTheme")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(dialog, "cbShowLogos")->isChecked());
  EXPECT_EQ(child<QSpinBox>(dialog, "sbPreviewTimeout")->value(), 16);
  EXPECT_EQ(child<QPushButton>(dialog, "pbOk")->text(), "&Ok");
}

TEST_F(DialogSettingsTest, SlotsChangeTheValuesAtOnceAndClosingStoresThem) {
  DialogSettings::loadSettings();
  const struct {
    bool escape;
  } closings[] = {{false}, {true}};
  // One round closes with the Ok button, the other with reject(), the path the Escape key takes;
  // both must store the same values.
  for (const auto &closing : closings) {
    // Emptied each round, so the second cannot pass on what the first one stored.
    QSettings().clear();
    DialogSettings::loadSettings();
    DialogSettings dialog(nullptr);
    child<ClickableLabel>(dialog, "labelPreviewRight");
    QTest::mouseClick(child<ClickableLabel>(dialog, "labelPreviewRight"), Qt::LeftButton);
    EXPECT_EQ(DialogSettings::previewPosition(), FrovQt::PreviewOnRight);
    child<QCheckBox>(dialog, "cbPreviewZoom")->setChecked(true);
    EXPECT_TRUE(DialogSettings::previewZoomAlwaysEnabled());
    child<QSpinBox>(dialog, "sbPreviewTimeout")->setValue(40);
    EXPECT_EQ(DialogSettings::previewTimeout(), 40);
    // Index 1 is "Daily", hence 24 hours both in the static value and in the store.
    child<QComboBox>(dialog, "cbUpdatePeriodicity")->setCurrentIndex(1);
    EXPECT_EQ(DialogSettings::updatePeriodicity(), 24);
    child<QComboBox>(dialog, "outputMessages")->setCurrentIndex(2);
    EXPECT_EQ(DialogSettings::outputMessageMode(), FrovQt::VerboseConsole);
    child<QRadioButton>(dialog, "rbDarkTheme")->setChecked(true);
    EXPECT_FALSE(DialogSettings::darkThemeEnabled()) << "the theme waits for the next start";
    if (closing.escape) dialog.reject();
    else child<QPushButton>(dialog, "pbOk")->click();
    // Read only after closing: the checks above covered the static values, these cover what was
    // written to the store.
    QSettings settings;
    EXPECT_EQ(settings.value("Config/PreviewPosition").toString(), "Right");
    EXPECT_EQ(settings.value("PreviewTimeout").toInt(), 40);
    EXPECT_EQ(settings.value("Config/UpdatesPeriodicityValue").toInt(), 24);
    EXPECT_EQ(settings.value("OutputMessageMode").toInt(), 2);
    EXPECT_TRUE(settings.value("AlwaysEnablePreviewZoom").toBool());
    EXPECT_TRUE(settings.value("Config/DarkTheme").toBool());
    EXPECT_TRUE(settings.contains("Config/LanguageCode"));
  }
  // Reopened in the same run: the stored theme shows, the loaded one stays active.
  DialogSettings again(nullptr);
  EXPECT_TRUE(again.findChild<QRadioButton *>("rbDarkTheme")->isChecked());
  EXPECT_FALSE(DialogSettings::darkThemeEnabled());
  DialogSettings::loadSettings();
}

// Neither stored value can be shown: 5 hours matches no combo item, and 999 is above the spin
// box's maximum of 360.
TEST_F(DialogSettingsTest, StoredValuesWithoutAChoiceAreKeptUntilTheUserPicksOne) {
  QSettings().setValue("Config/UpdatesPeriodicityValue", 5);
  QSettings().setValue("PreviewTimeout", 999);
  DialogSettings::loadSettings();
  {
    DialogSettings dialog(nullptr);
    // The widgets show substitutes, "Never" and 360, while the loaded value stays 999.
    EXPECT_EQ(dialog.findChild<QComboBox *>("cbUpdatePeriodicity")->currentText(), "Never");
    EXPECT_EQ(dialog.findChild<QSpinBox *>("sbPreviewTimeout")->value(), 360);
    EXPECT_EQ(DialogSettings::previewTimeout(), 999);
    dialog.done(QDialog::Accepted);
  }
  // Had closing copied the widgets' contents, the store would now hold 2147483647 and 360 instead
  // of 5 and 999.
  EXPECT_EQ(QSettings().value("Config/UpdatesPeriodicityValue").toInt(), 5);
  EXPECT_EQ(QSettings().value("PreviewTimeout").toInt(), 999);
}

TEST_F(DialogSettingsTest, UpdateNowStaysDisabledUntilTheUpdaterIsDone) {
  DialogSettings::loadSettings();
  // A parent that is not the main window: the button does nothing.
  QWidget other;
  DialogSettings dialog(&other);
  QPushButton *const update = dialog.findChild<QPushButton *>("pbUpdate");
  update->click();
  EXPECT_TRUE(update->isEnabled());
  // Disabled by hand because the click above started nothing; emitting the updater's signal
  // directly then shows that the dialog reacts to it.
  update->setEnabled(false);
  Q_EMIT Updater::getInstance()->updateIsDone(1);
  EXPECT_TRUE(update->isEnabled());
}

}  // namespace

namespace {

// In the dark theme the dialog's check boxes, radio buttons and the periodicity combo get white
// text on (83,83,83); the default theme leaves them the application's colours.
TEST_F(DialogSettingsTest, DarkThemeCheckBoxPalettes) {
  // The widgets are of different classes, so they are looked up as plain QWidget.
  const char *const names[] = {"cbNativeColorDialogs", "cbPreviewZoom", "cbUpdatePeriodicity", "rbDarkTheme",
                               "rbDefaultTheme",       "rbLeftPreview", "rbRightPreview",      "cbShowLogos"};
  for (const bool dark : {false, true}) {
    // Declared before the dialog, so the theme is loaded when the dialog is constructed and is
    // dropped only after the dialog is destroyed.
    const DarkTheme theme(dark);
    DialogSettings dialog(nullptr);
    for (const char *name : names) {
      const QPalette palette = child<QWidget>(dialog, name)->palette();
      // Comparing the match with dark checks both ways: the colour must be there in the dark theme
      // and must be absent in the default one.
      EXPECT_EQ(palette.color(QPalette::Active, QPalette::Text) == QColor(255, 255, 255), dark) << name;
      EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Base) == QColor(83, 83, 83), dark) << name;
    }
  }
}

}  // namespace
