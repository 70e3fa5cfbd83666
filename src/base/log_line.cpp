#include "base/log_line.h"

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

bool needsEscape(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x20 && u < 0x7F)
        return false; // printable ASCII, most of any line
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || isBidiControl(c);
}

void appendEscaped(QString& out, QChar c)
{
    if (!needsEscape(c))
        out += c;
    else if (c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029))
        out += QStringLiteral("\\n");
    else if (c == u'\r')
        out += QStringLiteral("\\r");
    else if (c == u'\t')
        out += QStringLiteral("\\t");
    else
        appendUnicodeEscape(out, c);
}

QString escaped(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), needsEscape))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text)
        appendEscaped(out, c);
    return out;
}

} // namespace log_line
