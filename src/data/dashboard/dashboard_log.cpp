#include "data/dashboard/dashboard_log.h"

namespace dashboard_log {

QString serverText(const QString& text)
{
    QString out;
    out.reserve(qMin(text.size(), serverTextLimit) + 8);
    int kept = 0;
    for (const QChar c : text) {
        if (kept >= serverTextLimit) {
            out += QChar(0x2026);
            break;
        }
        if (c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
        } else if (c.category() == QChar::Other_Control) {
            continue;
        } else {
            out += c;
        }
        ++kept;
    }
    return out;
}

} // namespace dashboard_log
