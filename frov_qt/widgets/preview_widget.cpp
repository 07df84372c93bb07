// The preview's geometry: visible rectangle, zoom and pan, resizes and the 400 ms update debounce.
#include "frov_qt/widgets/preview_widget.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>

#include "frov_qt/processing/input_caches.h"
#include "frov_qt/processing/modes.h"
#include "frov_qt/widgets/resource_bundle.h"

using lumo_library::Lumo;

namespace {
// Keeps the visible part of the image as fractions in _viewRect and the zoom as widget pixels per
// image pixel, and turns wheel turns, pans and resizes into preview requests. Zooming about a
// point remembers the old corner and zoom, sets _zoom, lets updateVisibleRect derive the new
// extent, then has translateAboutPoint hold that point still and saves the centre. It ends in
// onPreviewParametersChanged, which shows the original and restarts a timer whose end emits
// previewUpdateRequested. A resize normally waits for a mouse release, a window activation or a
// queued call before it asks.
const double MaximumZoom = 40.0;
const double ZoomStep = 1.2;
const double ZoomOutStep = 1.0 / 1.2;
const int UpdateDebounceMs = 400;
const QPoint NoPosition(-1, -1);

QPixmap checkerPattern() {
  FrovQt::registerResources();
  return QPixmap(":resources/transparency.png");
}
}  // namespace

const PreviewWidget::PreviewRect PreviewWidget::PreviewRect::Full = {0.0, 0.0, 1.0, 1.0};

// Clamps the corner so that the rectangle stays inside the image, even if the point then is not
// its centre: with w = 0.5 and point.x = 0.9, x would be 0.65 and becomes 0.5.
void PreviewWidget::PreviewRect::moveCenter(const PreviewPoint &point) {
  x = std::min(std::max(point.x - w / 2, 0.0), 1.0 - w);
  y = std::min(std::max(point.y - h / 2, 0.0), 1.0 - h);
}

void PreviewWidget::PreviewRect::moveToCenter() {
  x = std::max((1.0 - w) / 2, 0.0);
  y = std::max((1.0 - h) / 2, 0.0);
}

PreviewWidget::PreviewWidget(QWidget *parent)
    : QWidget(parent), _displayedPreview(new Lumo<float>), _lastPreviewCopy(new Lumo<float>), _sourceSize(-1, -1),
      _zoom(1.0), _constraint(ZoomConstraint::Free), _filterPreviewFactor(FrovQt::PreviewFactorAny),
      _debounceTimerId(0), _previewOn(true), _viewRect(PreviewRect::Full), _viewCenter{0.5, 0.5},
      _resizePending(false), _checkerPixmap(checkerPattern()), _lastPreviewValid(false),
      _imageArea(), _panAnchor(NoPosition), _showOriginal(true), _cropSize(-1, -1), _expectedPreviewSize(-1, -1),
      _rightClickOn(false), _draggedIndex(-1), _rightPressPos(NoPosition), _lastMoveTime(0) {
  setAutoFillBackground(false);
  // Moves without a button pressed matter only for hovering over keypoints; setKeypoints turns
  // tracking on when there are some.
  setMouseTracking(false);
  // Mouse releases anywhere (a window frame included) end a resize.
  qApp->installEventFilter(this);
}

PreviewWidget::~PreviewWidget() {
  delete _displayedPreview;
  delete _lastPreviewCopy;
}

void PreviewWidget::normalizedVisibleRect(double &x, double &y, double &width, double &height) const {
  x = _viewRect.x;
  y = _viewRect.y;
  width = _viewRect.w;
  height = _viewRect.h;
}

void PreviewWidget::getPositionStringCorrection(double &xFactor, double &yFactor) const {
  xFactor = _zoom * _viewRect.w * _sourceSize.width();
  yFactor = _zoom * _viewRect.h * _sourceSize.height();
}

double PreviewWidget::fitZoomFactor() const {
  // The full size starts at (-1, -1): until a real size comes, nothing is fitted.
  if (hasNoSourceImage()) return 1.0;
  // The smaller ratio lets both sides fit: a 1000 x 500 image in a 400 x 300 widget gives min(0.6,
  // 0.4) = 0.4.
  return std::min(height() / (double)_sourceSize.height(), width() / (double)_sourceSize.width());
}

