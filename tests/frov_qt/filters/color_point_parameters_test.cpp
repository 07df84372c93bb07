// The colour and point parameters and the keypoints they exchange with the preview.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QImage>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "frov_qt/filters/filter_parameters_widget.h"
#include "frov_qt/filters/keypoint_list.h"
#include "frov_qt/widgets/dialog_settings.h"

namespace {

TEST(ColorParameter, Declarations) {
  const struct {
    const char *declaration;
    bool ok;
    const char *valueString;
  } cases[] = {
      {"c = color(255,255,255)", true, "255,255,255"},
      {"c = color(255,255,255,128)", true, "255,255,255,128"},
      {"c = color(128)", true, "128,128,128"},
      {"c = color(10,20)", true, "10,20,0"},
      {"c = color(1,2,3,4,5)", true, "1,2,3"},
      {"c = color(1,2,3,4,x)", true, "1,2,3"},  // a fifth part is not read
      {"c = color()", false, ""},
      {"c = color(1,x,3)", false, ""},
      {"c = color(1.5)", false, ""},
  };
  // A single component is repeated as a grey, 128 giving 128,128,128, and a missing third one is
  // 0. With more than four parts the alpha is dropped too, so the value has three components
  // again. A refused declaration leaves the value string empty.
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    EXPECT_EQ(panel.build("F", "h", c.declaration, {}), c.ok) << c.declaration;
    EXPECT_EQ(panel.valueString(), c.valueString) << c.declaration;
  }
}

// Out of range, a component would make the whole colour black; the point parameter clamps too.
TEST(ColorParameter, ComponentsOutsideTheRangeAreClamped) {
  const struct {
    const char *declaration;
    const char *value;  // null: the declared colour
    const char *valueString;
  } cases[] = {
      {"c = color(300,-5,128,999)", nullptr, "255,0,128,255"},
      {"c = color(-1)", nullptr, "0,0,0"},
      {"c = color(1,2,3,4)", "-10,256,1000,-1", "0,255,255,0"},
      {"c = color(1,2,3)", "99999999999,7,8", "0,7,8"},  // not an int at all: 0
  };
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    ASSERT_TRUE(panel.build("F", "h", c.declaration, {})) << c.declaration;
    // The components form one string, since the list holds one entry for each parameter and not
    // for each component.
    if (c.value) panel.setValues({c.value}, false);
    EXPECT_EQ(panel.valueString(), c.valueString) << c.declaration;
  }
}

TEST(ColorParameter, StoredValues) {
  const struct {
    const char *declaration;
    const char *value;
    const char *valueString;
  } cases[] = {
      {"c = color(1,2,3,4)", "10,20,30", "10,20,30,255"},
      {"c = color(1,2,3,4)", "10,20,30,40", "10,20,30,40"},
      {"c = color(1,2,3)", "10,20,30,40", "10,20,30"},
      {"c = color(1,2,3)", "10,x", "10,0,0"},
  };
  // The declaration decides whether there is an alpha: with four parts a stored value without one
  // gets 255, with three a stored fourth part is dropped. An unreadable stored component becomes
  // 0, whereas in a declaration it makes the build fail.
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    panel.build("F", "h", c.declaration, {});
    panel.setValues({c.value}, false);
    EXPECT_EQ(panel.valueString(), c.valueString) << c.declaration << " " << c.value;
  }
}

// The swatch is filled with the colour inside a black outline, and follows the value.
TEST(ColorParameter, SwatchShowsTheColour) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "c = color(10,200,30)", {});
  QPushButton *const button = panel.findChild<QPushButton *>();
  // The icon is drawn into a fresh image at each call, so the swatch must be fetched again after
  // every change of value; an earlier image keeps the old colour.
  const auto swatch = [&] { return button->icon().pixmap(button->iconSize()).toImage(); };
  QImage image = swatch();
  // With a width of 2 the "centre" column, 2 / 2 = 1, would be the last one and so part of the
  // outline.
  ASSERT_GT(image.width(), 2);
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(10, 200, 30));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0, 0, 0));
  panel.setValues({"250,0,5"}, false);
  image = swatch();
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(250, 0, 5));
  // The reset goes back to the declared colour, and the swatch has to follow it as it follows a
  // stored value.
  panel.reset(false);
  image = swatch();
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(10, 200, 30));
}

