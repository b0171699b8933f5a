#pragma once
#include <QString>
#include <QStringList>

namespace app {

// Turns a filter in the system's file-dialog spelling, "Description|patterns|Description|patterns||"
// (patterns separated by ';'), into Qt's name filters, "Description (patterns)" each. A description
// that already names its patterns in brackets is kept as it is.
QStringList NameFiltersFromWindowsFilter(const QString& filter);

}  // namespace app
