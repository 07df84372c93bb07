// The panel in which the user picks the input layers, the output mode and the preview mode.
#pragma once

#include <QMetaType>
#include <QWidget>

#include "frov_qt/processing/modes.h"

class Ui_InOutPanel;

class InOutPanel : public QWidget {
  Q_OBJECT

 public:
  explicit InOutPanel(QWidget *parent = nullptr);
  ~InOutPanel() override;

  FrovQt::InputMode inputMode() const;
  FrovQt::OutputMode outputMode() const;
  FrovQt::PreviewMode previewMode() const;
  // A mode that no item carries selects that combo box's default.
  void setInputMode(FrovQt::InputMode mode);
  void setOutputMode(FrovQt::OutputMode mode);
  void setPreviewMode(FrovQt::PreviewMode mode);

  FrovQt::InputOutputState state() const;
  // Signals follow notify while the state is set; the notifications flag is restored after.
  void setState(const FrovQt::InputOutputState &state, bool notify);
  void reset();
  void disableNotifications() { _notifyValueChange = false; }
  void enableNotifications() { _notifyValueChange = true; }
  // The combo boxes only: the reset button stays usable.
  void setEnabled(bool on);
  void disable() { setEnabled(false); }
  void enable() { setEnabled(true); }

 public Q_SLOTS:
  void setDarkTheme();
  void onInputModeSelected(int);
  void onOutputModeSelected(int);
  void onPreviewModeSelected(int);
  void onResetButtonClicked();

 Q_SIGNALS:
  void inputModeChanged(FrovQt::InputMode mode);
  void previewModeChanged(FrovQt::PreviewMode mode);

 private:
  void setResetIcon();

  bool _notifyValueChange;
  Ui_InOutPanel *ui;
};

// Signal arguments, so that queued connections and signal spies can carry them.
Q_DECLARE_METATYPE(FrovQt::InputMode)
Q_DECLARE_METATYPE(FrovQt::PreviewMode)