TEST(ColorParameter, DialogPicksOrCancels) {
  for (const bool alpha : {false, true}) {
    FilterParametersWidget panel(nullptr);
    panel.build("F", "h", alpha ? "c = color(1,2,3,4)" : "c = color(1,2,3)", {});
    panel.show();
    QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
    QPushButton *const button = panel.findChild<QPushButton *>();
    ASSERT_FALSE(button->icon().isNull());
    const auto answer = [&](bool accept) {
      // The answer is queued before the click, because the click opens a modal dialog and returns
      // only when that is closed. The dialog's own event loop then runs this closure; queued after
      // the click, it would come too late.
      QTimer::singleShot(0, [&, accept] {
        QColorDialog *const dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select color");
        EXPECT_EQ(dialog->testOption(QColorDialog::ShowAlphaChannel), alpha);
        EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
        // The dialog opens on the current value. In the second round this also shows that the
        // cancelled choice of the first left nothing behind.
        EXPECT_EQ(dialog->currentColor(), alpha ? QColor(1, 2, 3, 4) : QColor(1, 2, 3));
        // An alpha of 40 is chosen in both variants, but only the declaration with four parts may
        // keep it: "10,20,30,40" against "10,20,30".
        dialog->setCurrentColor(QColor(10, 20, 30, 40));
        if (accept)
          dialog->accept();
        else
          dialog->reject();
      });
      button->click();
    };
    // The cancel comes first, while the value is still the declared one; the accepted choice then
    // has to bring the count from 0 to exactly 1.
    answer(false);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(panel.valueString(), alpha ? "1,2,3,4" : "1,2,3");
    answer(true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(panel.valueString(), alpha ? "10,20,30,40" : "10,20,30");
    panel.reset(false);
    EXPECT_EQ(panel.valueString(), alpha ? "1,2,3,4" : "1,2,3");
  }
}

// One declaration and what the panel and its keypoint must show for it. When ok is false the other
// fields are only fillers, since the loop goes on to the next case before reading them.
struct PointCase {
  const char *declaration;
  bool ok;
  const char *valueString;
  // Set by the third argument: 1 is removable and placed, -1 is removable but starts removed, 0 is
  // neither, and 2 is refused.
  bool removable;
  bool burst;
  QColor color;
  // A percentage is held as a negative number, "5%" giving -5. Fractions are cut towards zero, so
  // -3.7 gives -3.
  float radius;
  // Set by a minus sign before the opacity, whose amount is then used without it: -128 gives an
  // alpha of 128. "-0" counts too, so the sign has to survive although the number is zero.
  bool keepOpacity;
  // Not the same as a value of "nan,nan": point(30) has that value, yet its keypoint has a
  // position because the point is not removable.
  bool keypointIsNaN;
  // False when the tenth argument is 0; such a point still has a value and a keypoint.
  bool row;  // a row in the panel
};

TEST(PointParameter, Declarations) {
  const QColor white(255, 255, 255);
  const PointCase cases[] = {
      {"p = point(50,50)", true, "50,50", false, false, white, 6, false, false, true},
      {"p = point(50,50,0,1)", true, "50,50", false, true, white, 6, false, false, true},
      {"p = point(5,90,-1,1,0,0,0,0,5)", true, "nan,nan", true, true, QColor(0, 0, 0, 0), 5, false, true, true},
      {"p = point(50,50,0,0,200,200,200,0,10,0)", true, "50,50", false, false, QColor(200, 200, 200, 0), 10, false,
       false, false},
      {"p = point(1,2,0,0,10,20,30,-0,5%)", true, "1,2", false, false, QColor(10, 20, 30, 0), -5, true, false, true},
      {"p = point(1,2,0,0,10,20,30,-128)", true, "1,2", false, false, QColor(10, 20, 30, 128), 6, true, false, true},
      {"p = point(1,2,0,0,10,20)", true, "1,2", false, false, QColor(10, 20, 0), 6, false, false, true},
      {"p = point(1,2,0,0,300,-20,999,1000)", true, "1,2", false, false, QColor(255, 0, 255, 255), 6, false, false,
       true},
      {"p = point(1,2,0,0,1,1,1,255,-3.7)", true, "1,2", false, false, QColor(1, 1, 1), -3, false, false, true},
      {"p = point(1,2,0,0,1,1,1,255,nan)", false, "", false, false, white, 0, false, false, false},
      // Not placed: one coordinate only, or nan without a removable argument, starts removed.
      {"p = point(30)", true, "nan,nan", false, false, white, 6, false, false, true},
      {"p = point(NaN,40)", true, "nan,nan", false, false, white, 6, false, false, true},
      {"p = point(nan,nan,1)", true, "nan,nan", true, false, white, 6, false, true, true},
      {"p = point(nan,40,1)", true, "50,40", true, false, white, 6, false, false, true},
      {"p = point(nan,40,0)", true, "50,40", false, false, white, 6, false, false, true},
      {"p = point(12.5,7.25,1)", true, "12.5,7.25", true, false, white, 6, false, false, true},
      {"p = point()", false, "", false, false, white, 0, false, false, false},
      {"p = point(x,1)", false, "", false, false, white, 0, false, false, false},
      {"p = point(1,2,2)", false, "", false, false, white, 0, false, false, false},
      {"p = point(1,2,0,b)", false, "", false, false, white, 0, false, false, false},
      {"p = point(1,2,0,0,r)", false, "", false, false, white, 0, false, false, false},
      {"p = point(1,2,0,0,1,1,1,255,big)", false, "", false, false, white, 0, false, false, false},
  };
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    ASSERT_EQ(panel.build("F", "h", c.declaration, {}), c.ok) << c.declaration;
    // A refused declaration has no keypoint, so the checks below would have nothing to read.
    if (!c.ok) continue;
    EXPECT_EQ(panel.valueString(), c.valueString) << c.declaration;
    const KeypointList list = panel.keypoints();
    ASSERT_EQ(list.size(), 1) << c.declaration;
    const KeypointList::Keypoint &keypoint = list.front();
    EXPECT_EQ(keypoint.removable, c.removable) << c.declaration;
    EXPECT_EQ(keypoint.burst, c.burst) << c.declaration;
    EXPECT_EQ(keypoint.color, c.color) << c.declaration;
    EXPECT_EQ(keypoint.radius, c.radius) << c.declaration;
    EXPECT_EQ(keypoint.keepOpacityWhileDragged, c.keepOpacity) << c.declaration;
    EXPECT_EQ(keypoint.isNaN(), c.keypointIsNaN) << c.declaration;
    EXPECT_EQ(panel.findChild<QDoubleSpinBox *>() != nullptr, c.row) << c.declaration;
    // The tool button is the remove button, so it needs both a row to stand in and a removable
    // point.
    EXPECT_EQ(panel.findChild<QToolButton *>() != nullptr, c.row && c.removable) << c.declaration;
  }
}

