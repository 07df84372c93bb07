// A position in the image, in percent, set in two spin boxes or by dragging its keypoint on the preview.
#pragma once

#include <QColor>
#include <QtGlobal>

#include "frov_qt/filters/abstract_parameter.h"

class QDoubleSpinBox;
class QLabel;
class QToolButton;

class PointParameter : public AbstractParameter {
  Q_OBJECT

 public:
  explicit PointParameter(QObject *parent);
  ~PointParameter() override;
  bool isVisible() const override { return _visible; }
  void addTo(QWidget *widget, int row) override;
  QString textValue() const override;
  void setValue(const QString &value) override;
  void reset() override;
  void addToKeypointList(KeypointList &list) const override;
  void extractPositionFromKeypointList(KeypointList &list) override;
  bool initFromText(const char *text, int &length) override;

  // Restarts the colours of points declared without one, so that a filter gets the same on every build.
  static void resetDefaultColorIndex();

 public Q_SLOTS:
  void enableNotifications(bool on);

 private Q_SLOTS:
  void onSpinBoxChanged();
  void onRemoveButtonToggled(bool on);

 private:
  static int randomChannel();
  QColor pickColorFromDefaultColormap();
  void setRemoved(bool removed);
  void connectSpinboxes();
  void disconnectSpinboxes();
  void deleteWidgets();

  QString _name;
  double _defaultX = 50;
  double _defaultY = 50;
  bool _defaultRemoved = false;
  double _x = 50;
  double _y = 50;
  QColor _color;
  bool _removable = false;
  bool _burst = false;
  // Pixels of the preview when 0 or more; -r is r percent of the diagonal.
  int _radius = 6;
  bool _visible = true;
  bool _keepOpacityWhileDragged = false;
  QLabel *_label = nullptr;
  QLabel *_colorLabel = nullptr;
  QLabel *_labelX = nullptr;
  QLabel *_labelY = nullptr;
  QDoubleSpinBox *_spinBoxX = nullptr;
  QDoubleSpinBox *_spinBoxY = nullptr;
  QToolButton *_removeButton = nullptr;
  bool _connected = false;
  bool _removed = false;
  QWidget *_rowWidget = nullptr;
  bool _notificationsEnabled = true;

  static int _defaultColorNextIndex;
  static quint64 _randomSeed;
};
