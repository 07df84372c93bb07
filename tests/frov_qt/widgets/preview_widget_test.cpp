// The preview widget: visible rectangle, zoom and pan, update requests, painting, keypoints and the error image.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "frov_qt/processing/input_caches.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/widgets/override_cursor.h"
#include "frov_qt/widgets/preview_widget.h"
#include "frov_qt/support/stand_in_host.h"

using frov_qt_test::StandInHost;
using lumo_library::Lumo;

namespace {

// One layer of w x h in the stand-in editor, read as the editor crops it, and a widget showing it whole.
class PreviewFixture : public testing::Test {
 protected:
  void setUpPreview(int layerWidth, int layerHeight, int widgetWidth, int widgetHeight, unsigned int spectrum = 3,
                    float value = 100) {
    StandInHost::reset(layerWidth, layerHeight, spectrum, value, "layer");
    StandInHost::cropsReads = true;
    CroppedActiveLayerProxy::clear();
    preview.resize(widgetWidth, widgetHeight);
    preview.setFullImageSize(QSize(layerWidth, layerHeight));
    preview.setPreviewFactor(FrovQt::PreviewFactorFullImage, true);
  }
  void TearDown() override {
    StandInHost::reset();
    CroppedActiveLayerProxy::clear();
  }

  PreviewWidget::PreviewRect visible() const {
    PreviewWidget::PreviewRect r;
    preview.normalizedVisibleRect(r.x, r.y, r.w, r.h);
    return r;
  }
  // The image area's corners, through the keypoints at 0 % and 100 %.
  QRect imageArea() const {
    const QPoint topLeft = preview.keypointToPointInWidget(KeypointList::Keypoint(0, 0, Qt::red, false, false, 0, false));
    const QPoint bottomRight =
        preview.keypointToPointInWidget(KeypointList::Keypoint(100, 100, Qt::red, false, false, 0, false));
    return QRect(topLeft, bottomRight);
  }
  void expectInvariants(const std::string &where) const {
    const PreviewWidget::PreviewRect r = visible();
    EXPECT_GE(r.w, 0) << where;
    EXPECT_LE(r.w, 1) << where;
    EXPECT_GE(r.h, 0) << where;
    EXPECT_LE(r.h, 1) << where;
    EXPECT_GE(r.x, 0) << where;
    EXPECT_LE(r.x, 1 - r.w) << where;
    EXPECT_GE(r.y, 0) << where;
    EXPECT_LE(r.y, 1 - r.h) << where;
  }

  PreviewWidget preview;
};

// A mouse release anywhere ends a resize the widget saw while shown, which asks for a preview.
void endAnyResize() {
  QWidget elsewhere;
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&elsewhere, &release);
}

QRgb pixelAt(const QImage &picture, int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; }

void sendMouse(QWidget &widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               unsigned long timestamp) {
  QMouseEvent event(type, QPointF(pos), button, buttons, Qt::NoModifier);
  event.setTimestamp(timestamp);
  QApplication::sendEvent(&widget, &event);
}

