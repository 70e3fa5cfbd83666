#include "logging/log_line.h"

#include <algorithm>

namespace log_line {

namespace {

void appendUnicodeEscape(QString& out, QChar c)
{
    out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
}

} // namespace

bool isBidiControl(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

void appendEscaped(QString& out, QChar c)
{
    if (c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029))
        out += QStringLiteral("\\n");
    else if (c == u'\r')
        out += QStringLiteral("\\r");
    else if (isBidiControl(c))
        appendUnicodeEscape(out, c);
    else if (c.category() != QChar::Other_Control)
        out += c;
}

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        appendEscaped(out, c);
    return out;
}

QString withBidiControlsEscaped(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), isBidiControl))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (isBidiControl(c))
            appendUnicodeEscape(out, c);
        else
            out += c;
    }
    return out;
}

} // namespace log_line
