// The int, float, bool and choice parameters: declarations, widgets, value texts, stored values,
// resets and the delayed announcement of the numeric types.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "frov_qt/filters/filter_parameters_widget.h"
#include "frov_qt/support/dark_theme.h"

namespace {

// Builds filter parameter panels from declaration strings, then drives their sliders, boxes and
// lists as a user or a stored preset would. Each test compares the panel's comma-joined value
// string with the widgets and counts valueChanged signals. Changes to int and float widgets are
// announced after a delay of about 300 ms, so those tests run the event loop and wait, while value
// strings can be recomputed at once with updateValueString(). This helper builds in its
// constructor, before a spy can be attached; tests that watch the build itself create the panel
// directly.
struct Panel {
  explicit Panel(const QString &declaration) { ok = panel.build("F", "h", declaration, {}); }
  template <typename Widget>
  Widget *widget() {
    return panel.findChild<Widget *>();
  }
  FilterParametersWidget panel{nullptr};
  bool ok = false;
};

TEST(IntParameter, Declarations) {
  // Rejected cases are checked for the build result alone, so their remaining columns are fillers.
  // A missing maximum, a fourth argument, a letter and a fraction each make the declaration fail.
  const struct {
    const char *declaration;
    bool ok;
    int min, max, value;
    const char *valueString;
  } cases[] = {
      {"a = int(24,0,256)", true, 0, 256, 24, "24"},
      {"a = int( -3 , -10 , 10 )", true, -10, 10, -3, "-3"},
      // The spin box holds a default outside the range within it.
      {"a = int(300,0,256)", true, 0, 256, 256, "256"},
      {"a = int(1,0)", false, 0, 0, 0, ""},
      {"a = int(1,0,2,3)", false, 0, 0, 0, ""},
      {"a = int(a,0,2)", false, 0, 0, 0, ""},
      {"a = int(1.5,0,2)", false, 0, 0, 0, ""},
  };
  for (const auto &c : cases) {
    Panel p(c.declaration);
    EXPECT_EQ(p.ok, c.ok) << c.declaration;
    if (!c.ok) continue;
    QSlider *const slider = p.widget<QSlider>();
    QSpinBox *const spinBox = p.widget<QSpinBox>();
    ASSERT_TRUE(slider && spinBox);
    EXPECT_EQ(slider->minimum(), c.min);
    EXPECT_EQ(slider->maximum(), c.max);
    EXPECT_EQ(spinBox->minimum(), c.min);
    EXPECT_EQ(spinBox->maximum(), c.max);
    EXPECT_EQ(spinBox->value(), c.value);
    EXPECT_EQ(p.panel.valueString(), c.valueString) << c.declaration;
  }
}

TEST(FloatParameter, Declarations) {
  // The slider has 1000 steps over the range: position = 1000 * (value - min) / (max - min), so
  // -2.5 in -10..10 gives 1000 * 7.5 / 20 = 375. For 0.127 the position is 127, taken before the
  // spin box rounds to two decimals, while the value string shows the rounded 0.13. Large values
  // switch to exponent form, as 1e+06 shows.
  const struct {
    const char *declaration;
    bool ok;
    int position;
    const char *valueString;
  } cases[] = {
      {"a = float(0.5,0,1)", true, 500, "0.5"},
      {"a = float(0.127,0,1)", true, 127, "0.13"},
      {"a = float(1000000,0,2000000)", true, 500, "1e+06"},
      {"a = float(-2.5,-10,10)", true, 375, "-2.5"},
      {"a = float(1,0)", false, 0, ""},
      {"a = float(x,0,1)", false, 0, ""},
  };
  for (const auto &c : cases) {
    Panel p(c.declaration);
    EXPECT_EQ(p.ok, c.ok) << c.declaration;
    if (!c.ok) continue;
    QSlider *const slider = p.widget<QSlider>();
    QDoubleSpinBox *const spinBox = p.widget<QDoubleSpinBox>();
    ASSERT_TRUE(slider && spinBox);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 1000);
    EXPECT_EQ(slider->value(), c.position) << c.declaration;
    EXPECT_EQ(spinBox->decimals(), 2);
    EXPECT_EQ(p.panel.valueString(), c.valueString) << c.declaration;
  }
}