// A radius beyond int would reach an undefined conversion.
TEST(PointParameter, RadiiAreClampedTo10000) {
  const struct {
    const char *radius;
    float expected;
  } cases[] = {{"1e30", 10000}, {"-1e30", -10000}, {"-1e30%", 10000}, {"1e30%", -10000}, {"inf", 10000},
               {"10000.9", 10000}, {"9999.9", 9999}};
  // A percentage turns the sign round, so "1e30%" ends at the lower limit and "-1e30%" at the
  // upper one. Within the limits the fraction is cut, not rounded: 9999.9 gives 9999. Infinity is
  // clamped, while the nan of the test above is refused.
  for (const auto &c : cases) {
    FilterParametersWidget panel(nullptr);
    ASSERT_TRUE(panel.build("F", "h", QString("p = point(1,2,0,0,1,1,1,255,%1)").arg(c.radius), {})) << c.radius;
    EXPECT_EQ(panel.keypoints().front().radius, c.expected) << c.radius;
  }
}

TEST(PointParameter, UnplacedPointsWithoutARemoveButtonShowDisabledBoxes) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "p = point(30)", {});
  for (QDoubleSpinBox *box : panel.findChildren<QDoubleSpinBox *>()) EXPECT_FALSE(box->isEnabled());
  // The missing second coordinate is 50, and the keypoint shows the point there even though its
  // value reads "nan,nan".
  EXPECT_EQ(panel.keypoints().position(0), QPointF(30, 50));
}

