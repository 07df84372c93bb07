// The preview's painting, keypoints and their drags, the right-click original and the error image.
#include "frov_qt/widgets/preview_widget.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "frov/core/interpreter.h"
#include "frov_qt/processing/image_conversion.h"
#include "frov_qt/processing/logger.h"
#include "frov_qt/processing/preview_threads.h"
#include "frov_qt/processing/updater.h"
#include "frov_qt/widgets/error_preview_command.h"
#include "frov_qt/widgets/override_cursor.h"
#include "lumo/lumo.h"

using lumo_library::Lumo;
using lumo_library::LumoList;

namespace {

// Paints the original or the preview, chosen by _showOriginal, and handles the mouse on top of it.
// Both paths settle _imageArea first, since the keypoints, stored in percent of the image, are
// placed and hit through that rectangle. A left or middle press picks a keypoint to drag or else
// starts a pan; a right press shows the original until release. Results come in through
// setPreviewImage, setPreviewErrorMessage and setOverlayMessage, which store their state and
// schedule a repaint. A copy of the last preview lets restorePreview bring it back without a new
// run.
const QPoint NoPosition(-1, -1);
const unsigned long long BurstPauseMs = 15;

int roundedInt(double value) { return (int)std::round(value); }

}  // namespace

void PreviewWidget::setKeypoints(const KeypointList &keypoints) {
  // A list of another length is another filter's (a tree rebuilt by an update, say): a drag in
  // progress ends, its index means nothing there. The dragged points given back by a preview that
  // came in meanwhile have the same length and keep the drag.
  if (keypoints.size() != _points.size()) _draggedIndex = -1;
  _points = keypoints;
  setMouseTracking(!_points.isEmpty());
  // Without keypoints no hover clears the hand any more.
  if (_points.isEmpty()) OverrideCursor::setPointingHand(false);
  update();
}

// QRect::right() is the last pixel inside the area, so 100 percent lands on that pixel: with left
// 10 and a width of 101, right is 110 and 50 percent gives 60.
QPoint PreviewWidget::keypointToPointInWidget(const KeypointList::Keypoint &keypoint) const {
  const float left = _imageArea.left(), top = _imageArea.top();
  const float x = left + (_imageArea.right() - left) * (keypoint.x * 0.01f);
  const float y = top + (_imageArea.bottom() - top) * (keypoint.y * 0.01f);
  return QPoint((int)std::round(x), (int)std::round(y));
}

// Pulls a keypoint outside the visible image to its border, where it can still be seen and
// grabbed: in a 400 pixel wide widget filled by the image, a point at 600 is placed at 400.
QPoint PreviewWidget::keypointToVisiblePointInWidget(const KeypointList::Keypoint &keypoint) const {
  const QPoint p = keypointToPointInWidget(keypoint);
  const int x = std::max(std::min(p.x(), std::min(width(), _imageArea.right() + 1)), std::max(_imageArea.left(), 0));
  const int y = std::max(std::min(p.y(), std::min(height(), _imageArea.bottom() + 1)), std::max(_imageArea.top(), 0));
  return QPoint(x, y);
}

QPointF PreviewWidget::pointInWidgetToKeypointPosition(const QPoint &point) const {
  // An image area one pixel wide (or less) has no extent to divide by: it maps to 0.
  const double spanX = _imageArea.right() - _imageArea.left();
  const double spanY = _imageArea.bottom() - _imageArea.top();
  const double x = spanX > 0 ? (point.x() - _imageArea.left()) * 100.0 / spanX : 0.0;
  const double y = spanY > 0 ? (point.y() - _imageArea.top()) * 100.0 / spanY : 0.0;
  // A keypoint may be dragged outside the image, up to twice its size beyond either side: with a
  // span of 100 pixels, a point 500 pixels right of the area's left edge gives 500 percent and is
  // held at 300.
  return QPointF(std::min(std::max(x, -200.0), 300.0), std::min(std::max(y, -200.0), 300.0));
}