// They would reach the slider's conversion to int.
TEST(FloatParameter, NanOrInfiniteArgumentsAreDeclarationErrors) {
  // Upper, lower and mixed case spellings are covered in different argument places. 1e39 looks
  // finite but exceeds the largest single precision float, about 3.4e38, and so becomes infinite.
  for (const char *declaration : {"a = float(nan,0,1)", "a = float(0.5,-inf,1)", "a = float(0.5,0,INF)",
                                  "a = float(0.5,0,1e39)", "a = float(0.5,NaN,1)"}) {
    FilterParametersWidget panel(nullptr);
    EXPECT_FALSE(panel.build("F", "h", declaration, {})) << declaration;
    // The rejected parameter must not stay behind in the panel as a half-built entry.
    EXPECT_EQ(panel.actualParametersCount(), 0) << declaration;
  }
}

TEST(FloatParameter, AnEmptyRangePutsTheSliderAt0) {
  // With min equal to max, the position formula would divide by zero; position 0 is expected
  // instead, both after the build and after a stored value.
  Panel p("a = float(3,3,3)");
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.widget<QSlider>()->value(), 0);
  EXPECT_EQ(p.panel.valueString(), "3");
  p.panel.setValues({"3"}, false);
  EXPECT_EQ(p.widget<QSlider>()->value(), 0);
  // Any position maps back to the same value here: 3 + 0.7 * 0 = 3.
  p.widget<QSlider>()->setValue(700);
  p.panel.updateValueString(false);
  EXPECT_EQ(p.panel.valueString(), "3");
}

TEST(FloatParameter, SliderPositionsGiveValues) {
  // Converts in both directions: position 250 gives 0.25 * 360 = 90, and the value 36 gives 1000 *
  // 36 / 360 = 100. The spin box moves the slider at once, without waiting for the announcement.
  Panel p("a = float(0,0,360)");
  // The value string follows at the announcement; recomputed here at once.
  p.widget<QSlider>()->setValue(250);
  p.panel.updateValueString(false);
  EXPECT_EQ(p.panel.valueString(), "90");
  p.widget<QSlider>()->setValue(1000);
  p.panel.updateValueString(false);
  EXPECT_EQ(p.panel.valueString(), "360");
  p.widget<QDoubleSpinBox>()->setValue(36);
  EXPECT_EQ(p.widget<QSlider>()->value(), 100);
}

// The value string is read by the interpreter: "." whatever the user's locale.
TEST(FloatParameter, CLocaleUnderAGermanLocale) {
  const QLocale saved;
  // Set before the panel exists, because widgets take the default locale when they are created.
  // The German form 1234,5 would put a decimal comma into a string that already separates its
  // values by commas.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  {
    Panel p("a = float(1234.5,0,2000), b = int(1234,0,5000)");
    EXPECT_EQ(p.panel.valueString(), "1234.5,1234");
    p.panel.setValues({"0.25", "4321"}, false);
    EXPECT_EQ(p.panel.valueString(), "0.25,4321");
    EXPECT_EQ(p.widget<QDoubleSpinBox>()->text(), "0,25");  // the user still sees the locale's form
  }
  // The default locale is shared by the whole process, so later tests would inherit the German
  // one.
  QLocale::setDefault(saved);
}

TEST(NumericParameters, StoredValuesAndResetsAreNotAnnounced) {
  // Text that is no number becomes 0, a number beyond the range is held at its edge (99 gives 10),
  // and a choice index without an item selects nothing, giving -1. A reset returns to the declared
  // default, not to the stored value. Bool is left out because it does announce stored values.
  const struct {
    const char *declaration;
    const char *value;
    const char *afterSet;
    const char *afterReset;
  } cases[] = {
      {"a = int(5,0,10)", "7", "7", "5"},
      {"a = int(5,0,10)", "x", "0", "5"},
      {"a = int(5,0,10)", "99", "10", "5"},
      {"a = float(0.5,0,1)", "0.75", "0.75", "0.5"},
      {"a = float(0.5,0,1)", "x", "0", "0.5"},
      {"a = choice(1,x,y,z)", "2", "2", "1"},
      {"a = choice(1,x,y,z)", "7", "-1", "1"},
  };
  for (const auto &c : cases) {
    Panel p(c.declaration);
    QSignalSpy spy(&p.panel, &FilterParametersWidget::valueChanged);
    p.panel.setValues({c.value}, false);
    EXPECT_EQ(p.panel.valueString(), c.afterSet) << c.declaration << " " << c.value;
    p.panel.reset(false);
    EXPECT_EQ(p.panel.valueString(), c.afterReset) << c.declaration;
    QTest::qWait(20);
    EXPECT_EQ(spy.count(), 0) << c.declaration;
  }
}

