// Writes the favourites to "frov_qt_faves.json", never over a file that does not load.
#pragma once

#include <QJsonObject>
#include <QString>

#include "frov_qt/filters/faves_model.h"

class FavesModelWriter {
 public:
  explicit FavesModelWriter(const FavesModel &model) : _model(model) {}
  ~FavesModelWriter() = default;
  // Writes the model whole (written aside, then renamed) and removes the older text file; false,
  // with a message on the standard error stream, when the file could not be written.
  bool writeFaves();
  static QJsonObject faveToJsonObject(const FavesModel::Fave &fave);

 private:
  const FavesModel &_model;
};