// A radius of 0 or more is in pixels; a negative one is a percentage of the area's diagonal, so
// that it grows with the zoom: -5 in a 300 x 400 area, diagonal 500, gives 25.
int PreviewWidget::keypointRadiusInPixels(const KeypointList::Keypoint &keypoint) const {
  if (keypoint.radius >= 0) return (int)keypoint.radius;
  const double diagonal = std::sqrt((double)_imageArea.width() * _imageArea.width() +
                                    (double)_imageArea.height() * _imageArea.height());
  return roundedInt(-keypoint.radius * 0.01 * diagonal);
}

int PreviewWidget::roundedDistance(const QPoint &a, const QPoint &b) {
  const double dx = a.x() - b.x(), dy = a.y() - b.y();
  return roundedInt(std::sqrt(dx * dx + dy * dy));
}

int PreviewWidget::keypointUnderMouse(const QPoint &point) const {
  for (int index = 0; index < _points.size(); ++index) {
    const KeypointList::Keypoint &keypoint = _points[index];
    if (keypoint.isNaN()) continue;
    // Two pixels of tolerance around the drawn circle. The distance is taken to the visible
    // position, so a point held at the border is caught where it is drawn.
    const int reach = keypointRadiusInPixels(keypoint) + 2;
    if (roundedDistance(keypointToVisiblePointInWidget(keypoint), point) <= reach) return index;
  }
  return -1;
}

// Needs a valid _draggedIndex; the mouse handlers test it against -1 first. The change goes
// straight into _points, which listeners read through keypoints().
void PreviewWidget::moveDraggedKeypoint(const QPoint &point) {
  const QPointF position = pointInWidgetToKeypointPosition(point);
  KeypointList::Keypoint &keypoint = _points[_draggedIndex];
  keypoint.x = (float)position.x();
  keypoint.y = (float)position.y();
}

void PreviewWidget::paintEvent(QPaintEvent *event) {
  const FrovQt::ThreadCountScope threads(FrovQt::previewThreadCount(width(), height()));
  QPainter painter(this);
  if (_showOriginal) paintOriginalImage(painter);
  else paintPreview(painter);
  event->accept();
}

void PreviewWidget::paintOriginalImage(QPainter &painter) {
  // Comes before the cache test, because that test and the drawing below use the _imageArea it
  // computes.
  updateOriginalImagePosition();
  if (!_originalPictureValid || _originalPictureRect != _viewRect || _originalPictureSize != _imageArea.size()) {
    Lumo<float> crop;
    _originalPicture = QImage();
    if (_imageArea.width() > 0 && _imageArea.height() > 0) {
      // At the area's size straight away: a picture the preview's read reduced to it serves as it is.
      getOriginalImageResized(crop, _imageArea.size());
      if (!crop.is_empty()) ImageConverter::convert(crop, _originalPicture);
    } else {
      // Without an area there is nothing to scale to, but the crop still tells whether there is an
      // image and whether it has alpha.
      getOriginalImageCrop(crop);
    }
    _originalHasAlpha = hasAlphaChannel(crop);
    // An empty crop leaves the cache invalid, so the next paint tries again instead of keeping the
    // blank.
    _originalPictureValid = !crop.is_empty();
    _originalPictureRect = _viewRect;
    _originalPictureSize = _imageArea.size();
  }
  if (!_originalPictureValid) {
    painter.fillRect(rect(), QBrush(_checkerPixmap));
    return;
  }
  if (_originalHasAlpha) painter.fillRect(_imageArea, QBrush(_checkerPixmap));
  if (!_originalPicture.isNull()) painter.drawImage(_imageArea, _originalPicture);
  paintKeypoints(painter);
}