double PreviewWidget::defaultZoomFactor() const {
  if (hasNoSourceImage()) return 1.0;
  if (_filterPreviewFactor == FrovQt::PreviewFactorFullImage) return fitZoomFactor();
  // A factor above 1 magnifies relative to the fit: with a fit of 0.4 and a factor of 2 the zoom
  // is 0.8, which leaves half of the tighter side visible.
  if (_filterPreviewFactor > 1.0f) return fitZoomFactor() * _filterPreviewFactor;
  return 1.0;
}

// The tolerance is an absolute 0.05 of zoom. A filter made for actual size also accepts larger
// zooms, so 3.0 counts as default there.
bool PreviewWidget::isAtDefaultZoom() const {
  if (_filterPreviewFactor == FrovQt::PreviewFactorAny) return true;
  if (std::abs(_zoom - defaultZoomFactor()) < 0.05) return true;
  if (_filterPreviewFactor == FrovQt::PreviewFactorActualSize) return _zoom >= 1.0;
  return false;
}

void PreviewWidget::setFullImageSize(const QSize &size) {
  _sourceSize = size;
  // The cached layer and the scaled original were made from the previous image, so both go before
  // anything is painted at the new size.
  CroppedActiveLayerProxy::clear();
  _originalPictureValid = false;
  updateVisibleRect();
  saveVisibleCenter();
}

// An unchanged size can still come with changed pixels: the caches are dropped, but the visible
// rectangle and the saved centre stay, so the user keeps the same view.
void PreviewWidget::updateFullImageSizeIfDifferent(const QSize &size) {
  if (size != _sourceSize) {
    setFullImageSize(size);
  } else {
    CroppedActiveLayerProxy::clear();
    _originalPictureValid = false;
  }
}

QSize PreviewWidget::originalImageCropSize() {
  return CroppedActiveLayerProxy::getSize(_viewRect.x, _viewRect.y, _viewRect.w, _viewRect.h);
}

void PreviewWidget::getOriginalImageCrop(Lumo<float> &image) {
  CroppedActiveLayerProxy::get(image, _viewRect.x, _viewRect.y, _viewRect.w, _viewRect.h);
}

void PreviewWidget::getOriginalImageResized(Lumo<float> &image, const QSize &size) {
  CroppedActiveLayerProxy::getResized(image, _viewRect.x, _viewRect.y, _viewRect.w, _viewRect.h, size.width(),
                                      size.height());
}

// Derives the extent from widget size and zoom, then pulls the corner back inside: a 400 pixel
// wide widget on a 1000 pixel wide image at zoom 0.8 gives w = 0.5, and an x of 0.7 becomes 0.5.
// It leaves _viewCenter alone, which lets setPreviewFactor go back to the old centre afterwards;
// callers that want the new one call saveVisibleCenter.
void PreviewWidget::updateVisibleRect() {
  if (hasNoSourceImage()) {
    _viewRect = PreviewRect::Full;
    return;
  }
  // A widget laid out without area fits at 0: the whole image counts as visible rather than 0 / 0.
  _viewRect.w = _zoom > 0 ? std::min(width() / (_sourceSize.width() * _zoom), 1.0) : 1.0;
  _viewRect.x = std::min(_viewRect.x, 1.0 - _viewRect.w);
  _viewRect.h = _zoom > 0 ? std::min(height() / (_sourceSize.height() * _zoom), 1.0) : 1.0;
  _viewRect.y = std::min(_viewRect.y, 1.0 - _viewRect.h);
}

void PreviewWidget::saveVisibleCenter() { _viewCenter = _viewRect.center(); }

void PreviewWidget::translateNormalized(double dx, double dy) {
  _viewRect.x = std::max(std::min(_viewRect.x + dx, 1.0 - _viewRect.w), 0.0);
  _viewRect.y = std::max(std::min(_viewRect.y + dy, 1.0 - _viewRect.h), 0.0);
}

void PreviewWidget::translateFullImage(double dx, double dy) {
  if (hasNoSourceImage()) return;
  const PreviewPoint before = _viewRect.topLeft();
  translateNormalized(dx / _sourceSize.width(), dy / _sourceSize.height());
  // A shift stopped by the image's edge moves nothing, and the remembered centre then stays as it
  // was.
  if (_viewRect.topLeft() != before) saveVisibleCenter();
}