// Values given before the widgets exist reach the widgets.
TEST(NumericParameters, ValuesBeforeWidgets) {
  FilterParametersWidget panel(nullptr);
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  // The spy is attached before the build so that signals sent during it would be counted. The four
  // stored values replace the defaults 5, 0.5, 0 and 0.
  panel.build("F", "h", "a = int(5,0,10), b = float(0.5,0,1), c = bool(0), d = choice(x,y)", {"8", "0.25", "1", "1"});
  // Longer than the announcement delay, so a timer started by the build would have fired by now.
  QTest::qWait(400);
  EXPECT_EQ(spy.count(), 0);  // a build announces nothing
  EXPECT_EQ(panel.valueString(), "8,0.25,1,1");
  EXPECT_EQ(panel.findChild<QSlider *>()->value(), 8);
  EXPECT_TRUE(panel.findChild<QCheckBox *>()->isChecked());
  EXPECT_EQ(panel.findChild<QComboBox *>()->currentIndex(), 1);
}

TEST(NumericParameters, TenQuickStepsAnnounceOnce) {
  // Both rows end at 50: the int slider counts values, 10 * 5, while the float slider counts
  // thousandths of the range, 10 * 50 = 500 of 1000.
  const struct {
    const char *declaration;
    int step;  // slider positions per step: ten steps end at the value 50
  } cases[] = {{"a = int(0,0,100)", 5}, {"a = float(0,0,100)", 50}};
  for (const auto &c : cases) {
    const char *const declaration = c.declaration;
    Panel p(declaration);
    QSignalSpy spy(&p.panel, &FilterParametersWidget::valueChanged);
    QSlider *const slider = p.widget<QSlider>();
    for (int step = 1; step <= 10; ++step) {
      // Held down, the slider behaves as in a drag; the release follows once, after the last step.
      slider->setSliderDown(true);
      slider->setSliderPosition(step * c.step);
    }
    slider->setSliderDown(false);
    // No event loop has run since the first step, so a signal counted here would have been sent
    // directly instead of by the timer.
    EXPECT_EQ(spy.count(), 0) << declaration;
    EXPECT_TRUE(spy.wait(2000)) << declaration;
    // wait() returns at the first signal; the extra time would expose a second one.
    QTest::qWait(400);
    EXPECT_EQ(spy.count(), 1) << declaration;
    EXPECT_EQ(p.panel.valueString(), "50") << declaration;
  }
}

// Each step starts the wait again: ten steps over about 300 ms announce once, the whole delay
// after the last step, never from the first one.
TEST(NumericParameters, StepsWithinTheDelayAnnounceOnceTheDelayAfterTheLast) {
  // Unlike the single drag above, every step here presses and releases, and the event loop runs
  // between steps, so a timer that was not restarted could fire.
  const struct {
    const char *declaration;
    int step;
  } cases[] = {{"a = int(0,0,100)", 5}, {"a = float(0,0,100)", 50}};
  for (const auto &c : cases) {
    Panel p(c.declaration);
    QSignalSpy spy(&p.panel, &FilterParametersWidget::valueChanged);
    QSlider *const slider = p.widget<QSlider>();
    QElapsedTimer sinceLast;
    for (int step = 1; step <= 10; ++step) {
      // Started before the step that starts the wait again: on a loaded machine time passes
      // between the two, which the measure must not leave out.
      sinceLast.start();
      slider->setSliderDown(true);
      slider->setSliderPosition(step * c.step);
      slider->setSliderDown(false);
      // Nine pauses of 30 ms make at least 270 ms. A delay counted from the first step would end
      // about 30 ms after the last one, far below the 285 ms demanded, which is 300 less 5 %.
      if (step < 10) QTest::qWait(30);
    }
    EXPECT_EQ(spy.count(), 0) << c.declaration;
    // Waits for a new signal, so one that had already come during the steps would not satisfy it.
    ASSERT_TRUE(spy.wait(3000)) << c.declaration;
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(sinceLast.elapsed(), 285) << c.declaration;
    QTest::qWait(400);
    EXPECT_EQ(spy.count(), 1) << c.declaration;
    EXPECT_EQ(p.panel.valueString(), "50") << c.declaration;
  }
}

TEST(NumericParameters, TheSpinBoxAnnouncesAfterTheDelayToo) {
  Panel p("a = _int(0,0,100), b = int(0,0,100)");
  QSignalSpy spy(&p.panel, &FilterParametersWidget::valueChanged);
  // The indexes rely on the boxes being found in declaration order.
  const QList<QSpinBox *> boxes = p.panel.findChildren<QSpinBox *>();
  boxes[0]->setValue(3);  // declared with "_": never announced
  QTest::qWait(400);
  EXPECT_EQ(spy.count(), 0);
  boxes[1]->setValue(4);
  EXPECT_TRUE(spy.wait(2000));
  // The silent parameter still takes part in the value string; its 3 travels with the announcement
  // of the second one.
  EXPECT_EQ(p.panel.valueString(), "3,4");
}