// The order of the tests sets the priority: an overlay message hides an error, and an error hides
// the preview.
void PreviewWidget::paintPreview(QPainter &painter) {
  if (!_overlayText.isEmpty()) {
    // Draws the background and also refreshes _imageArea, which the dimming and the text below
    // rely on.
    paintOriginalImage(painter);
    painter.fillRect(_imageArea, QColor(40, 40, 40, 150));
    painter.setPen(Qt::green);
    painter.drawText(_imageArea, Qt::AlignCenter | Qt::TextWordWrap, _overlayText);
    return;
  }
  if (!_errorText.isEmpty()) {
    // The error picture is made for one widget size and is built again after a resize.
    if (_errorPicture.isNull() || _errorPicture.size() != size()) updateErrorImage();
    painter.drawImage(0, 0, _errorPicture);
    paintKeypoints(painter);
    return;
  }
  if (_displayedPreview->is_empty()) {
    painter.fillRect(rect(), QBrush(_checkerPixmap));
    paintKeypoints(painter);
    return;
  }
  const QSize previewSize(_displayedPreview->width(), _displayedPreview->height());
  QSize shown;
  // The expected size means _imageArea already fits and shown stays invalid, except for a fully
  // visible image above zoom 1, which is enlarged: a 50 x 40 crop at zoom 4 covers 200 x 160.
  if (previewSize == _expectedPreviewSize) {
    if (_viewRect.isFull() && _zoom > 1.0)
      shown = QSize(roundedInt(_cropSize.width() * _zoom), roundedInt(_cropSize.height() * _zoom));
  } else {
    // The filter changed the image's size: fit it to the widget, small previews enlarged too.
    shown = previewSize.scaled(size(), Qt::KeepAspectRatio);
  }
  // Recentres the area for the new extent: a 100 x 50 preview in a 400 x 400 widget is scaled to
  // 400 x 200 and starts at y = 100.
  if (shown.isValid()) {
    _imageArea = QRect(std::max((width() - shown.width()) / 2, 0), std::max((height() - shown.height()) / 2, 0),
                       shown.width(), shown.height());
    // No preview has this size, so later repaints go through the fit to the widget until
    // updateOriginalImagePosition sets an expected size again.
    _expectedPreviewSize = QSize(-1, -1);
  }
  if (hasAlphaChannel(*_displayedPreview)) painter.fillRect(_imageArea, QBrush(_checkerPixmap));
  if (_imageArea.width() > 0 && _imageArea.height() > 0) {
    // Scaling is done once per preview and area size; keypoint drags and hovering then reuse the
    // picture. setPreviewImage and restorePreview clear the flag.
    const bool newPicture = !_previewPictureValid || _previewPicture.size() != _imageArea.size();
    if (newPicture) {
      const Lumo<float> scaled =
          _displayedPreview->get_resize(_imageArea.width(), _imageArea.height(), 1, -100, 1);
      ImageConverter::convert(scaled, _previewPicture);
      _previewPictureValid = true;
    }
    painter.drawImage(_imageArea, _previewPicture);
    if (newPicture) FROV_QT_TIME_STEP("preview painted");
  }
  paintKeypoints(painter);
}

void PreviewWidget::paintKeypoints(QPainter &painter) {
  painter.setPen(QPen(Qt::black, 2));
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRect visible = rect().intersected(_imageArea);
  // From the last to the first, so that the first is drawn on top, as it is the one a click picks.
  for (int index = _points.size() - 1; index >= 0; --index) {
    const KeypointList::Keypoint &keypoint = _points[index];
    if (keypoint.isNaN()) continue;
    const int r = keypointRadiusInPixels(keypoint);
    const QPoint p = keypointToPointInWidget(keypoint);
    const QPoint c = keypointToVisiblePointInWidget(keypoint);
    QColor color = keypoint.color;
    if (index == _draggedIndex && !keypoint.keepOpacityWhileDragged) color.setAlpha(255);
    QPen pen(Qt::black, 2);
    // Tests the true position, not the one held at the border: a point outside the visible image
    // is drawn darker with a dotted outline, to tell it from one that really lies at the edge.
    if (visible.contains(p)) {
      painter.setBrush(QBrush(color, Qt::SolidPattern));
      pen.setStyle(Qt::SolidLine);
    } else {
      painter.setBrush(QBrush(color.darker(150), Qt::SolidPattern));
      pen.setStyle(Qt::DotLine);
    }
    QColor outline(Qt::black);
    // The outline takes the fill's opacity, otherwise a nearly transparent keypoint would keep a
    // solid black ring.
    outline.setAlpha(color.alpha());
    pen.setColor(outline);
    painter.setPen(pen);
    painter.drawEllipse(c.x() - r, c.y() - r, 2 * r, 2 * r);
  }
}

