#include "data/chat/execution_receipt.h"

#include <QRegularExpression>
#include <QStringList>

std::optional<QList<ExecutionReceipt>> ExecutionReceipt::parseList(const Json& value)
{
    if (!value.is_array())
        return std::nullopt;
    QList<ExecutionReceipt> receipts;
    for (const Json& element : value) {
        if (!element.is_object())
            continue;
        auto labelIt = element.find("label");
        if (labelIt == element.end() || !labelIt->is_string())
            continue;
        const QString label = json::toQString(labelIt->get<std::string>()).trimmed();
        if (label.isEmpty())
            continue;
        ExecutionReceipt receipt;
        receipt.label = label;
        if (auto it = element.find("status"); it != element.end() && it->is_string()) {
            const QString status = json::toQString(it->get<std::string>()).toUpper();
            if (status == QLatin1String("EXECUTED"))
                receipt.status = ExecutionReceiptStatus::executed;
            else if (status == QLatin1String("DECLINED"))
                receipt.status = ExecutionReceiptStatus::declined;
            else if (status == QLatin1String("FAILED"))
                receipt.status = ExecutionReceiptStatus::failed;
        }
        auto nonEmptyText = [&](const char* key) -> std::optional<QString> {
            auto it = element.find(key);
            if (it == element.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
                return std::nullopt;
            return json::toQString(it->get<std::string>());
        };
        receipt.entity = nonEmptyText("entity");
        receipt.reason = nonEmptyText("reason");
        receipts << receipt;
    }
    return receipts;
}

QString stripExecutionReceiptSection(const QString& text)
{
    if (!text.contains(QLatin1String("What actually happened")))
        return text;
    static const QRegularExpression heading(QStringLiteral("^\\*\\*What actually happened:?\\*\\*:?$"));
    static const QRegularExpression listItem(QStringLiteral("^\\s*([-*+]|\\d+[.)])\\s+"));

    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype head = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (heading.match(lines[i].trimmed()).hasMatch()) {
            head = i;
            break;
        }
    }
    if (head < 0)
        return text;

    qsizetype last = head;
    int blanks = 0;
    for (qsizetype i = head + 1; i < lines.size(); ++i) {
        if (listItem.match(lines[i]).hasMatch()) {
            last = i;
            blanks = 0;
        } else if (lines[i].trimmed().isEmpty()) {
            if (++blanks >= 2)
                break;
        } else {
            break;
        }
    }

    QStringList before = lines.mid(0, head);
    while (!before.isEmpty() && before.last().trimmed().isEmpty())
        before.removeLast();
    QStringList after = lines.mid(last + 1);
    while (!after.isEmpty() && after.first().trimmed().isEmpty())
        after.removeFirst();

    auto trimEnd = [](QString s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1).isSpace())
            --n;
        s.truncate(n);
        return s;
    };
    if (!before.isEmpty() && !after.isEmpty())
        return before.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + after.join(QLatin1Char('\n'));
    if (!before.isEmpty())
        return trimEnd(before.join(QLatin1Char('\n')));
    if (!after.isEmpty())
        return trimEnd(after.join(QLatin1Char('\n')));
    return {};
}