// Expects _zoom and _viewRect to be updated already. The image fraction under the point is corner
// + point / (size * zoom); keeping it equal before and after gives the shift, and the last term
// makes up for a corner that updateVisibleRect moved. With W = 1000, point.x = 100, zoom 1 to 2
// and a corner at 0.2, the new corner is 0.25: both views have 0.3 under the point.
void PreviewWidget::translateAboutPoint(const QPoint &point, const PreviewPoint &cornerBefore, double zoomBefore) {
  const double W = _sourceSize.width(), H = _sourceSize.height();
  const double dx = point.x() / (W * zoomBefore) - point.x() / (W * _zoom) + (cornerBefore.x - _viewRect.x);
  const double dy = point.y() / (H * zoomBefore) - point.y() / (H * _zoom) + (cornerBefore.y - _viewRect.y);
  translateNormalized(dx, dy);
}

void PreviewWidget::onMouseTranslationInImage(QPoint shift) {
  if (std::abs(shift.x()) + std::abs(shift.y()) == 0) return;
  Q_EMIT previewVisibleRectIsChanging();
  // The shift is in widget pixels and is divided by the zoom to get image pixels: 30 at zoom 2
  // moves the view by 15. No preview is requested here; mouseReleaseEvent does that at the end of
  // the pan.
  translateFullImage(shift.x() / _zoom, shift.y() / _zoom);
  displayOriginalImage();
}

void PreviewWidget::setPreviewFactor(float filterFactor, bool reset) {
  _filterPreviewFactor = filterFactor;
  if (hasNoSourceImage()) {
    _viewRect = PreviewRect::Full;
    _zoom = 1.0;
    Q_EMIT zoomChanged(_zoom);
    return;
  }
  // A filter with a definite factor gets its default zoom, at the image's centre on reset and
  // otherwise at the centre last saved. None of the branches requests a preview: the caller has
  // to.
  if (filterFactor != FrovQt::PreviewFactorFullImage && filterFactor != FrovQt::PreviewFactorAny) {
    _zoom = defaultZoomFactor();
    updateVisibleRect();
    if (reset) _viewRect.moveToCenter();
    else _viewRect.moveCenter(_viewCenter);
  } else if (filterFactor == FrovQt::PreviewFactorAny && !reset) {
    // The filter has no preference and no reset is asked: the user's zoom stays, and the extent is
    // worked out again for the present widget size.
    updateVisibleRect();
    _viewRect.moveCenter(_viewCenter);
  } else {
    _viewRect = PreviewRect::Full;
    _zoom = fitZoomFactor();
  }
  Q_EMIT zoomChanged(_zoom);
}

void PreviewWidget::zoomIn() {
  zoomIn(QPoint((_imageArea.left() + _imageArea.right()) / 2, (_imageArea.top() + _imageArea.bottom()) / 2), 1);
}

void PreviewWidget::zoomOut() {
  zoomOut(QPoint((_imageArea.left() + _imageArea.right()) / 2, (_imageArea.top() + _imageArea.bottom()) / 2), 1);
}

void PreviewWidget::zoomIn(QPoint point, int steps) {
  if (hasNoSourceImage() || _constraint == ZoomConstraint::Locked || _zoom >= MaximumZoom || steps == 0) return;
  const double before = _zoom;
  const PreviewPoint corner = _viewRect.topLeft();
  double zoom = _zoom;
  for (int step = 0; step < steps; ++step) zoom *= ZoomStep;
  // The last step is cut to the maximum: 36 times 1.2 is 43.2 and becomes 40.
  if (zoom >= MaximumZoom) {
    _zoom = MaximumZoom;
  } else {
    _zoom = zoom;
    // A zoom of 0, from a widget without area, cannot grow by multiplication: nothing changed, so
    // nothing is requested.
    if (zoom == before) return;
  }
  updateVisibleRect();
  translateAboutPoint(point, corner, before);
  saveVisibleCenter();
  onPreviewParametersChanged();
  Q_EMIT zoomChanged(_zoom);
}

