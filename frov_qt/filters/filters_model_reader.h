// Reads the "#@gui" filter definitions of the library text into the filter catalogue.
#pragma once

#include <QByteArray>
#include <QString>

class QBuffer;
class FiltersModel;

class FiltersModelReader {
 public:
  explicit FiltersModelReader(FiltersModel &model) : _model(model) {}
  // Adds a filter for every filter line, then removes the filters that hide lines name.
  void parseFiltersDefinitions(QByteArray &text);
  // The next line with its line end; the empty string at the end of the buffer (or at a line
  // that begins with byte 0).
  static QString readBufferLine(QBuffer &buffer);

 private:
  FiltersModel &_model;
};