void sendWheel(QWidget &widget, QPoint pos, QPoint angle) {
  QWheelEvent event(QPointF(pos), QPointF(widget.mapToGlobal(pos)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &event);
}

TEST_F(PreviewFixture, FitFactorOfTheFullSize) {
  const struct {
    QSize source;
    double fit;
  } cases[] = {
      {QSize(400, 200), 0.5},  // the width limits
      {QSize(100, 400), 0.25},  // the height limits
      {QSize(50, 25), 4.0},
      // No real size yet, or a side without pixels: nothing to fit, the factor stays 1.
      {QSize(-1, -1), 1.0},
      {QSize(0, 0), 1.0},
      {QSize(0, 50), 1.0},
      {QSize(80, -3), 1.0},
  };
  StandInHost::reset();
  preview.resize(200, 100);
  for (const auto &c : cases) {
    preview.setFullImageSize(c.source);
    QSignalSpy zoomed(&preview, &PreviewWidget::zoomChanged);
    preview.zoomFullImage();
    EXPECT_DOUBLE_EQ(preview.currentZoomFactor(), c.fit) << c.source.width() << "x" << c.source.height();
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_DOUBLE_EQ(zoomed[0][0].toDouble(), c.fit);
    EXPECT_TRUE(preview.isAtFullZoom());
    expectInvariants("fit");
  }
}

TEST_F(PreviewFixture, AFreshWidgetWithoutFullSizeFitsAtOne) {
  PreviewWidget fresh;
  fresh.resize(300, 200);
  fresh.setPreviewFactor(FrovQt::PreviewFactorFullImage, true);
  EXPECT_DOUBLE_EQ(fresh.currentZoomFactor(), 1.0);
  fresh.zoomFullImage();
  EXPECT_DOUBLE_EQ(fresh.currentZoomFactor(), 1.0);
  EXPECT_DOUBLE_EQ(fresh.defaultZoomFactor(), 1.0);
}

TEST_F(PreviewFixture, ZoomStepsCapsAndRefusals) {
  using Step = std::function<void(PreviewWidget &)>;
  const struct {
    const char *name;
    ZoomConstraint constraint;
    double start;  // 0: the fit factor 0.5, whole image visible
    Step step;
    double zoom;
    int signals;  // zoomChanged emitted
  } cases[] = {
      {"in from fit", ZoomConstraint::Free, 0, [](PreviewWidget &p) { p.zoomIn(); }, 0.6, 1},
      {"out at fit does nothing", ZoomConstraint::Free, 0, [](PreviewWidget &p) { p.zoomOut(); }, 0.5, 0},
      {"smaller level at fit is refused", ZoomConstraint::Free, 0, [](PreviewWidget &p) { p.setZoomLevel(0.25); },
       0.5, 1},
      {"level above the cap is refused", ZoomConstraint::Free, 2.0, [](PreviewWidget &p) { p.setZoomLevel(50); }, 2.0,
       1},
      {"in from 35 stops at 40", ZoomConstraint::Free, 35.0, [](PreviewWidget &p) { p.zoomIn(); }, 40.0, 1},
      {"in at 40 does nothing", ZoomConstraint::Free, 40.0, [](PreviewWidget &p) { p.zoomIn(); }, 40.0, 0},
      {"out from 2", ZoomConstraint::Free, 2.0, [](PreviewWidget &p) { p.zoomOut(); }, 2.0 / 1.2, 1},
      {"locked refuses in", ZoomConstraint::Locked, 2.0, [](PreviewWidget &p) { p.zoomIn(); }, 2.0, 0},
      {"locked refuses out", ZoomConstraint::Locked, 2.0, [](PreviewWidget &p) { p.zoomOut(); }, 2.0, 0},
      {"not below actual size raises 0.5", ZoomConstraint::NotBelowActualSize, 2.0,
       [](PreviewWidget &p) { p.setZoomLevel(0.5); }, 1.0, 1},
      {"not below actual size stops out at 1", ZoomConstraint::NotBelowActualSize, 1.1,
       [](PreviewWidget &p) { p.zoomOut(); }, 1.0, 1},
      {"not below actual size at 1 does nothing", ZoomConstraint::NotBelowActualSize, 1.0,
       [](PreviewWidget &p) { p.zoomOut(); }, 1.0, 0},
      {"wheel 480 up: four steps", ZoomConstraint::Free, 1.0,
       [](PreviewWidget &p) { sendWheel(p, QPoint(100, 50), QPoint(0, 480)); }, 1.0 * 1.2 * 1.2 * 1.2 * 1.2, 1},
      {"wheel 480 up from 30 is capped", ZoomConstraint::Free, 30.0,
       [](PreviewWidget &p) { sendWheel(p, QPoint(100, 50), QPoint(0, 480)); }, 40.0, 1},
      {"wheel 60 up: no step", ZoomConstraint::Free, 1.0,
       [](PreviewWidget &p) { sendWheel(p, QPoint(100, 50), QPoint(0, 60)); }, 1.0, 0},
      // Too small to zoom out, yet the factor is reported again and the debounce restarts.
      {"wheel 60 down keeps the factor", ZoomConstraint::Free, 2.0,
       [](PreviewWidget &p) { sendWheel(p, QPoint(100, 50), QPoint(0, -60)); }, 2.0, 1},
      {"horizontal wheel keeps the factor", ZoomConstraint::Free, 2.0,
       [](PreviewWidget &p) { sendWheel(p, QPoint(100, 50), QPoint(120, 0)); }, 2.0, 1},
  };
  for (const auto &c : cases) {
    setUpPreview(400, 200, 200, 100);
    ASSERT_DOUBLE_EQ(preview.currentZoomFactor(), 0.5);
    if (c.start) preview.setZoomLevel(c.start);
    ASSERT_DOUBLE_EQ(preview.currentZoomFactor(), c.start ? c.start : 0.5) << c.name;
    preview.setZoomConstraint(c.constraint);
    QSignalSpy zoomed(&preview, &PreviewWidget::zoomChanged);
    c.step(preview);
    EXPECT_NEAR(preview.currentZoomFactor(), c.zoom, 1e-12) << c.name;
    ASSERT_EQ(zoomed.count(), c.signals) << c.name;
    if (c.signals) EXPECT_DOUBLE_EQ(zoomed.last()[0].toDouble(), preview.currentZoomFactor()) << c.name;
    expectInvariants(c.name);
  }
}

TEST_F(PreviewFixture, VisibleRectangleKeepsItsInvariants) {
  // Zooms, pans past every border and resizes, one after the other on the same shown widget.
  using Step = std::function<void(PreviewWidget &)>;
  const struct {
    const char *name;
    Step step;
    QSize source;  // the full size in force after the step
  } steps[] = {
      {"zoom 3", [](PreviewWidget &p) { p.setZoomLevel(3.0); }, QSize(400, 200)},
      {"pan far right", [](PreviewWidget &p) { p.onMouseTranslationInImage(QPoint(100000, 0)); }, QSize(400, 200)},
      {"pan far down", [](PreviewWidget &p) { p.onMouseTranslationInImage(QPoint(0, 100000)); }, QSize(400, 200)},
      {"zoom in at the corner", [](PreviewWidget &p) { p.zoomIn(QPoint(199, 99), 3); }, QSize(400, 200)},
      {"widen", [](PreviewWidget &p) { p.resize(1000, 100); }, QSize(400, 200)},
      {"zoom out by many steps", [](PreviewWidget &p) { p.zoomOut(QPoint(0, 0), 30); }, QSize(400, 200)},
      {"zoom 40", [](PreviewWidget &p) { p.setZoomLevel(40.0); }, QSize(400, 200)},
      {"pan far up left", [](PreviewWidget &p) { p.onMouseTranslationInImage(QPoint(-100000, -100000)); },
       QSize(400, 200)},
      {"narrow", [](PreviewWidget &p) { p.resize(50, 30); }, QSize(400, 200)},
      {"new full size", [](PreviewWidget &p) { p.setFullImageSize(QSize(30, 3000)); }, QSize(30, 3000)},
      {"level 7.5", [](PreviewWidget &p) { p.setZoomLevel(7.5); }, QSize(30, 3000)},
      {"pan", [](PreviewWidget &p) { p.onMouseTranslationInImage(QPoint(17, -23)); }, QSize(30, 3000)},
      {"centre", [](PreviewWidget &p) { p.centerVisibleRect(); }, QSize(30, 3000)},
  };
  setUpPreview(400, 200, 200, 100);
  preview.show();
  for (const auto &s : steps) {
    s.step(preview);
    expectInvariants(s.name);
    const PreviewWidget::PreviewRect r = visible();
    if (preview.isAtFullZoom()) continue;
    // The visible part is what the widget holds at this zoom.
    const double zoom = preview.currentZoomFactor();
    EXPECT_NEAR(r.w, std::min(preview.width() / (s.source.width() * zoom), 1.0), 1e-12) << s.name;
    EXPECT_NEAR(r.h, std::min(preview.height() / (s.source.height() * zoom), 1.0), 1e-12) << s.name;
  }
}

TEST_F(PreviewFixture, ZoomAboutAPointKeepsTheImagePointUnderIt) {
  setUpPreview(1000, 1000, 200, 200);
  preview.setZoomLevel(2.0);
  preview.onMouseTranslationInImage(QPoint(600, 600));  // away from every border
  const struct {
    QPoint point;
    int steps;
  } cases[] = {{QPoint(50, 150), 1}, {QPoint(10, 10), 2}, {QPoint(199, 0), 1}};
  for (const auto &c : cases) {
    const PreviewWidget::PreviewRect before = visible();
    const double zoomBefore = preview.currentZoomFactor();
    preview.zoomIn(c.point, c.steps);
    const PreviewWidget::PreviewRect after = visible();
    const double zoomAfter = preview.currentZoomFactor();
    EXPECT_NEAR(before.x * 1000 + c.point.x() / zoomBefore, after.x * 1000 + c.point.x() / zoomAfter, 1e-9);
    EXPECT_NEAR(before.y * 1000 + c.point.y() / zoomBefore, after.y * 1000 + c.point.y() / zoomAfter, 1e-9);
  }
  // At the border the rectangle is clamped instead.
  preview.onMouseTranslationInImage(QPoint(-100000, -100000));
  preview.zoomOut(QPoint(0, 0), 1);
  EXPECT_EQ(visible().x, 0.0);
  EXPECT_EQ(visible().y, 0.0);
}

TEST_F(PreviewFixture, PanStopsAtTheBordersAndAZeroShiftIsSilent) {
  setUpPreview(400, 200, 200, 100);
  preview.setZoomLevel(2.0);
  QSignalSpy changing(&preview, &PreviewWidget::previewVisibleRectIsChanging);
  preview.onMouseTranslationInImage(QPoint(0, 0));
  EXPECT_EQ(changing.count(), 0);
  preview.onMouseTranslationInImage(QPoint(100000, 100000));
  EXPECT_EQ(changing.count(), 1);
  EXPECT_DOUBLE_EQ(visible().x, 1 - visible().w);
  EXPECT_DOUBLE_EQ(visible().y, 1 - visible().h);
  preview.onMouseTranslationInImage(QPoint(-40, 0));  // 20 image pixels at zoom 2
  EXPECT_NEAR(visible().x, 1 - visible().w - 20.0 / 400, 1e-12);
}

TEST_F(PreviewFixture, ZoomChangesAskForOnePreviewAfterTheDebounce) {
  setUpPreview(400, 200, 200, 100);
  QSignalSpy requested(&preview, &PreviewWidget::previewUpdateRequested);
  QSignalSpy changing(&preview, &PreviewWidget::previewVisibleRectIsChanging);
  preview.zoomIn();
  preview.zoomIn();
  EXPECT_EQ(requested.count(), 0);
  EXPECT_GE(changing.count(), 2);
  ASSERT_TRUE(requested.wait(3000));
  QTest::qWait(100);
  EXPECT_EQ(requested.count(), 1);
  // A press that starts a pan stops a pending request.
  preview.zoomIn();
  preview.abortUpdateTimer();
  QTest::qWait(600);
  EXPECT_EQ(requested.count(), 1);
}

TEST_F(PreviewFixture, ImageAreaAlignsThePartlyHiddenFirstPixel) {
  // Zoom 2 with the visible part starting 10.5 image pixels from the left: the area starts at -(int)(0.5 * 2).
  setUpPreview(64, 64, 100, 100);
  preview.setZoomLevel(2.0);
  preview.onMouseTranslationInImage(QPoint(-1000, -1000));
  preview.onMouseTranslationInImage(QPoint(21, 0));
  ASSERT_DOUBLE_EQ(visible().x * 64, 10.5);
  preview.setPreviewImage(Lumo<float>(1, 1, 1, 3, 0));
  EXPECT_EQ(imageArea().left(), -1);
  EXPECT_EQ(imageArea().top(), 0);
  double xFactor, yFactor;
  preview.getPositionStringCorrection(xFactor, yFactor);
  EXPECT_DOUBLE_EQ(xFactor, 100);
  EXPECT_DOUBLE_EQ(yFactor, 100);
}

TEST_F(PreviewFixture, PaintsTheOriginalThePreviewAndTheOverlay) {
  setUpPreview(50, 25, 100, 100, 3, 200);  // fit 2: an area of 100 x 50 from row 25
  preview.show();
  QImage shown = preview.grab().toImage();
  EXPECT_EQ(pixelAt(shown, 50, 50), qRgb(200, 200, 200) & 0xFFFFFF);
  EXPECT_EQ(pixelAt(shown, 0, 25), qRgb(200, 200, 200) & 0xFFFFFF);

  Lumo<float> blue(50, 25, 1, 3, 0);
  blue.get_shared_channels(2, 2).fill(255);
  preview.setPreviewImage(blue);
  shown = preview.grab().toImage();
  EXPECT_EQ(pixelAt(shown, 50, 50), qRgb(0, 0, 255) & 0xFFFFFF);
  EXPECT_EQ(pixelAt(shown, 99, 74), qRgb(0, 0, 255) & 0xFFFFFF);

  // A preview of another size is fitted with its aspect ratio, small ones enlarged.
  Lumo<float> square(10, 10, 1, 3, 0);
  square.get_shared_channels(1, 1).fill(255);
  preview.setPreviewImage(square);
  shown = preview.grab().toImage();
  EXPECT_EQ(pixelAt(shown, 0, 0), qRgb(0, 255, 0) & 0xFFFFFF);
  EXPECT_EQ(pixelAt(shown, 99, 99), qRgb(0, 255, 0) & 0xFFFFFF);

  // The overlay dims the original.
  preview.setOverlayMessage("Waiting");
  shown = preview.grab().toImage();
  const QColor dimmed(shown.pixel(5, 30));
  EXPECT_NEAR(dimmed.red(), (200 * 105 + 40 * 150) / 255, 2);

  // A pan shows the original until the next preview.
  preview.clearOverlayMessage();
  preview.displayOriginalImage();
  shown = preview.grab().toImage();
  EXPECT_EQ(pixelAt(shown, 50, 50), qRgb(200, 200, 200) & 0xFFFFFF);
}

TEST_F(PreviewFixture, TransparentPixelsShowTheCheckerboard) {
  setUpPreview(50, 50, 100, 100, 4, 0);  // RGBA, all transparent
  preview.show();
  const QImage shown = preview.grab().toImage();
  const QColor a(shown.pixel(2, 2)), b(shown.pixel(10, 2));
  EXPECT_NE(a, b);
  for (const QColor &c : {a, b}) {
    EXPECT_EQ(c.red(), c.green());
    EXPECT_GT(c.red(), 50);
  }
}

TEST_F(PreviewFixture, ErrorImageFallsBackToGreenTextOnDarkGrey) {
  setUpPreview(50, 50, 160, 120);
  const QByteArray library = FrovStdLib::Array;
  FrovStdLib::Array.clear();  // without gui_error_preview the widget paints the message itself
  preview.show();
  preview.setPreviewErrorMessage("Unknown command \"x\" \\");
  const QImage shown = preview.grab().toImage();
  EXPECT_EQ(pixelAt(shown, 0, 0), qRgb(40, 40, 40) & 0xFFFFFF);
  EXPECT_EQ(pixelAt(shown, 159, 119), qRgb(40, 40, 40) & 0xFFFFFF);
  bool hasGreen = false;
  for (int y = 0; y < shown.height() && !hasGreen; ++y)
    for (int x = 0; x < shown.width() && !hasGreen; ++x) {
      const QColor c(shown.pixel(x, y));
      hasGreen = c.green() > 120 && c.red() < 100 && c.blue() < 100;
    }
  EXPECT_TRUE(hasGreen);

  // A library whose gui_error_preview makes a picture: it is stretched over the widget.
  FrovStdLib::Array = "gui_error_preview :\n  skip \"$1\" rm 2,2,1,3,128\n";
  preview.setPreviewErrorMessage("boom");
  const QImage made = preview.grab().toImage();
  EXPECT_EQ(pixelAt(made, 0, 0), qRgb(128, 128, 128) & 0xFFFFFF);
  EXPECT_EQ(pixelAt(made, 159, 119), qRgb(128, 128, 128) & 0xFFFFFF);
  FrovStdLib::Array = library;
}

TEST_F(PreviewFixture, KeypointsUnderTheMouseAndTheirReach) {
  setUpPreview(300, 400, 300, 400);  // zoom 1: an area of 300 x 400, diagonal 500
  preview.setPreviewImage(Lumo<float>(300, 400, 1, 3, 0));
  KeypointList points;
  points.add(KeypointList::Keypoint(QColor(255, 0, 0), true, false, 10, false));  // removed
  points.add(KeypointList::Keypoint(50, 50, QColor(0, 255, 0), false, false, -5, false));  // radius 25
  points.add(KeypointList::Keypoint(50, 50, QColor(0, 0, 255), false, false, 40, false));  // under the first
  preview.setKeypoints(points);
  EXPECT_TRUE(preview.hasMouseTracking());
  const QPoint centre = preview.keypointToPointInWidget(points[1]);
  EXPECT_EQ(centre, QPoint(150, 200));
  const struct {
    QPoint at;
    int index;
  } cases[] = {
      {centre, 1},                      // the first drawn on top is the one picked; the removed one never
      {centre + QPoint(27, 0), 1},      // radius 25 reaches r + 2
      {centre + QPoint(28, 0), 2},      // then the wider one behind it
      {centre + QPoint(0, 42), 2},
      {centre + QPoint(0, 43), -1},
  };
  for (const auto &c : cases) EXPECT_EQ(preview.keypointUnderMouse(c.at), c.index) << c.at.x() << "," << c.at.y();
  // Drawn: the first visible keypoint on top.
  preview.show();
  const QImage shown = preview.grab().toImage();
  EXPECT_EQ(pixelAt(shown, 150, 200), qRgb(0, 255, 0) & 0xFFFFFF);
  EXPECT_EQ(pixelAt(shown, 150, 200 + 35), qRgb(0, 0, 255) & 0xFFFFFF);
}

TEST_F(PreviewFixture, DragsReportMovesBurstsAndTheEndWithinTheClamp) {
  setUpPreview(200, 100, 200, 100);
  preview.setPreviewImage(Lumo<float>(200, 100, 1, 3, 0));
  KeypointList points;
  points.add(KeypointList::Keypoint(25, 50, QColor(255, 0, 0, 100), false, true, 5, false));
  preview.setKeypoints(points);
  QSignalSpy moved(&preview, &PreviewWidget::keypointPositionsChanged);
  const QPoint start = preview.keypointToPointInWidget(points[0]);
  sendMouse(preview, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, 1000);
  const struct {
    QPoint to;
    unsigned long time;
    unsigned int flags;
  } moves[] = {
      {start + QPoint(1, 0), 1010, 0},                            // within 15 ms of the press
      {start + QPoint(2, 0), 1030, PreviewWidget::PointDragBurst},  // after a pause
      {start + QPoint(3, 0), 1040, 0},
      {start + QPoint(4, 0), 1056, PreviewWidget::PointDragBurst},
  };
  for (const auto &m : moves) sendMouse(preview, QEvent::MouseMove, m.to, Qt::NoButton, Qt::LeftButton, m.time);
  ASSERT_EQ(moved.count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(moved[i][0].toUInt(), moves[i].flags) << i;
    EXPECT_EQ(moved[i][1].toULongLong(), moves[i].time) << i;
  }
  // Far past the image: the position stops at -200 % and 300 %.
  sendMouse(preview, QEvent::MouseMove, QPoint(100000, -100000), Qt::NoButton, Qt::LeftButton, 2000);
  EXPECT_FLOAT_EQ(preview.keypoints()[0].x, 300.0f);
  EXPECT_FLOAT_EQ(preview.keypoints()[0].y, -200.0f);
  sendMouse(preview, QEvent::MouseButtonRelease, QPoint(-100000, 100000), Qt::LeftButton, Qt::NoButton, 2100);
  EXPECT_FLOAT_EQ(preview.keypoints()[0].x, -200.0f);
  EXPECT_FLOAT_EQ(preview.keypoints()[0].y, 300.0f);
  EXPECT_EQ(moved.last()[0].toUInt(), (unsigned int)PreviewWidget::PointDragEnded);
  // The drag is over: moves no longer move the keypoint.
  const int count = moved.count();
  sendMouse(preview, QEvent::MouseMove, start, Qt::NoButton, Qt::LeftButton, 2200);
  EXPECT_EQ(moved.count(), count);
}

// A list of another length (another filter's) ends the drag: the next moves and the release leave
// it alone and report nothing. The same points given back mid-drag keep the drag.
TEST_F(PreviewFixture, AnotherListOfKeypointsEndsADragTheSamePointsGivenBackKeepIt) {
  setUpPreview(200, 100, 200, 100);
  preview.setPreviewImage(Lumo<float>(200, 100, 1, 3, 0));
  KeypointList three;
  for (const float x : {10.f, 50.f, 90.f}) three.add(KeypointList::Keypoint(x, 50, Qt::red, false, false, 5, false));
  KeypointList one;
  one.add(KeypointList::Keypoint(20, 20, Qt::green, false, false, 5, false));
  QSignalSpy moved(&preview, &PreviewWidget::keypointPositionsChanged);
  const QPoint last = preview.keypointToPointInWidget(three[2]);
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    preview.enableRightClick();
    preview.setKeypoints(three);
    moved.clear();
    sendMouse(preview, QEvent::MouseButtonPress, last, button, button, 1000);
    preview.setKeypoints(one);
    sendMouse(preview, QEvent::MouseMove, last + QPoint(5, 5), Qt::NoButton, button, 1100);
    sendMouse(preview, QEvent::MouseButtonRelease, last + QPoint(6, 6), button, Qt::NoButton, 1200);
    EXPECT_EQ(moved.count(), 0) << button;
    ASSERT_EQ(preview.keypoints().size(), 1) << button;
    EXPECT_FLOAT_EQ(preview.keypoints()[0].x, 20.0f) << button;
    EXPECT_FLOAT_EQ(preview.keypoints()[0].y, 20.0f) << button;
  }
  preview.setKeypoints(three);
  moved.clear();
  sendMouse(preview, QEvent::MouseButtonPress, last, Qt::LeftButton, Qt::LeftButton, 2000);
  preview.setKeypoints(three);
  sendMouse(preview, QEvent::MouseButtonRelease, last + QPoint(-20, 0), Qt::LeftButton, Qt::NoButton, 2100);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toUInt(), (unsigned int)PreviewWidget::PointDragEnded);
  EXPECT_LT(preview.keypoints()[2].x, 90.0f);
}