void PreviewWidget::zoomOut(QPoint point, int steps) {
  if (_constraint == ZoomConstraint::Locked || (_constraint == ZoomConstraint::NotBelowActualSize && _zoom <= 1.0) ||
      _viewRect.isFull() || hasNoSourceImage())
    return;
  const double before = _zoom;
  const PreviewPoint corner = _viewRect.topLeft();
  // No step still restarts the debounce and shows the original: a wheel turn too small to zoom.
  for (int step = 0; step < steps; ++step) _zoom *= ZoomOutStep;
  // A step may jump past the limit: 1.1 / 1.2 is about 0.92 and is brought back to 1.
  if (_constraint == ZoomConstraint::NotBelowActualSize && _zoom <= 1.0) _zoom = 1.0;
  updateVisibleRect();
  // The image never gets smaller than the fit: with a fit of 0.4, a step from 0.45 to 0.375 ends
  // at 0.4. The exact comparison in isFull works because updateVisibleRect caps the extent at
  // exactly 1.0.
  if (_viewRect.isFull()) _zoom = fitZoomFactor();
  translateAboutPoint(point, corner, before);
  saveVisibleCenter();
  onPreviewParametersChanged();
  Q_EMIT zoomChanged(_zoom);
}

void PreviewWidget::wheelEvent(QWheelEvent *event) {
  // Qt gives the angle in eighths of a degree, and 15 degrees make one step: a delta of 120 is one
  // step, a delta of 60 is none.
  const double degrees = event->angleDelta().y() * 0.125;
  const int steps = (int)(std::abs(degrees) / 15.0);
  const QPoint point = event->position().toPoint() - _imageArea.topLeft();
  if (event->angleDelta().y() > 0) zoomIn(point, steps);
  else zoomOut(point, steps);
  event->accept();
}

void PreviewWidget::setZoomLevel(double zoom) {
  if (zoom == _zoom || hasNoSourceImage()) return;
  if (_constraint == ZoomConstraint::NotBelowActualSize && zoom <= 1.0) {
    zoom = 1.0;
  } else if (zoom > MaximumZoom) {
    // The refused value is answered with the zoom still in force, so that listeners can show that
    // one again.
    Q_EMIT zoomChanged(_zoom);
    return;
  }
  if (_viewRect.isFull() && zoom < _zoom) {
    Q_EMIT zoomChanged(_zoom);
    return;
  }
  const PreviewPoint corner = _viewRect.topLeft();
  const double before = _zoom;
  const QPoint center((_imageArea.left() + _imageArea.right()) / 2, (_imageArea.top() + _imageArea.bottom()) / 2);
  _zoom = zoom;
  updateVisibleRect();
  if (_viewRect.isFull()) _zoom = fitZoomFactor();
  // Reached, for instance, when 0.5 is asked under NotBelowActualSize while the zoom is already 1:
  // no new preview is needed.
  if (_zoom == before) return;
  translateAboutPoint(center, corner, before);
  saveVisibleCenter();
  onPreviewParametersChanged();
  Q_EMIT zoomChanged(_zoom);
}

// Applies whatever the zoom constraint says. The saved centre is not touched, so a later
// setPreviewFactor without reset can return to it.
void PreviewWidget::zoomFullImage() {
  _viewRect = PreviewRect::Full;
  _zoom = fitZoomFactor();
  onPreviewParametersChanged();
  Q_EMIT zoomChanged(_zoom);
}

void PreviewWidget::updateOriginalImagePosition() {
  if (hasNoSourceImage()) {
    _cropSize = _expectedPreviewSize = QSize(0, 0);
    _imageArea = QRect(0, 0, width(), height());
    return;
  }
  // From the crop come the rectangle it covers on screen and the size a preview should have. A 200
  // x 100 crop at zoom 0.5 is shown at 100 x 50, and a preview of that size is expected;
  // paintPreview takes another size as a change made by the filter.
  _cropSize = originalImageCropSize();
  const int shownWidth = (int)std::round(_cropSize.width() * _zoom);
  const int shownHeight = (int)std::round(_cropSize.height() * _zoom);
  int left, top;
  if (_zoom > 1.0) {
    // Previews are computed at crop size and magnified here; a partly hidden first image pixel
    // starts before the widget's edge.
    _expectedPreviewSize = _cropSize;
    const auto fraction = [](double v) { return v - std::floor(v); };
    // With a source height of 100, y = 0.125 and zoom 8, the view starts at row 12.5: half a row
    // is hidden, so top is -4.
    if (shownHeight > height()) top = -(int)(fraction(_sourceSize.height() * _viewRect.y) * _zoom);
    else top = (height() - shownHeight) / 2;
    if (shownWidth > width()) left = -(int)(fraction(_sourceSize.width() * _viewRect.x) * _zoom);
    else left = (width() - shownWidth) / 2;
  } else {
    _expectedPreviewSize = QSize(shownWidth, shownHeight);
    left = std::max((width() - shownWidth) / 2, 0);
    top = std::max((height() - shownHeight) / 2, 0);
  }
  _imageArea = QRect(left, top, shownWidth, shownHeight);
}

