// A value enclosed in double quotes so that the interpreter reads it back as one unchanged item.
#pragma once

#include <QString>

namespace FrovQt {
// Each double quote becomes \" and a run of backslashes just before a double quote or the end is
// doubled, so that neither ends the quoted item early.
QString quotedValue(const QString &value);
}  // namespace FrovQt
