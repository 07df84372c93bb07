// Opening the links of notes and link parameters, which may come from downloaded definitions.
#pragma once

#include <QString>

namespace FrovQt {
// Hands an http, https or mailto link to the desktop's handler; any other scheme (file, custom
// handlers) does nothing. True when the link was handed on.
bool openLink(const QString &link);
}  // namespace FrovQt