TEST_F(PreviewFixture, PositionsOnADegenerateImageAreaMapToZero) {
  // A widget one pixel wide holds an image area of 1 x 1: no extent to divide by.
  setUpPreview(100, 100, 1, 100);
  preview.setPreviewImage(Lumo<float>(1, 1, 1, 3, 0));
  for (const QPoint &p : {QPoint(0, 0), QPoint(5, 7)}) {
    const QPointF position = preview.pointInWidgetToKeypointPosition(p);
    EXPECT_EQ(position, QPointF(0, 0)) << p.x() << "," << p.y();
  }
  // No active layer: an empty image area.
  StandInHost::reset();
  CroppedActiveLayerProxy::clear();
  PreviewWidget empty;
  empty.resize(100, 100);
  empty.setFullImageSize(QSize(100, 100));
  empty.setPreviewImage(Lumo<float>());
  EXPECT_EQ(empty.pointInWidgetToKeypointPosition(QPoint(30, 70)), QPointF(0, 0));
}

TEST_F(PreviewFixture, RightButtonShowsTheOriginalWhileHeld) {
  setUpPreview(100, 100, 100, 100, 3, 200);
  preview.show();
  endAnyResize();
  Lumo<float> black(100, 100, 1, 3, 0);
  preview.setPreviewImage(black);
  QSignalSpy requested(&preview, &PreviewWidget::previewUpdateRequested);
  // Off: the press is ignored and the preview stays.
  sendMouse(preview, QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton, 1);
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 50, 50), 0u);
  sendMouse(preview, QEvent::MouseButtonRelease, QPoint(50, 50), Qt::RightButton, Qt::NoButton, 2);

  preview.enableRightClick();
  sendMouse(preview, QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton, 3);
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 50, 50), qRgb(200, 200, 200) & 0xFFFFFF);
  sendMouse(preview, QEvent::MouseButtonRelease, QPoint(50, 50), Qt::RightButton, Qt::NoButton, 4);
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 50, 50), 0u);
  EXPECT_EQ(requested.count(), 0);  // the last preview came back without a new computation

  // The preview check box off: the original shows; on again, the saved preview.
  preview.onPreviewToggled(false);
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 50, 50), qRgb(200, 200, 200) & 0xFFFFFF);
  preview.onPreviewToggled(true);
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 50, 50), 0u);
  EXPECT_EQ(requested.count(), 0);
  preview.invalidateSavedPreview();
  preview.onPreviewToggled(true);
  EXPECT_EQ(requested.count(), 1);
}

