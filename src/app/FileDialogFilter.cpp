/*
 * Turns a '|'-separated list of description and pattern pairs into Qt name filters. Each
 * description is paired with its ';'-separated patterns, rejoined with spaces.
 */
#include "app/FileDialogFilter.h"

namespace app {

QStringList NameFiltersFromWindowsFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    // The list ends at the first empty description (the closing "||").
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        if (description.isEmpty())
            break;
        // For "Text|*.txt;;*.log||" the empty piece between ';' is skipped, giving "*.txt *.log"
        // and so "Text (*.txt *.log)"; the trailing "" then ends the loop.
        const QString patterns =
            parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // A description such as "Text (*.txt)" with pattern "*.txt" already contains "(*.txt)", so
        // it is kept unchanged rather than doubled.
        if (patterns.isEmpty() || description.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            nameFilters << description;
        else
            nameFilters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return nameFilters;
}

}  // namespace app
