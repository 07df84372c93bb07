// The zoom selector: presets by constraint, the shown text and the nearest preset, typed values, buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "frov_qt/processing/input_caches.h"
#include "frov_qt/widgets/preview_widget.h"
#include "frov_qt/widgets/zoom_level_selector.h"
#include "frov_qt/widgets/zoom_level_validator.h"
#include "frov_qt/support/stand_in_host.h"

namespace {

// Tests the zoom selector and its validator through the child widgets a user would touch, found by
// their object names. Factors are plain numbers, 1.0 being actual size, while the combo box shows
// percentages. The line edit text and the selected preset are separate things: the text gives the
// displayed factor, the index the nearest preset. Displaying a factor is silent, whereas typing or
// picking one emits valueChanged. Texts depend on the default locale, so tests that compare
// decimals set it first and restore it at the end.
QStringList items(const ZoomLevelSelector &selector) {
  const QComboBox *const combo = selector.findChild<QComboBox *>("comboBox");
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

// Replaces the text as a user would: the selection makes the first key overwrite the old text, and
// Return commits the entry. Sending real keys matters, because the validator can refuse a single
// character, which setting the text directly would bypass.
void typeAndEnter(ZoomLevelSelector &selector, const QString &text) {
  QLineEdit *const edit = selector.findChild<QComboBox *>("comboBox")->lineEdit();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

// The box is editable, so this is the text of its line edit, which need not equal any preset, such
// as "33.33 %".
QString shownText(const ZoomLevelSelector &selector) { return selector.findChild<QComboBox *>("comboBox")->currentText(); }

TEST(ZoomLevelSelector, PresetsOfEachConstraint) {
  ZoomLevelSelector selector;
  const QStringList all = {"4000 %", "3000 %", "2000 %", "1000 %", "800 %", "400 %", "200 %",
                           "150 %",  "100 %",  "66.7 %", "50 %",   "25 %",  "12.5 %"};
  EXPECT_EQ(items(selector), all);
  EXPECT_EQ(shownText(selector), "0 %");  // nothing displayed yet
  selector.setZoomConstraint(ZoomConstraint::NotBelowActualSize);
  // The first nine entries run from 4000 % down to 100 %, so the lower limit itself stays on
  // offer.
  EXPECT_EQ(items(selector), all.mid(0, 9));
  // The shown 0 % lies below the new limit and is raised to it.
  EXPECT_EQ(shownText(selector), "100 %");
  EXPECT_TRUE(selector.isEnabled());
  // Locking brings back the full list but disables the whole selector, so no preset can be chosen.
  selector.setZoomConstraint(ZoomConstraint::Locked);
  EXPECT_EQ(items(selector), all);
  EXPECT_FALSE(selector.isEnabled());
}

TEST(ZoomLevelSelector, DisplayShowsTheFactorAndSelectsTheNearestPreset) {
  // Whole percentages and those above 100 are shown without decimals, others with two: 1.728 gives
  // 172 and 0.3333 gives 33.33. The preset is the closest by difference: 172.8 is 22.8 from 150
  // and 27.2 from 200, so 150 is selected.
  const struct {
    double zoom;
    const char *text;
    const char *preset;
    bool zoomInEnabled;
  } cases[] = {
      {0.3333, "33.33 %", "25 %", true},
      {0.125, "12.50 %", "12.5 %", true},
      {0.5, "50 %", "50 %", true},
      {1.5, "150 %", "150 %", true},
      {1.728, "172 %", "150 %", true},
      {1.75, "175 %", "200 %", true},  // halfway: the first of the two
      {40.0, "4000 %", "4000 %", false},
  };
  // A default-constructed QLocale copies the current default, which is put back at the end.
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  ZoomLevelSelector selector;
  QSignalSpy changed(&selector, &ZoomLevelSelector::valueChanged);
  QComboBox *const combo = selector.findChild<QComboBox *>("comboBox");
  for (const auto &c : cases) {
    selector.display(c.zoom);
    EXPECT_EQ(combo->currentText(), c.text) << c.zoom;
    // Reads the item at the current index, since currentText() gives the line edit's text instead.
    EXPECT_EQ(combo->itemText(combo->currentIndex()), c.preset) << c.zoom;
    EXPECT_EQ(selector.findChild<QToolButton *>("tbZoomIn")->isEnabled(), c.zoomInEnabled) << c.zoom;
    // No preview widget is attached and the zoom is unconstrained, so nothing stops zooming out,
    // even at 12.5 %.
    EXPECT_TRUE(selector.findChild<QToolButton *>("tbZoomOut")->isEnabled()) << c.zoom;
  }
  EXPECT_EQ(changed.count(), 0);  // displaying never reports a value
  QLocale::setDefault(before);
}

TEST(ZoomLevelSelector, ZoomOutFollowsTheConstraintAndTheWholeImage) {
  frov_qt_test::StandInHost::reset(400, 200, 3, 0, "layer");
  CroppedActiveLayerProxy::clear();
  PreviewWidget preview;
  preview.resize(200, 100);
  preview.setFullImageSize(QSize(400, 200));
  preview.setPreviewFactor(FrovQt::PreviewFactorFullImage, true);
  ZoomLevelSelector selector;
  selector.setPreviewWidget(&preview);
  QToolButton *const out = selector.findChild<QToolButton *>("tbZoomOut");
  selector.display(3.0);
  EXPECT_FALSE(out->isEnabled());  // the whole image is visible, whatever the factor
  // At factor 3 the image is 1200 pixels wide in a 200 pixel preview, so it is no longer wholly
  // visible and zooming out makes sense.
  preview.setZoomLevel(3.0);
  selector.display(3.0);
  EXPECT_TRUE(out->isEnabled());
  selector.setZoomConstraint(ZoomConstraint::NotBelowActualSize);
  // 1.0 is the lowest factor this constraint allows, so the button goes off although the image
  // does not fit; 1.2 leaves room again.
  selector.display(1.0);
  EXPECT_FALSE(out->isEnabled());
  selector.display(1.2);
  EXPECT_TRUE(out->isEnabled());
  frov_qt_test::StandInHost::reset();
  CroppedActiveLayerProxy::clear();
}

TEST(ZoomLevelSelector, TypedValues) {
  // In the constrained case "50" is raised to the limit, and both the text and the signal carry
  // 100 %. A case with emitted 0 has no shown text to compare.
  const struct {
    ZoomConstraint constraint;
    const char *typed;
    const char *shown;
    double emitted;  // 0: nothing emitted
  } cases[] = {
      {ZoomConstraint::Free, "250", "250 %", 2.5},
      {ZoomConstraint::Free, "150%", "150 %", 1.5},
      {ZoomConstraint::Free, "66.7 %", "66.7 %", 0.667},
      {ZoomConstraint::NotBelowActualSize, "50", "100 %", 1.0},
      {ZoomConstraint::Free, "5000", nullptr, 0},  // above 4000: never acceptable
      {ZoomConstraint::Free, "0", nullptr, 0},     // below the bottom
      {ZoomConstraint::Free, "1e3", "13 %", 0.13},  // no exponent: the e is refused as typed
  };
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  for (const auto &c : cases) {
    ZoomLevelSelector selector;
    selector.setZoomConstraint(c.constraint);
    // Starts from 200 %, which differs from each typed value, as an unchanged text would not be
    // reported. The spy is created afterwards and sees the typed entry alone.
    selector.display(2.0);
    QSignalSpy changed(&selector, &ZoomLevelSelector::valueChanged);
    typeAndEnter(selector, c.typed);
    if (!c.emitted) {
      EXPECT_EQ(changed.count(), 0) << c.typed;
      continue;
    }
    EXPECT_EQ(shownText(selector), c.shown) << c.typed;
    ASSERT_EQ(changed.count(), 1) << c.typed;
    EXPECT_DOUBLE_EQ(changed[0][0].toDouble(), c.emitted) << c.typed;
    EXPECT_DOUBLE_EQ(selector.currentZoomValue(), c.emitted) << c.typed;
  }
  QLocale::setDefault(before);
}

TEST(ZoomLevelSelector, UnchangedEditsAndPresetsAndButtons) {
  ZoomLevelSelector selector;
  selector.display(2.0);
  QSignalSpy changed(&selector, &ZoomLevelSelector::valueChanged);
  QComboBox *const combo = selector.findChild<QComboBox *>("comboBox");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(changed.count(), 0);  // the text is the one shown
  // Choosing a preset from code goes the same way as a user's choice and emits its factor, 400 /
  // 100.
  combo->setCurrentIndex(combo->findText("400 %"));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_DOUBLE_EQ(changed[0][0].toDouble(), 4.0);

  QSignalSpy in(&selector, &ZoomLevelSelector::zoomIn), out(&selector, &ZoomLevelSelector::zoomOut),
      reset(&selector, &ZoomLevelSelector::zoomReset);
  // The three buttons each emit a signal of their own; the selector leaves it to the receiver to
  // compute a new factor.
  selector.findChild<QToolButton *>("tbZoomIn")->click();
  selector.findChild<QToolButton *>("tbZoomOut")->click();
  selector.findChild<QToolButton *>("tbZoomReset")->click();
  EXPECT_EQ(in.count(), 1);
  EXPECT_EQ(out.count(), 1);
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(selector.findChild<QToolButton *>("tbZoomIn")->toolTip(), "Zoom in");
  EXPECT_FALSE(selector.findChild<QToolButton *>("tbZoomIn")->icon().isNull());
}

TEST(ZoomLevelSelector, WarningPicture) {
  ZoomLevelSelector selector;
  QLabel *const warning = selector.findChild<QLabel *>("labelWarning");
  // The label holds a picture in both states. Without a warning that picture is transparent, which
  // is why the checks below look at alpha values and not at a null pixmap.
  ASSERT_FALSE(warning->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_EQ(warning->toolTip(), "");
  selector.showWarning(true);
  EXPECT_EQ(warning->toolTip(), "Warning: Preview may be inaccurate (zoom factor has been modified)");
  const QImage shown = warning->pixmap(Qt::ReturnByValue).toImage();
  EXPECT_GT(qAlpha(shown.pixel(shown.width() / 2, shown.height() / 2)), 0);
  selector.showWarning(false);
  EXPECT_EQ(warning->toolTip(), "");
  EXPECT_EQ(qAlpha(warning->pixmap(Qt::ReturnByValue).toImage().pixel(8, 8)), 0);
}

TEST(ZoomLevelSelector, PercentagesBelow100InTheUserLocaleReadBack) {
  // A comma-decimal locale: the shown "33,33 %" is read back as 0.3333, not as 0.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ZoomLevelSelector selector;
  selector.display(0.3333);
  EXPECT_EQ(shownText(selector), "33,33 %");
  EXPECT_DOUBLE_EQ(selector.currentZoomValue(), 0.3333);
  // Setting a constraint reads the current factor again, so a text with a decimal comma must come
  // through unchanged.
  selector.setZoomConstraint(ZoomConstraint::Free);
  EXPECT_EQ(shownText(selector), "33,33 %");
  QSignalSpy changed(&selector, &ZoomLevelSelector::valueChanged);
  // The typed comma is taken as the decimal sign: 12,5 percent is the factor 0.125.
  typeAndEnter(selector, "12,5");
  ASSERT_EQ(changed.count(), 1);
  EXPECT_DOUBLE_EQ(changed[0][0].toDouble(), 0.125);
  QLocale::setDefault(before);
}

TEST(ZoomLevelValidator, TheNumberBeforeThePercentSign) {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  QObject parent;
  ZoomLevelValidator validator(&parent);
  // Three decimals pass, as in 0.125, while a fourth makes 0.1255 invalid. The percent sign is
  // optional, with or without a space before it.
  const struct {
    const char *text;
    QValidator::State state;
  } cases[] = {
      {"150", QValidator::Acceptable},    {"150%", QValidator::Acceptable},   {"150 %", QValidator::Acceptable},
      {"66.7 %", QValidator::Acceptable}, {"4000", QValidator::Acceptable},   {"0.125", QValidator::Acceptable},
      {"0.1255", QValidator::Invalid},    {"abc", QValidator::Invalid},       {"1e3", QValidator::Invalid},
  };
  for (const auto &c : cases) {
    QString text = c.text;
    // validate() takes the text and the cursor position by reference, so both have to be
    // variables, fresh for each case.
    int pos = text.size();
    EXPECT_EQ(validator.validate(text, pos), c.state) << c.text;
    EXPECT_EQ(text, c.text);  // the text itself is left as typed
  }
  for (const char *never : {"5000", "0", "4001 %"}) {
    QString text = never;
    int pos = text.size();
    // Either of the other two states will do, since a value out of range may still count as an
    // unfinished entry.
    EXPECT_NE(validator.validate(text, pos), QValidator::Acceptable) << never;
  }
  QLocale::setDefault(before);
}

}  // namespace
