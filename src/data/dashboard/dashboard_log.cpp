#include "data/dashboard/dashboard_log.h"

#include "base/log_line.h"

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
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\r')
            continue;
        log_line::appendEscaped(out, c);
        ++kept;
    }
    return out;
}

} // namespace dashboard_log
