#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class ConversationDataSource;

// What one row of a transcript stands for.
enum class TranscriptRowKind {
    message, // a message of the source (index: the message's)
    olderPage, // the row above the messages while older ones exist or load
    polling, // the status line of a running background check, below them
    cell, // a thread's approval cell (index: the cell's)
};

// One row of a transcript, top to bottom. Keys are unique in a transcript.
struct TranscriptRow {
    QString key;
    qsizetype index = -1; // in the source; -1 for the status rows
    TranscriptRowKind kind = TranscriptRowKind::message;

    bool operator==(const TranscriptRow&) const = default;
};

namespace transcript_order {

inline const QString olderRowKey = QStringLiteral("\x01older");
inline const QString pollingRowKey = QStringLiteral("\x01polling");
inline const QString cellKeyPrefix = QStringLiteral("\x03cell:");

// What the order of a transcript depends on, in the source's order.
struct MessageFacts {
    QString id;
    QDateTime createdAt;
    std::optional<QString> interruptKey; // none: no interrupt
};
struct CellFacts {
    QString id;
    QDateTime createdAt;
};
struct Facts {
    std::vector<MessageFacts> messages;
    std::vector<CellFacts> cells;
    bool olderRow = false;
    bool pollingRow = false;
};

struct Order {
    std::vector<TranscriptRow> rows;
    // The messages left out: older interrupts of an id a newer one has.
    QSet<qsizetype> hidden;
};

// The rows of a transcript:
// - the older-page row first, the polling row last, when asked for;
// - of several interrupt messages with one interrupt key only the newest
//   (the last in the source) shows;
// - messages by time, stable; a list in time order (messages without a
//   valid time aside) is kept as it is;
// - cells among the messages by time: before a later message, after the
//   messages of the same time, in their own order on a tie; a cell without
//   a valid time holds itself and the cells after it back until after the
//   last message;
// - a message without an id, or a second one with the same id (and likewise
//   a second cell of one id), gets a key made from its place.
Order orderRows(const Facts& facts);

// The facts of a source's messages and cells.
Facts readFacts(const ConversationDataSource& source, bool olderRow, bool pollingRow);

} // namespace transcript_order