TEST_F(PreviewFixture, APanByDraggingFollowsThePointerAndAsksOnceAtTheRelease) {
  setUpPreview(400, 400, 100, 100);
  preview.setZoomLevel(1.0);
  preview.onMouseTranslationInImage(QPoint(-100000, -100000));
  preview.setPreviewImage(Lumo<float>(100, 100, 1, 3, 0));
  QSignalSpy requested(&preview, &PreviewWidget::previewUpdateRequested);
  sendMouse(preview, QEvent::MouseButtonPress, QPoint(60, 60), Qt::LeftButton, Qt::LeftButton, 1);
  sendMouse(preview, QEvent::MouseMove, QPoint(50, 40), Qt::NoButton, Qt::LeftButton, 2);
  EXPECT_DOUBLE_EQ(visible().x * 400, 10);
  EXPECT_DOUBLE_EQ(visible().y * 400, 20);
  EXPECT_EQ(requested.count(), 0);
  sendMouse(preview, QEvent::MouseButtonRelease, QPoint(45, 40), Qt::LeftButton, Qt::NoButton, 3);
  EXPECT_DOUBLE_EQ(visible().x * 400, 15);
  EXPECT_EQ(requested.count(), 1);
}

TEST_F(PreviewFixture, DefaultZoomOfTheFilterPreviewFactor) {
  const struct {
    float factor;
    double zoom;  // after setPreviewFactor with reset
    bool full;
  } cases[] = {
      {FrovQt::PreviewFactorFullImage, 0.5, true},
      {FrovQt::PreviewFactorAny, 0.5, true},
      {FrovQt::PreviewFactorActualSize, 1.0, false},
      {2.0f, 1.0, false},  // twice the fit factor
      {0.5f, 1.0, false},
  };
  for (const auto &c : cases) {
    setUpPreview(400, 200, 200, 100);
    QSignalSpy zoomed(&preview, &PreviewWidget::zoomChanged);
    preview.setPreviewFactor(c.factor, true);
    EXPECT_DOUBLE_EQ(preview.currentZoomFactor(), c.zoom) << c.factor;
    EXPECT_EQ(preview.isAtFullZoom(), c.full) << c.factor;
    EXPECT_EQ(zoomed.count(), 1);
    EXPECT_TRUE(preview.isAtDefaultZoom()) << c.factor;
    if (!c.full) {
      // Reset centres the visible rectangle.
      EXPECT_DOUBLE_EQ(visible().x, (1 - visible().w) / 2) << c.factor;
    }
    preview.setZoomLevel(4.0);
    EXPECT_EQ(preview.isAtDefaultZoom(), c.factor == FrovQt::PreviewFactorAny ||
                                             c.factor == FrovQt::PreviewFactorActualSize) << c.factor;
  }
}

}  // namespace