// The colour table, then the 64-bit random sequence; the same again after a rebuild.
TEST(PointParameter, DefaultColorsRestartOnEveryBuild) {
  QString declaration;
  // All three %1 take the same number, so this makes p0 at (0,0) up to p8 at (8,8), none with a
  // colour of its own.
  for (int i = 0; i < 9; ++i) declaration += QString("p%1 = point(%1,%1), ").arg(i);
  declaration += "q = point(1,1,0,0,9,9,9), r = point(2,2)";
  const QColor expected[] = {QColor(255, 255, 255), QColor(255, 0, 0),    QColor(0, 255, 0),  QColor(64, 64, 255),
                             QColor(0, 255, 255),   QColor(255, 0, 255),  QColor(255, 255, 0), QColor(4, 220, 0),
                             QColor(31, 170, 101),  QColor(9, 9, 9)};
  FilterParametersWidget panel(nullptr);
  // The same panel is built twice: a sequence that went on from the first build would give other
  // colours in the second round.
  for (int build = 0; build < 2; ++build) {
    panel.build("F", "h", declaration, {});
    const KeypointList list = panel.keypoints();
    ASSERT_EQ(list.size(), 11);
    // Points 0 to 8 take their colours from the sequence; the tenth is q, which must keep the
    // 9,9,9 it declares.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list.color(i), expected[i]) << "point " << i;
    EXPECT_NE(list.color(10), QColor(255, 255, 255));  // the colourless point after a coloured one goes on
  }
}

TEST(PointParameter, StoredValues) {
  const struct {
    const char *declaration;
    const char *value;
    const char *valueString;
  } cases[] = {
      {"p = point(10,20,1)", "nan,nan", "nan,nan"},
      {"p = point(10,20,0)", "nan,nan", "10,20"},
      {"p = point(10,20,-1)", "30,nan", "30,20"},
      {"p = point(10,20,-1)", "30,40", "30,40"},
      {"p = point(10,20,1)", "NAN,40", "10,40"},
      {"p = point(10,20,1)", "30", "10,20"},
      {"p = point(10,20,1)", "1,2,3", "10,20"},
      {"p = point(10,20,1)", "a,b", "10,20"},
      {"p = point(10,20)", "12.3456789,1e-7", "12.3457,1e-07"},
  };
  for (const auto &c : cases) {
    for (const bool widgets : {true, false}) {
      // A hidden point has no widgets and works on its fields.
      const QString declaration = widgets ? c.declaration : QString(c.declaration).replace(")", ",0,0,1,1,1,1,6,0)");
      FilterParametersWidget panel(nullptr);
      panel.build("F", "h", declaration, {});
      QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
      panel.setValues({c.value}, false);
      // "nan,nan" removes a removable point and is ignored by another. A single nan keeps that
      // coordinate, so "30,nan" gives 30,20. Too few, too many or unreadable numbers change
      // nothing. The text has six significant digits, 12.3456789 giving 12.3457, with no rounding
      // to the two decimals of the boxes.
      EXPECT_EQ(panel.valueString(), c.valueString) << declaration.toStdString() << " " << c.value;
      EXPECT_EQ(spy.count(), 0);
    }
  }
}

TEST(PointParameter, RemoveButtonTogglesAndAnnounces) {
  DialogSettings::loadSettings();  // the add and remove icons
  // Without loaded settings both icons would be null and have the same cache key, and the icon
  // checks below would tell nothing.
  ASSERT_FALSE(DialogSettings::AddIcon.isNull());
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "p = point(5,90,-1,1,0,0,0,0,5)", {});
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  QToolButton *const button = panel.findChild<QToolButton *>();
  ASSERT_NE(button, nullptr);
  // Checked stands for removed, which is how the -1 in the declaration makes the point start; the
  // button then offers to add it.
  EXPECT_TRUE(button->isChecked());
  // QIcon has no comparison operator, but copies of an icon share its cache key.
  EXPECT_EQ(button->icon().cacheKey(), DialogSettings::AddIcon.cacheKey());
  for (QDoubleSpinBox *box : panel.findChildren<QDoubleSpinBox *>()) EXPECT_FALSE(box->isEnabled());
  button->click();
  EXPECT_EQ(button->icon().cacheKey(), DialogSettings::RemoveIcon.cacheKey());
  EXPECT_EQ(spy.count(), 1);
  // The declared position is kept while the point is removed, so adding it again brings it back to
  // 5,90.
  EXPECT_EQ(panel.valueString(), "5,90");
  EXPECT_EQ(panel.keypoints().position(0), QPointF(5, 90));
  for (QDoubleSpinBox *box : panel.findChildren<QDoubleSpinBox *>()) EXPECT_TRUE(box->isEnabled());
  // The reset brings the removed state back through the button, announced like a click.
  panel.reset(false);
  EXPECT_TRUE(button->isChecked());
  EXPECT_EQ(panel.valueString(), "nan,nan");
  EXPECT_EQ(spy.count(), 2);
}