void PreviewWidget::mousePressEvent(QMouseEvent *event) {
  const QPoint pos = event->pos();
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    const int index = keypointUnderMouse(pos);
    if (index == -1) {
      if (_imageArea.contains(pos)) {
        _panAnchor = pos;
        // Keeps a debounced request from firing in the middle of the pan.
        abortUpdateTimer();
      } else {
        _panAnchor = NoPosition;
      }
    } else {
      _draggedIndex = index;
      _lastMoveTime = event->timestamp();
      abortUpdateTimer();
      _panAnchor = NoPosition;
      // The dragged point is painted opaque, which needs a repaint even before the first move.
      if (!_points[index].keepOpacityWhileDragged) update();
    }
    event->accept();
    return;
  }
  if (!_rightClickOn || event->button() != Qt::RightButton) {
    event->ignore();
    return;
  }
  if (_imageArea.contains(pos)) {
    _draggedIndex = keypointUnderMouse(pos);
    // Kept so that the release can tell a plain click on a keypoint from a drag.
    _rightPressPos = pos;
  }
  if (_previewOn) displayOriginalImage();
  event->accept();
}

void PreviewWidget::mouseMoveEvent(QMouseEvent *event) {
  const QPoint pos = event->pos();
  // A keypoint drag leaves the cursor as it is; a pan takes the hand away, even over a keypoint.
  if (hasMouseTracking() && _draggedIndex == -1)
    OverrideCursor::setPointingHand(_panAnchor == NoPosition && keypointUnderMouse(pos) != -1);
  const unsigned long long time = event->timestamp();
  if (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) {
    if (!_viewRect.isFull() && _panAnchor != NoPosition) {
      // Anchor minus position makes the image follow the pointer: a move of 10 pixels to the right
      // shifts the visible rectangle to the left. Moving the anchor below makes the next shift
      // count from here.
      const QPoint shift = _panAnchor - pos;
      if (!shift.isNull()) {
        onMouseTranslationInImage(shift);
        _panAnchor = pos;
      }
    }
    if (_draggedIndex != -1) {
      moveDraggedKeypoint(pos);
      // repaint() draws at once where update() would wait for the event loop: the point follows
      // the pointer however long the slots of the signal below take.
      repaint();
      if (_points[_draggedIndex].burst) {
        // The flag marks a move that comes more than 15 ms after the previous one, or after the
        // press for the first: moves at 100, 110 and 130 ms give 0 for the second and
        // PointDragBurst for the third.
        const unsigned int flags = time - _lastMoveTime > BurstPauseMs ? (unsigned int)PointDragBurst : 0u;
        _lastMoveTime = time;
        Q_EMIT keypointPositionsChanged(flags, time);
      } else {
        Q_EMIT keypointPositionsChanged(0, time);
      }
    }
    event->accept();
    return;
  }
  if (event->buttons() & Qt::RightButton) {
    if (_draggedIndex != -1) {
      moveDraggedKeypoint(pos);
      update();
      Q_EMIT keypointPositionsChanged(0, time);
    }
    return;
  }
  event->ignore();
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent *event) {
  const QPoint pos = event->pos();
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    if (!_viewRect.isFull() && _panAnchor != NoPosition) {
      onMouseTranslationInImage(_panAnchor - pos);
      // Sent even if the pointer did not move, because the press cancelled any request still
      // waiting.
      sendUpdateRequest();
    }
    // Also after a click on a fully visible image: a press position kept as a pan in progress would
    // keep the pointing hand away from every keypoint.
    _panAnchor = NoPosition;
    if (_draggedIndex != -1) {
      moveDraggedKeypoint(pos);
      // Cleared before the signal, so that a slot which calls back into the widget finds the drag
      // over.
      _draggedIndex = -1;
      Q_EMIT keypointPositionsChanged(PointDragEnded, event->timestamp());
    }
    event->accept();
    return;
  }
  if (event->button() == Qt::RightButton) {
    if (_draggedIndex != -1 && pos != _rightPressPos)
      Q_EMIT keypointPositionsChanged(PointDragEnded, event->timestamp());
    _draggedIndex = -1;
    _rightPressPos = NoPosition;
  }
  // Stands after the cleanup above, so that a right-button drag also ends if right clicks were
  // disabled in the meantime.
  if (!_rightClickOn) return;
  if (_showOriginal && event->button() == Qt::RightButton) {
    if (_previewOn) {
      // A picture here means that the latest result was an error, and that goes back on screen
      // rather than an older preview.
      if (!_errorPicture.isNull()) {
        _showOriginal = false;
        update();
      } else if (_lastPreviewValid) {
        restorePreview();
        _showOriginal = false;
        update();
      } else {
        displayOriginalImage();  // the original stays until a preview arrives
      }
    }
    event->accept();
  }
}