namespace {

TEST_F(PreviewFixture, ADragResizeShowsTheOriginalAndAsksOnceAtTheRelease) {
  setUpPreview(400, 400, 200, 200);
  preview.show();
  endAnyResize();
  preview.setPreviewImage(Lumo<float>(200, 200, 1, 3, 0));
  QSignalSpy requested(&preview, &PreviewWidget::previewUpdateRequested);
  QSignalSpy zoomed(&preview, &PreviewWidget::zoomChanged);
  preview.resize(300, 250);
  preview.resize(320, 260);
  EXPECT_EQ(requested.count(), 0);
  // The whole image stays visible at the new fit factor.
  ASSERT_GE(zoomed.count(), 1);
  EXPECT_DOUBLE_EQ(zoomed.last()[0].toDouble(), 260.0 / 400);
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 160, 130), qRgb(100, 100, 100) & 0xFFFFFF);  // the original
  endAnyResize();
  EXPECT_EQ(requested.count(), 1);
  endAnyResize();
  EXPECT_EQ(requested.count(), 1);
}

// Lets the layout and what it posted run: the layout's own resize can come at the end of a wait.
void settle() {
  QTest::qWait(30);
  QApplication::processEvents();
}

TEST(PreviewWidgetLayout, AResizeByTheWindowsOwnLayoutAsksOnceWithoutARelease) {
  // A keyboard selection adds a panel beside the preview: the window keeps its size, no mouse
  // button is down, and the preview must not wait for a release that never comes.
  StandInHost::reset(400, 300, 3, 100, "layer");
  QWidget window;
  QHBoxLayout layout(&window);
  PreviewWidget &preview = *new PreviewWidget(&window);
  QWidget &panel = *new QWidget(&window);
  panel.setMinimumWidth(120);
  panel.hide();
  layout.addWidget(&preview);
  layout.addWidget(&panel);
  preview.setFullImageSize(QSize(400, 300));
  window.resize(500, 300);
  window.show();
  endAnyResize();
  settle();
  QSignalSpy requested(&preview, &PreviewWidget::previewUpdateRequested);
  panel.show();
  settle();
  EXPECT_EQ(requested.count(), 1);
  panel.hide();
  settle();
  EXPECT_EQ(requested.count(), 2);
  // A resize of the window itself still waits for the release that ends the drag.
  window.resize(600, 320);
  settle();
  EXPECT_EQ(requested.count(), 2);
  endAnyResize();
  EXPECT_EQ(requested.count(), 3);
  StandInHost::reset();
}

