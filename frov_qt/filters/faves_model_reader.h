// Reads the favourites file (or its older text form) and imports the GTK front end's favourites.
#pragma once

#include <QJsonObject>
#include <QString>

#include "frov_qt/filters/faves_model.h"

class FavesModelReader {
 public:
  explicit FavesModelReader(FavesModel &model) : _model(model) {}
  // Adds the faves of "frov_qt_faves.json", or of "frov_qt_faves" when there is no JSON file.
  void loadFaves();
  // Adds the faves of "gimp_faves", their commands' "gimp_" prefix turned into "fx_".
  void importFavesFromFrovGTK();
  static QString frovGTKFavesFilename();
  static bool frovGTKFaveFileAvailable();
  static FavesModel::Fave jsonObjectToFave(const QJsonObject &object);

 private:
  FavesModel &_model;
};
