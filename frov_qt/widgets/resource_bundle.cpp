// Registration of the resource bundle.
#include "frov_qt/widgets/resource_bundle.h"

#include <QtGlobal>

// Outside any namespace, as the registration functions are.
static void registerBundles() {
  Q_INIT_RESOURCE(frov_qt);
  Q_INIT_RESOURCE(frov_qt_translations);
}

void FrovQt::registerResources() {
  static const bool registered = [] {
    registerBundles();
    return true;
  }();
  (void)registered;
}