TEST_F(PreviewFixture, AKeypointOutsideTheVisiblePartSitsAtItsBorderAndCanBeDragged) {
  setUpPreview(400, 400, 100, 100);
  preview.setZoomLevel(1.0);
  preview.onMouseTranslationInImage(QPoint(-100000, -100000));  // the top-left quarter
  preview.setPreviewImage(Lumo<float>(101, 101, 1, 3, 0));
  KeypointList points;
  points.add(KeypointList::Keypoint(150, 10, QColor(0, 200, 0), false, false, 6, false));  // past the right edge
  preview.setKeypoints(points);
  const QPoint mark = preview.keypointToVisiblePointInWidget(points[0]);
  EXPECT_EQ(mark.x(), 100);  // clamped to the widget's right edge
  EXPECT_EQ(preview.keypointUnderMouse(mark + QPoint(-3, 0)), 0);
  preview.show();
  endAnyResize();
  preview.setPreviewImage(Lumo<float>(101, 101, 1, 3, 0));
  const QColor fill(preview.grab().toImage().pixel(mark.x() - 3, mark.y()));
  EXPECT_EQ(fill.rgb(), QColor(0, 200, 0).darker(150).rgb());  // a darker fill outside the visible part
  QSignalSpy moved(&preview, &PreviewWidget::keypointPositionsChanged);
  sendMouse(preview, QEvent::MouseButtonPress, mark + QPoint(-3, 0), Qt::LeftButton, Qt::LeftButton, 10);
  sendMouse(preview, QEvent::MouseButtonRelease, QPoint(50, 50), Qt::LeftButton, Qt::NoButton, 20);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_NEAR(preview.keypoints()[0].x, 50.0f, 1.0f);
  EXPECT_NEAR(preview.keypoints()[0].y, 50.0f, 1.0f);
}