TEST(BoolParameter, Declarations) {
  // The words are case-sensitive: true ticks the box, True does not. Surrounding spaces are
  // ignored, an empty argument means off, and 10 counts as on.
  const struct {
    const char *declaration;
    const char *valueString;
  } cases[] = {
      {"a = bool(0)", "0"},      {"a = bool()", "0"},        {"a = bool(false)", "0"},
      {"a = bool(1)", "1"},      {"a = bool(true)", "1"},    {"a = bool(True)", "0"},
      {"a = bool( 1 )", "1"},    {"a = bool(10)", "1"},
  };
  for (const auto &c : cases) {
    Panel p(c.declaration);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.panel.valueString(), c.valueString) << c.declaration;
    EXPECT_EQ(p.widget<QCheckBox>()->isChecked(), *c.valueString == '1') << c.declaration;
    EXPECT_EQ(p.widget<QCheckBox>()->text(), "a");
  }
}

TEST(BoolParameter, AStoredValueIsAnnouncedLikeAClick) {
  Panel p("a = bool(0)");
  QSignalSpy spy(&p.panel, &FilterParametersWidget::valueChanged);
  // Passing false does not silence a bool, unlike the int, float and choice cases above. The count
  // is checked with no wait in between, so the signal comes directly from the change.
  p.panel.setValues({"1"}, false);
  EXPECT_TRUE(p.widget<QCheckBox>()->isChecked());
  EXPECT_EQ(spy.count(), 1);
  // Stored values follow a narrower rule than declarations, where the word true is accepted.
  p.panel.setValues({"true"}, false);  // only "1" is true
  EXPECT_EQ(p.panel.valueString(), "0");
}

TEST(ChoiceParameter, Declarations) {
  // A leading number is the index of the default, not an item: in the third case 1 picks z, the
  // second of two. An index with no item, such as 5 of two, leaves nothing selected and still
  // counts as a valid declaration. Quotes are stripped and entities decoded, but the split at
  // commas comes regardless of quotes.
  const struct {
    const char *declaration;
    QStringList items;
    int index;
    const char *valueString;
  } cases[] = {
      {"a = choice(\"None\",\"Low\",\"High\")", {"None", "Low", "High"}, 0, "0"},
      {"a = choice(2,\"None\",\"Low\",\"High\")", {"None", "Low", "High"}, 2, "2"},
      {"a = choice( 1 , x &amp; y , z )", {"x & y", "z"}, 1, "1"},
      {"a = choice(5,x,y)", {"x", "y"}, -1, "-1"},
      {"a = choice(3)", {}, -1, "-1"},
      // No item can hold a comma, even between quotes.
      {"a = choice(\"a,b\",c)", {"a", "b", "c"}, 0, "0"},
  };
  for (const auto &c : cases) {
    Panel p(c.declaration);
    EXPECT_TRUE(p.ok);
    QComboBox *const box = p.widget<QComboBox>();
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, c.items) << c.declaration;
    EXPECT_EQ(box->currentIndex(), c.index) << c.declaration;
    EXPECT_EQ(p.panel.valueString(), c.valueString) << c.declaration;
  }
}

TEST(NumericParameters, DarkThemeColours) {
  for (const bool dark : {false, true}) {
    FilterParametersWidget panel(nullptr);
    {
      // The theme object lives for the build alone. The palettes are read after it is gone, so the
      // widgets must have taken their colours while being built and keep them.
      const DarkTheme theme(dark);
      panel.build("F", "h", "a = int(1,0,9), b = float(0.5,0,1), c = bool(1)", {});
    }
    for (QSlider *slider : panel.findChildren<QSlider *>()) {
      // Comparing the match with the flag tests both directions: the dark colour has to be present
      // under the dark theme and absent under the light one. The loop covers the int and the float
      // slider.
      EXPECT_EQ(slider->palette().color(QPalette::Inactive, QPalette::Button) == QColor(100, 100, 100), dark);
      EXPECT_EQ(slider->palette().color(QPalette::Disabled, QPalette::Highlight) == QColor(130, 130, 130), dark);
    }
    const QPalette box = panel.findChild<QCheckBox *>()->palette();
    EXPECT_EQ(box.color(QPalette::Active, QPalette::Text) == QColor(255, 255, 255), dark);
    EXPECT_EQ(box.color(QPalette::Disabled, QPalette::Base) == QColor(83, 83, 83), dark);
  }
}

}  // namespace