TEST(PointParameter, SpinBoxesAnnounceAtOnceAndHoldTheirRange) {
  FilterParametersWidget panel(nullptr);
  panel.build("F", "h", "p = point(10,20)", {});
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  const QList<QDoubleSpinBox *> boxes = panel.findChildren<QDoubleSpinBox *>();
  // The boxes are used by index below: the first holds x and the second y.
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0]->minimum(), -200);
  EXPECT_EQ(boxes[0]->maximum(), 300);
  // The box rounds to two decimals, so 33.333 is read back as 33.33. A value set from code is
  // announced too, without waiting for the focus to leave.
  boxes[0]->setValue(33.333);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(panel.valueString(), "33.33,20");
  // 1000 is beyond the maximum and is held at 300.
  boxes[1]->setValue(1000);
  EXPECT_EQ(panel.valueString(), "33.33,300");
}

TEST(PointParameter, KeypointsFromThePreview) {
  FilterParametersWidget panel(nullptr);
  // A hidden point without widgets keeps the preview's precision; a shown one ends with two decimals.
  panel.build("F", "h", "a = point(1,1,0,0,1,1,1,1,6,0), b = point(2,2), c = point(3,3,1)", {});
  KeypointList list;
  // The first two keypoints are alike, so any difference between a and b in the result comes from
  // the widgets: 12.3457 for the hidden point and 12.35 for the shown one.
  list.add(KeypointList::Keypoint(12.345678f, 50, Qt::red, false, false, 6, false));
  list.add(KeypointList::Keypoint(12.345678f, 50, Qt::red, false, false, 6, false));
  list.add(KeypointList::Keypoint(Qt::red, true, false, 6, false));  // removed: the point stays
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  // Keypoints are matched to points by their order in the declaration. The third one has no
  // position, so c stays at 3,3 even though it is removable.
  panel.setKeypoints(list, false);
  EXPECT_EQ(panel.valueString(), "12.3457,50,12.35,50,3,3");
  EXPECT_EQ(spy.count(), 0);
  // A shorter list moves the first points only.
  KeypointList one;
  one.add(KeypointList::Keypoint(7, 8, Qt::red, false, false, 6, false));
  // With true the change is announced, once for the whole list; the call above passed false and
  // left the count at 0.
  panel.setKeypoints(one, true);
  EXPECT_EQ(panel.valueString(), "7,8,12.35,50,3,3");
  EXPECT_EQ(spy.count(), 1);
}

TEST(KeypointList, RemovedKeypointsAndAccess) {
  KeypointList list;
  EXPECT_TRUE(list.isEmpty());
  list.add(KeypointList::Keypoint(QPointF(1.5, 2.5), Qt::blue, true, false, -3, false));
  // This constructor takes no position, and the keypoint starts with nan in both coordinates.
  list.add(KeypointList::Keypoint(Qt::green, false, true, 4, true));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.position(0), QPointF(1.5, 2.5));
  EXPECT_TRUE(list.isRemovable(0));
  EXPECT_FALSE(list[0].isNaN());
  EXPECT_TRUE(list[1].isNaN());
  // A nan is not equal even to itself, so the coordinates need isnan and not a comparison.
  EXPECT_TRUE(std::isnan(list[1].x) && std::isnan(list[1].y));
  // The index operator gives access to the stored keypoint itself, so the change is seen by the
  // next read.
  list[0].setNaN();
  EXPECT_TRUE(list[0].isNaN());
  KeypointList copy = list;
  copy.pop_front();
  EXPECT_EQ(copy.size(), 1);
  EXPECT_EQ(list.size(), 2);  // a value: the copy is its own
  list.clear();
  EXPECT_TRUE(list.isEmpty());
}

}  // namespace