void PreviewWidget::leaveEvent(QEvent *event) {
  OverrideCursor::setWaiting(false);
  // Moves outside the widget never reach it: a hand shown over a keypoint would stay over the window.
  OverrideCursor::setPointingHand(false);
  QWidget::leaveEvent(event);
}

void PreviewWidget::setPreviewImage(const Lumo<float> &image) {
  _errorText.clear();
  _overlayText.clear();
  _errorPicture = QImage();
  *_displayedPreview = image;
  _previewPictureValid = false;
  *_lastPreviewCopy = image;
  _lastPreviewValid = true;
  // Sets _imageArea and _expectedPreviewSize for the present view; paintPreview compares the new
  // image with them and may have reset the latter for the previous preview.
  updateOriginalImagePosition();
  _showOriginal = false;
  if (_viewRect.isFull()) {
    _zoom = fitZoomFactor();
    Q_EMIT zoomChanged(_zoom);
  }
  update();
}

void PreviewWidget::setPreviewErrorMessage(const QString &message) {
  _errorText = message;
  _errorPicture = QImage();
  // Built now rather than at the next paint, since mouseReleaseEvent takes a non-null
  // _errorPicture as the sign that an error is to be shown.
  updateErrorImage();
  _showOriginal = false;
  update();
}

void PreviewWidget::setOverlayMessage(const QString &message) {
  _overlayText = message;
  _showOriginal = false;
  update();
}

void PreviewWidget::clearOverlayMessage() {
  _overlayText.clear();
  _showOriginal = false;
  update();
}

void PreviewWidget::displayOriginalImage() {
  _showOriginal = true;
  update();
}

// Copies the image back and nothing more: callers clear _showOriginal and schedule the repaint
// themselves.
void PreviewWidget::restorePreview() {
  *_displayedPreview = *_lastPreviewCopy;
  _previewPictureValid = false;
}

void PreviewWidget::enableRightClick() { _rightClickOn = true; }

void PreviewWidget::disableRightClick() { _rightClickOn = false; }

void PreviewWidget::onPreviewToggled(bool on) {
  _previewOn = on;
  if (!on) {
    displayOriginalImage();
  } else if (_lastPreviewValid) {
    restorePreview();
    _showOriginal = false;
    update();
  } else {
    // No usable preview is kept, so one is requested; until it arrives, the original stays on
    // screen.
    Q_EMIT previewUpdateRequested();
  }
}

// Lets the interpreter draw the message using the original crop, with images serving as both input
// and output. If that fails or yields nothing, the text is painted on a plain dark picture
// instead.
void PreviewWidget::updateErrorImage() {
  LumoList<float> images;
  LumoList<char> names;
  Lumo<float> crop;
  getOriginalImageCrop(crop);
  crop.move_to(images);
  const QByteArray line = FrovQt::errorPreviewCommandLine(_errorText, width(), height());
  try {
    frov interpreter(line.constData(), images, names, FrovStdLib::Array.constData(), true, nullptr, nullptr);
  } catch (...) {
    // Whatever was thrown stops here, since this also runs inside a paint event; the emptied list
    // leads to the plain picture below.
    images.assign();
    names.assign();
  }
  if (images.size() && !images[0].is_empty()) {
    QImage picture;
    ImageConverter::convert(images[0], picture);
    // Brought to exactly the widget's size, otherwise the size test in paintPreview would run the
    // interpreter again at each repaint.
    _errorPicture = picture.size() == size() ? picture
                                             : picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return;
  }
  _errorPicture = QImage(size(), QImage::Format_ARGB32);
  if (_errorPicture.isNull()) return;  // no area to draw in yet
  _errorPicture.fill(QColor(40, 40, 40, 255));
  QPainter painter(&_errorPicture);
  painter.setPen(Qt::green);
  painter.drawText(_errorPicture.rect(), Qt::AlignCenter | Qt::TextWordWrap, _errorText);
}
