// What the parameters that hold one value share: the declaration's name and default, the value,
// and setting or resetting it; and, for the int and float types, the slider with its spin box.
#pragma once

#include <utility>

#include <QString>

#include "frov_qt/filters/abstract_parameter.h"

class QLabel;
class QSlider;
class QTimerEvent;

template <typename Value>
class ValueParameter : public AbstractParameter {
 public:
  // Reads "name = keyword(arguments)": the name, then the type's own arguments.
  bool initFromText(const char *text, int &length) final;
  void setValue(const QString &value) final;
  void reset() final;

 protected:
  ValueParameter(QObject *parent, const char *keyword);
  // Sets _default from the declaration's arguments; false refuses the declaration.
  virtual bool readArguments(const QString &arguments) = 0;
  // A value in the form unquotedTextValue() gives.
  virtual Value valueFromText(const QString &text) const = 0;
  // Shows _value in the widgets, where there are any; announced or not as the type does it.
  virtual void showValue() = 0;

  QString _name;
  Value _default{};
  Value _value{};

 private:
  const char *const _keyword;
};

// A number set with a slider and a spin box; a change is announced once, 300 ms after the last
// step. SpinBox: QSpinBox or QDoubleSpinBox.
template <typename Value, typename SpinBox>
class SliderParameter : public ValueParameter<Value> {
 public:
  ~SliderParameter() override;
  void addTo(QWidget *widget, int row) override;

 protected:
  SliderParameter(QObject *parent, const char *keyword);
  void timerEvent(QTimerEvent *event) override;
  bool readArguments(const QString &arguments) override;
  void showValue() override;
  // One of the three numbers of the declaration; false refuses it.
  virtual bool readNumber(const QString &text, Value &number) const = 0;
  virtual int sliderPosition(Value value) const = 0;
  virtual Value valueAtSliderPosition(int position) const = 0;
  // The slider's range, then the spin box's range and steps.
  virtual void setRanges() = 0;

  Value _min{};
  Value _max{};
  QLabel *_label = nullptr;
  QSlider *_slider = nullptr;
  SpinBox *_spinBox = nullptr;

 private:
  void onSliderMoved(int position);
  void onSpinBoxChanged(decltype(std::declval<SpinBox>().value()) value);
  void connectSliderSpinBox();
  void disconnectSliderSpinBox();
  void deleteWidgets();

  int _timerId = 0;
  bool _connected = false;
};
