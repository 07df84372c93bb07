// The language combo box: its items, the system-default item and the selection of a code.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLocale>

#include "frov_qt/widgets/language_selection.h"

namespace {

// Runs the body under a default locale, restoring the previous one after.
template <typename Body>
void underLocale(const char *name, Body body) {
  // A default-constructed QLocale is the current default locale, so this keeps what has to be
  // restored. An ASSERT that fails in the body returns from the lambda only, and the restoring
  // line still runs.
  const QLocale saved;
  QLocale::setDefault(QLocale(name));
  body();
  QLocale::setDefault(saved);
}

TEST(LanguageSelectionWidget, SystemCodesAreMappedToTheTable) {
  // Taiwan and Hong Kong share "zh_tw" and the other codes lose their region. A language the table
  // does not hold gives an empty code.
  const struct {
    const char *locale, *code;
  } cases[] = {{"zh_TW", "zh_tw"}, {"zh_HK", "zh_tw"}, {"zh_CN", "zh"}, {"pt_BR", "pt"},
               {"fr_CA", "fr"},    {"uk_UA", ""},      {"sv_SE", ""}};
  for (const auto &c : cases)
    underLocale(c.locale, [&] {
      EXPECT_EQ(LanguageSelectionWidget::systemDefaultAndAvailableLanguageCode(), c.code) << c.locale;
    });
}

TEST(LanguageSelectionWidget, SystemDefaultItemComesFirstWithAnEmptyCode) {
  underLocale("de_DE", [] {
    LanguageSelectionWidget widget;
    QComboBox *const box = widget.findChild<QComboBox *>("comboBox");
    // The system default item and 15 languages.
    ASSERT_EQ(box->count(), 16);
    EXPECT_EQ(box->itemText(0), "System default (Deutsch)");
    EXPECT_EQ(box->itemData(0).toString(), "");
    EXPECT_EQ(box->itemData(1).toString(), "cs");
    widget.selectLanguage("");
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(widget.selectedLanguageCode(), "");
    widget.selectLanguage("ja");
    EXPECT_EQ(widget.selectedLanguageCode(), "ja");
    // No item has this code, so the selection falls to English and does not stay on Japanese.
    widget.selectLanguage("sv");
    EXPECT_EQ(widget.selectedLanguageCode(), "en");
    EXPECT_EQ(box->currentText(), "English");
  });
}

TEST(LanguageSelectionWidget, WithoutAnAvailableSystemLanguageEmptyMeansEnglish) {
  underLocale("uk_UA", [] {
    LanguageSelectionWidget widget;
    QComboBox *const box = widget.findChild<QComboBox *>("comboBox");
    // The system language has no entry, so the system default item is left out and the 15
    // languages remain.
    ASSERT_EQ(box->count(), 15);
    // Moves the selection away from English first, so that the empty code has something to change.
    widget.selectLanguage("ru");
    widget.selectLanguage("");
    EXPECT_EQ(widget.selectedLanguageCode(), "en");
  });
}

}  // namespace