TEST_F(PreviewFixture, HoveringAKeypointShowsAPointingHand) {
  setUpPreview(200, 200, 200, 200);
  preview.setPreviewImage(Lumo<float>(200, 200, 1, 3, 0));
  KeypointList points;
  points.add(KeypointList::Keypoint(50, 50, QColor(0, 0, 255), false, false, 8, false));
  preview.setKeypoints(points);
  sendMouse(preview, QEvent::MouseMove, QPoint(100, 104), Qt::NoButton, Qt::NoButton, 1);
  EXPECT_TRUE(OverrideCursor::currentCursorIsPointingHand());
  sendMouse(preview, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton, 2);
  EXPECT_FALSE(OverrideCursor::currentCursorIsPointingHand());
  // Leaving the widget from a keypoint, or a filter without keypoints, takes the hand away.
  sendMouse(preview, QEvent::MouseMove, QPoint(100, 104), Qt::NoButton, Qt::NoButton, 3);
  ASSERT_TRUE(OverrideCursor::currentCursorIsPointingHand());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&preview, &leave);
  EXPECT_FALSE(OverrideCursor::currentCursorIsPointingHand());
  sendMouse(preview, QEvent::MouseMove, QPoint(100, 104), Qt::NoButton, Qt::NoButton, 4);
  ASSERT_TRUE(OverrideCursor::currentCursorIsPointingHand());
  preview.setKeypoints(KeypointList());
  EXPECT_FALSE(OverrideCursor::currentCursorIsPointingHand());
  EXPECT_FALSE(preview.hasMouseTracking());
  // A click on the whole image, away from the keypoint, is no pan in progress once released.
  preview.setKeypoints(points);
  sendMouse(preview, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton, 5);
  sendMouse(preview, QEvent::MouseButtonRelease, QPoint(20, 20), Qt::LeftButton, Qt::NoButton, 6);
  sendMouse(preview, QEvent::MouseMove, QPoint(100, 104), Qt::NoButton, Qt::NoButton, 7);
  EXPECT_TRUE(OverrideCursor::currentCursorIsPointingHand());
  OverrideCursor::setPointingHand(false);
}

}  // namespace