void PreviewWidget::resizeEvent(QResizeEvent *event) {
  event->accept();
  if (isVisible()) _resizePending = true;
  if (!event->size().width() || !event->size().height()) return;
  if (_viewRect.isFull()) {
    _zoom = fitZoomFactor();
    Q_EMIT zoomChanged(_zoom);
  } else {
    updateVisibleRect();
    saveVisibleCenter();
  }
  // A resize inside a window of unchanged size, no button held, comes from the window's own layout
  // (a new parameters panel after a keyboard selection): no release will end it, so it ends now.
  const QSize windowSize = window()->size();
  // Must be worked out before _windowSize is overwritten below, as it compares with the window's
  // size at the previous resize.
  const bool byLayout = window() != this && windowSize == _windowSize && QApplication::mouseButtons() == Qt::NoButton;
  _windowSize = windowSize;
  const QWidgetList topLevels = QApplication::topLevelWidgets();
  if (!topLevels.isEmpty() && topLevels.first()->isMaximized()) {
    sendUpdateRequest();
    return;
  }
  displayOriginalImage();  // the request waits for the end of the resize
  // Queued, not called directly, so that further resizes of the same layout pass come first; the
  // first queued call clears _resizePending and the others find nothing to do.
  if (byLayout && _resizePending) QTimer::singleShot(0, this, [this] { endOfResize(); });
}

void PreviewWidget::endOfResize() {
  if (!_resizePending) return;
  _resizePending = false;
  if (width() && height()) {
    updateVisibleRect();
    saveVisibleCenter();
    sendUpdateRequest();
  }
}

// Installed on the application, it sees the events of other objects too: it returns false to let
// them through, and endOfResize returns at once when no resize is pending.
bool PreviewWidget::eventFilter(QObject *, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::NonClientAreaMouseButtonRelease)
    endOfResize();
  return false;
}

bool PreviewWidget::event(QEvent *event) {
  // A second way to end a resize, for when no mouse release reached the application.
  if (event->type() == QEvent::WindowActivate) endOfResize();
  return QWidget::event(event);
}

// Restarting the timer merges a burst of changes: wheel turns at 0, 100 and 200 ms give one
// request at about 600 ms. The saved preview is marked invalid at once because it shows the old
// rectangle, and neither a right-button release nor a toggle may bring it back.
void PreviewWidget::onPreviewParametersChanged() {
  Q_EMIT previewVisibleRectIsChanging();
  if (_debounceTimerId) killTimer(_debounceTimerId);
  displayOriginalImage();
  _lastPreviewValid = false;
  _debounceTimerId = startTimer(UpdateDebounceMs, Qt::CoarseTimer);
}

void PreviewWidget::timerEvent(QTimerEvent *event) {
  if (event->timerId() != _debounceTimerId) {
    QWidget::timerEvent(event);
    return;
  }
  // Qt timers repeat until killed, and this one must fire once per burst.
  killTimer(_debounceTimerId);
  _debounceTimerId = 0;
  sendUpdateRequest();
}

void PreviewWidget::abortUpdateTimer() {
  if (_debounceTimerId) killTimer(_debounceTimerId);
  _debounceTimerId = 0;
}

void PreviewWidget::sendUpdateRequest() {
  // Done before the signal, so that a slot that delivers a preview at once has its result stay
  // valid.
  invalidateSavedPreview();
  Q_EMIT previewUpdateRequested();
}

void PreviewWidget::invalidateSavedPreview() { _lastPreviewValid = false; }
