// The base of every parameter type, and the factory that reads one declaration "name = type(arguments)".
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class KeypointList;
class QWidget;

class AbstractParameter : public QObject {
  Q_OBJECT

 public:
  AbstractParameter(QObject *parent, bool actualParameter);
  ~AbstractParameter() override;

  // Whether the value goes into the value string.
  bool isActualParameter() const { return _actualParameter; }

  virtual bool isVisible() const;
  // Makes the widgets into that row of the panel's grid layout.
  virtual void addTo(QWidget *widget, int row) = 0;
  // The contribution to the value string, quotes included where the type quotes.
  virtual QString textValue() const = 0;
  // The value as the parameter cache and the favourites store it.
  virtual QString unquotedTextValue() const;
  virtual bool isQuoted() const;
  // Takes a value in the form unquotedTextValue() gives.
  virtual void setValue(const QString &value) = 0;
  // Forgets a one-shot state.
  virtual void clear();
  virtual void reset() = 0;
  virtual void addToKeypointList(KeypointList &list) const;
  virtual void extractPositionFromKeypointList(KeypointList &list);
  // Reads one declaration at the NUL-terminated UTF-8 text; length gets the bytes it used.
  virtual bool initFromText(const char *text, int &length) = 0;

  // A new parameter, or null: with an empty error, no declaration starts at the text; otherwise the
  // error tells why the declaration was refused. Reads never pass the text's terminating NUL.
  static AbstractParameter *createFromText(const char *text, int &length, QString &error, QObject *parent);

 Q_SIGNALS:
  void valueChanged();

 protected:
  // The trimmed name and the trimmed argument text, and the declaration's length with the commas
  // and spaces after it; an empty list when the type word is not followed by a bracket pair.
  QStringList parseText(const QString &type, const char *text, int &length);
  // Whether the declaration's type word begins with that keyword.
  bool matchType(const QString &type, const char *text) const;
  void notifyIfRelevant();

 private:
  const bool _actualParameter;
  // Cleared by the "_" prefix of the type word: such a parameter never announces its changes.
  bool _update;
};
