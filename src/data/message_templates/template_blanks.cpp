#include "data/message_templates/template_blanks.h"

#include <QRegularExpression>

#include <algorithm>

namespace template_blanks {

QList<qint64> extractPlaceholderIndices(const QString& text)
{
    static const QRegularExpression blank(QStringLiteral("\\{\\{(\\d+)\\}\\}"));
    QList<qint64> numbers;
    QRegularExpressionMatchIterator it = blank.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        bool ok = false;
        const qint64 number = match.captured(1).toLongLong(&ok);
        if (ok && number > 0 && !numbers.contains(number))
            numbers.append(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QStringList variablesOf(const QString& text)
{
    QStringList out;
    for (qint64 number : extractPlaceholderIndices(text))
        out.append(QString::number(number));
    return out;
}

Insertion insertNextBlank(const QString& text, int selectionStart, int selectionEnd)
{
    const QList<qint64> numbers = extractPlaceholderIndices(text);
    const qint64 next = numbers.isEmpty() ? 1 : numbers.last() + 1;
    const QString token = QStringLiteral("{{") + QString::number(next) + QStringLiteral("}}");
    if (selectionStart < 0 || selectionEnd < 0 || selectionStart > text.size() || selectionEnd > text.size())
        return { text + token, int(text.size() + token.size()) };
    const int from = std::min(selectionStart, selectionEnd);
    const int to = std::max(selectionStart, selectionEnd);
    QString out = text;
    out.replace(from, to - from, token);
    return { out, int(from + token.size()) };
}

} // namespace template_blanks
