// The static settings and the configured interface language.
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include "frov_qt/widgets/dialog_settings.h"
#include "frov_qt/widgets/language_selection.h"

namespace {

// Checks how stored settings become the static values of DialogSettings, how they are written
// back, and how the interface language is chosen. The tests write keys through QSettings, call
// loadSettings and then read the getters. The store is shared by the whole program, so the fixture
// empties it before and after each test; otherwise values left by one test would pass for defaults
// in the next.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override { QSettings().clear(); }
  void TearDown() override { QSettings().clear(); }
};

TEST_F(SettingsTest, EmptySettingsGiveTheDefaults) {
  DialogSettings::loadSettings();
  EXPECT_EQ(DialogSettings::previewPosition(), FrovQt::PreviewOnLeft);
  EXPECT_FALSE(DialogSettings::darkThemeEnabled());
  EXPECT_EQ(DialogSettings::languageCode(), "");
  EXPECT_FALSE(DialogSettings::nativeColorDialogs());
  EXPECT_EQ(DialogSettings::updatePeriodicity(), 168);
  EXPECT_EQ(DialogSettings::FolderParameterDefaultValue, QDir::homePath());
  EXPECT_EQ(DialogSettings::FileParameterDefaultPath, QDir::homePath());
  EXPECT_TRUE(DialogSettings::logosAreVisible());
  EXPECT_EQ(DialogSettings::previewTimeout(), 16);
  EXPECT_EQ(DialogSettings::outputMessageMode(), FrovQt::Quiet);
  EXPECT_FALSE(DialogSettings::previewZoomAlwaysEnabled());
  EXPECT_EQ(DialogSettings::CheckBoxBaseColor, QColor(83, 83, 83));
  EXPECT_EQ(DialogSettings::CheckBoxTextColor, QColor(255, 255, 255));
}

TEST_F(SettingsTest, StoredValuesAreReadAndSavedBackWithoutTheObsoleteKeys) {
  {
    QSettings settings;
    settings.setValue("Config/PreviewPosition", "left");  // only exactly "Left" is left
    // The number is stored raw and has to come back as the matching enumerator,
    // VeryVerboseLogFile.
    settings.setValue("OutputMessageMode", 5);
    settings.setValue("PreviewTimeout", 999);
    settings.setValue("Config/UseFaveInputMode", true);
  }
  DialogSettings::loadSettings();
  EXPECT_EQ(DialogSettings::previewPosition(), FrovQt::PreviewOnRight);
  EXPECT_EQ(DialogSettings::outputMessageMode(), FrovQt::VeryVerboseLogFile);
  EXPECT_EQ(DialogSettings::previewTimeout(), 999);
  QSettings settings;
  // Saving into the same store must delete the obsolete key set above, not just skip it. The dark
  // theme is off here, and that state leaves no key behind.
  DialogSettings::saveSettings(settings);
  EXPECT_EQ(settings.value("Config/PreviewPosition").toString(), "Right");
  EXPECT_EQ(settings.value("PreviewTimeout").toInt(), 999);
  EXPECT_FALSE(settings.contains("Config/UseFaveInputMode"));
  EXPECT_FALSE(settings.contains("Config/DarkTheme"));
}

TEST_F(SettingsTest, ConfiguredLanguageIsNeverEmpty) {
  // The system language depends on the machine running the test, so the expected value is asked
  // for instead of written down. It may be empty, in which case English is expected below.
  const QString system = LanguageSelectionWidget::systemDefaultAndAvailableLanguageCode();
  // A stored code that has a translation is returned unchanged; "sv" is not offered and becomes
  // "en".
  const struct {
    const char *stored, *expected;
  } cases[] = {{"fr", "fr"}, {"zh_tw", "zh_tw"}, {"sv", "en"}, {"en", "en"}};
  for (const auto &c : cases) {
    QSettings().setValue("Config/LanguageCode", c.stored);
    EXPECT_EQ(LanguageSelectionWidget::configuredTranslator(), c.expected) << c.stored;
  }
  QSettings().remove("Config/LanguageCode");
  EXPECT_EQ(LanguageSelectionWidget::configuredTranslator(), system.isEmpty() ? QString("en") : system);
  EXPECT_EQ(LanguageSelectionWidget::availableLanguages().size(), 15);
  // The map keeps its keys sorted, so the first one is the lowest code in alphabetical order,
  // whatever order the languages were added in.
  EXPECT_EQ(LanguageSelectionWidget::availableLanguages().firstKey(), "cs");
}

}  // namespace