namespace {

TEST_F(PreviewFixture, TheOriginalFollowsTheLayerAndTheVisibleRectangle) {
  setUpPreview(100, 100, 100, 100, 3, 40);
  preview.show();
  preview.displayOriginalImage();
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 10, 10), qRgb(40, 40, 40) & 0xFFFFFF);
  // The editor's layer changed (after an apply): the window says so, and the original is read again.
  StandInHost::layers[0].fill(90);
  preview.updateFullImageSizeIfDifferent(QSize(100, 100));
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 10, 10), qRgb(90, 90, 90) & 0xFFFFFF);
  // Another visible part of a layer whose right half is brighter.
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x)
      for (int c = 0; c < 3; ++c) StandInHost::layers[0](x, y, 0, c) = 250;
  preview.updateFullImageSizeIfDifferent(QSize(100, 100));
  preview.setZoomLevel(4.0);
  preview.onMouseTranslationInImage(QPoint(-100000, 0));
  preview.displayOriginalImage();
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 50, 50), qRgb(90, 90, 90) & 0xFFFFFF);
  preview.onMouseTranslationInImage(QPoint(100000, 0));
  EXPECT_EQ(pixelAt(preview.grab().toImage(), 50, 50), qRgb(250, 250, 250) & 0xFFFFFF);
}

}  // namespace

namespace {

TEST_F(PreviewFixture, AWidgetWithoutAreaKeepsAValidRectangle) {
  // Laid out at 0 x 0 before it is shown: the fit factor is 0, and nothing may divide 0 by 0.
  setUpPreview(400, 200, 0, 0);
  EXPECT_DOUBLE_EQ(preview.currentZoomFactor(), 0.0);
  preview.setFullImageSize(QSize(400, 200));
  expectInvariants("new full size");
  preview.onMouseTranslationInImage(QPoint(30, 30));
  expectInvariants("pan");
  preview.setPreviewImage(Lumo<float>(4, 2, 1, 3, 0));
  expectInvariants("preview");
  preview.resize(200, 100);
  preview.show();
  EXPECT_DOUBLE_EQ(preview.currentZoomFactor(), 0.5);
  EXPECT_TRUE(preview.isAtFullZoom());
}

}  // namespace
