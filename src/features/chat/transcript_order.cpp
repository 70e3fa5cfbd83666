#include "features/chat/transcript_order.h"

#include "features/chat/conversation_data_source.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace transcript_order {

Order orderRows(const Facts& facts)
{
    Order out;
    const qsizetype count = qsizetype(facts.messages.size());
    std::vector<TranscriptRow>& rows = out.rows;
    rows.reserve(size_t(count) + facts.cells.size() + 2);
    if (facts.olderRow)
        rows.push_back({ olderRowKey, -1, TranscriptRowKind::olderPage });
    // Of several interrupt messages with one interrupt id only the newest shows.
    {
        QSet<QString> interruptIds;
        for (qsizetype i = count - 1; i >= 0; --i) {
            const std::optional<QString>& key = facts.messages[size_t(i)].interruptKey;
            if (!key)
                continue;
            if (interruptIds.contains(*key))
                out.hidden.insert(i);
            interruptIds.insert(*key);
        }
    }
    std::vector<std::pair<QDateTime, qsizetype>> order;
    order.reserve(size_t(count));
    bool sorted = true;
    QDateTime last;
    for (qsizetype i = 0; i < count; ++i) {
        if (!out.hidden.isEmpty() && out.hidden.contains(i))
            continue;
        const QDateTime& at = facts.messages[size_t(i)].createdAt;
        if (!order.empty() && at.isValid() && last.isValid() && at < last)
            sorted = false;
        if (at.isValid())
            last = at;
        order.emplace_back(at, i);
    }
    if (!sorted) {
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            if (!a.first.isValid() || !b.first.isValid())
                return false;
            return a.first < b.first;
        });
    }
    // A thread's drafts go among the messages by time; on a tie after the
    // messages, in their own order.
    const qsizetype cells = qsizetype(facts.cells.size());
    std::vector<std::pair<QDateTime, qsizetype>> cellOrder;
    cellOrder.reserve(size_t(cells));
    for (qsizetype j = 0; j < cells; ++j)
        cellOrder.emplace_back(facts.cells[size_t(j)].createdAt, j);
    std::stable_sort(cellOrder.begin(), cellOrder.end(), [](const auto& a, const auto& b) {
        return a.first.isValid() && b.first.isValid() && a.first < b.first;
    });
    QSet<QString> cellKeys;
    size_t nextCell = 0;
    const auto pushCellsBefore = [&](const std::optional<QDateTime>& at) {
        while (nextCell < cellOrder.size()
            && (!at
                || (at->isValid() && cellOrder[nextCell].first.isValid()
                    && cellOrder[nextCell].first < *at))) {
            const qsizetype j = cellOrder[nextCell++].second;
            QString key = cellKeyPrefix + facts.cells[size_t(j)].id;
            if (cellKeys.contains(key))
                key += QStringLiteral("\x02") + QString::number(j);
            cellKeys.insert(key);
            rows.push_back({ key, j, TranscriptRowKind::cell });
        }
    };
    // Keys are unique: a message without an id, or a second one with the same
    // id, gets a key of its place.
    QHash<QString, int> seen;
    seen.reserve(count);
    for (const auto& [at, i] : order) {
        if (cells > 0)
            pushCellsBefore(at);
        QString key = facts.messages[size_t(i)].id;
        if (key.isEmpty())
            key = QStringLiteral("\x02") + QString::number(i);
        const int n = seen[key]++;
        if (n > 0)
            key += QStringLiteral("\x02") + QString::number(n);
        rows.push_back({ key, i, TranscriptRowKind::message });
    }
    pushCellsBefore(std::nullopt);
    if (facts.pollingRow)
        rows.push_back({ pollingRowKey, -1, TranscriptRowKind::polling });
    return out;
}

Facts readFacts(const ConversationDataSource& source, bool olderRow, bool pollingRow)
{
    Facts facts;
    facts.olderRow = olderRow;
    facts.pollingRow = pollingRow;
    const qsizetype count = source.messageCount();
    facts.messages.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        facts.messages.push_back({ source.idAt(i), source.createdAtAt(i), source.interruptKeyAt(i) });
    const qsizetype cells = source.cellCount();
    facts.cells.reserve(size_t(cells));
    for (qsizetype j = 0; j < cells; ++j) {
        const HitlInterruptCell cell = source.cellAt(j);
        facts.cells.push_back({ cell.id, cell.createdAt });
    }
    return facts;
}

} // namespace transcript_order
