// The pane that shows the live preview: visible rectangle, zoom and pan, painting, keypoints.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "frov_qt/filters/keypoint_list.h"
#include "frov_qt/widgets/zoom_constraint.h"
#include "lumo/core/image.h"

class PreviewWidget : public QWidget {
  Q_OBJECT

 public:
  // A point in fractions of the full image's width and height.
  struct PreviewPoint {
    double x;
    double y;
    bool operator==(const PreviewPoint &other) const { return x == other.x && y == other.y; }
    bool operator!=(const PreviewPoint &other) const { return !(*this == other); }
    bool isValid() const { return x >= 0 && x <= 1 && y >= 0 && y <= 1; }
  };

  // The visible part of the full image, in fractions: 0 <= w, h <= 1, 0 <= x <= 1 - w, 0 <= y <= 1 - h.
  struct PreviewRect {
    double x;
    double y;
    double w;
    double h;
    bool operator==(const PreviewRect &other) const {
      return x == other.x && y == other.y && w == other.w && h == other.h;
    }
    bool operator!=(const PreviewRect &other) const { return !(*this == other); }
    bool isFull() const { return *this == Full; }
    PreviewPoint center() const { return {x + w / 2, y + h / 2}; }
    PreviewPoint topLeft() const { return {x, y}; }
    void moveCenter(const PreviewPoint &point);
    void moveToCenter();
    static const PreviewRect Full;
  };

  // Flags of keypointPositionsChanged; 0 is a move during a drag.
  enum KeypointMotionFlag : unsigned int { PointDragBurst = 1, PointDragEnded = 2 };

  explicit PreviewWidget(QWidget *parent = nullptr);
  ~PreviewWidget() override;

  const lumo_library::Lumo<float> &image() const { return *_displayedPreview; }
  double currentZoomFactor() const { return _zoom; }
  void normalizedVisibleRect(double &x, double &y, double &width, double &height) const;
  // On-screen size in pixels of the visible part.
  void getPositionStringCorrection(double &xFactor, double &yFactor) const;
  ZoomConstraint zoomConstraint() const { return _constraint; }
  void setZoomConstraint(ZoomConstraint constraint) { _constraint = constraint; }
  void setPreviewEnabled(bool on) { _previewOn = on; }
  const KeypointList &keypoints() const { return _points; }
  void setKeypoints(const KeypointList &keypoints);
  bool isAtFullZoom() const { return _viewRect.isFull(); }
  double defaultZoomFactor() const;
  bool isAtDefaultZoom() const;
  void centerVisibleRect() { _viewRect.moveToCenter(); }
  void setFullImageSize(const QSize &size);
  void updateFullImageSizeIfDifferent(const QSize &size);
  QSize originalImageCropSize();
  void getOriginalImageCrop(lumo_library::Lumo<float> &image);
  // The crop resized by nearest neighbour to the size.
  void getOriginalImageResized(lumo_library::Lumo<float> &image, const QSize &size);

  void setPreviewImage(const lumo_library::Lumo<float> &image);
  void setPreviewErrorMessage(const QString &message);
  void setOverlayMessage(const QString &message);
  void clearOverlayMessage();

  // Conversions between keypoints (percent of the image) and widget pixels.
  QPoint keypointToPointInWidget(const KeypointList::Keypoint &keypoint) const;
  QPoint keypointToVisiblePointInWidget(const KeypointList::Keypoint &keypoint) const;
  QPointF pointInWidgetToKeypointPosition(const QPoint &point) const;
  // Index of the first keypoint within reach of the point, -1 when none.
  int keypointUnderMouse(const QPoint &point) const;
  static int roundedDistance(const QPoint &a, const QPoint &b);

 public Q_SLOTS:
  void abortUpdateTimer();
  void sendUpdateRequest();
  void onMouseTranslationInImage(QPoint shift);
  void zoomIn();
  void zoomOut();
  void zoomFullImage();
  // About a point relative to the image area's top-left corner, by a number of 1.2 steps.
  void zoomIn(QPoint point, int steps);
  void zoomOut(QPoint point, int steps);
  void setZoomLevel(double zoom);
  void setPreviewFactor(float filterFactor, bool reset);
  void displayOriginalImage();
  void onPreviewParametersChanged();
  void invalidateSavedPreview();
  void restorePreview();
  void enableRightClick();
  void disableRightClick();
  void onPreviewToggled(bool on);

 Q_SIGNALS:
  void previewVisibleRectIsChanging();
  void previewUpdateRequested();
  void keypointPositionsChanged(unsigned int flags, unsigned long time);
  void zoomChanged(double zoom);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void timerEvent(QTimerEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  bool event(QEvent *event) override;
  bool eventFilter(QObject *object, QEvent *event) override;

 private:
  // A full size with a side of 0 or less has nothing to show: it counts as 0 x 0.
  bool hasNoSourceImage() const { return _sourceSize.width() <= 0 || _sourceSize.height() <= 0; }
  double fitZoomFactor() const;
  void updateVisibleRect();
  void saveVisibleCenter();
  void translateNormalized(double dx, double dy);
  void translateFullImage(double dx, double dy);
  // The translation that keeps the image point under (px, py) in place after a zoom from z.
  void translateAboutPoint(const QPoint &point, const PreviewPoint &cornerBefore, double zoomBefore);
  void updateOriginalImagePosition();
  void endOfResize();
  int keypointRadiusInPixels(const KeypointList::Keypoint &keypoint) const;
  void moveDraggedKeypoint(const QPoint &point);
  void paintOriginalImage(QPainter &painter);
  void paintPreview(QPainter &painter);
  void paintKeypoints(QPainter &painter);
  void updateErrorImage();

  lumo_library::Lumo<float> *_displayedPreview;
  lumo_library::Lumo<float> *_lastPreviewCopy;
  QSize _sourceSize;
  double _zoom;
  ZoomConstraint _constraint;
  float _filterPreviewFactor;
  int _debounceTimerId;
  bool _previewOn;
  PreviewRect _viewRect;
  PreviewPoint _viewCenter;
  bool _resizePending;
  QSize _windowSize;  // of the top-level window at the last resize
  QPixmap _checkerPixmap;
  bool _lastPreviewValid;
  QRect _imageArea;
  QPoint _panAnchor;
  bool _showOriginal;
  QSize _cropSize;
  QSize _expectedPreviewSize;
  bool _rightClickOn;
  QString _errorText;
  QString _overlayText;
  QImage _errorPicture;
  KeypointList _points;
  int _draggedIndex;
  QPoint _rightPressPos;
  unsigned long long _lastMoveTime;
  // The original scaled to the image area, kept while neither the visible rectangle, the area's size
  // nor the layer changes: repaints over it (keypoint drags, hovering) then copy no layer pixels.
  QImage _originalPicture;
  bool _originalHasAlpha = false;
  bool _originalPictureValid = false;
  PreviewRect _originalPictureRect = PreviewRect::Full;
  QSize _originalPictureSize;
  // The preview scaled to the image area, kept until another preview or another area size.
  QImage _previewPicture;
  bool _previewPictureValid = false;
};
