#pragma once

#include "data/desktop_context/desktop_context_models.h"

#include "base/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Box;

// One queued event and the account it was captured for.
struct BufferedEvent {
    qint64 key = 0;
    QString userId;
    DesktopContextEvent event;
};

// The queue of captured events waiting for upload: a box of its own (not the
// shared store under the documents folder) in an owner-only folder under the
// local application data folder, keys increasing and never reused, at most
// 500 entries (the oldest go first).
class DesktopContextBuffer {
public:
    static constexpr int capacity = 500;
    static inline const QString boxName = QStringLiteral("desktop_context_buffer");
    using BoxOpener = std::function<std::shared_ptr<Box>()>;
    // The box's write-ahead log is folded into its file this long after the
    // last write once it holds quietFoldBytes, or by the write that takes it
    // past maxLogBytes when writes never pause (see Box::foldLogWhenIdle()).
    static constexpr int logSettleMs = 2000;
    static constexpr qint64 quietFoldBytes = 1024 * 1024;
    static constexpr qint64 maxLogBytes = 4 * 1024 * 1024;

    // Without an opener the buffer opens its box in folder().
    explicit DesktopContextBuffer(BoxOpener opener = {});

    // The buffer's own folder: localAppData + "/" + the brand's data
    // subdirectory + "/desktop_context".
    static QString folder();
    // Deletes, unread, copies of the buffer older versions left in the
    // documents folder and in the shared store's folder.
    static void deleteLegacyCopies();

    // Opens the box once; a box that cannot be opened is held in memory.
    void initialize();
    bool isInitialized() const { return bool(_box); }

    qint64 push(const DesktopContextEvent& event, const QString& userId);
    // Queues several events in one write (the oldest entries beyond the
    // capacity dropped in the same write); returns their keys in order.
    QList<qint64> pushAll(const QList<DesktopContextEvent>& events, const QString& userId);
    // The oldest entries, up to `count`, oldest first; corrupt entries are
    // deleted ("[DesktopContextBuffer] dropping corrupt entry <key>: <error>").
    QList<BufferedEvent> peekBatch(int count, const QDateTime& now);
    void remove(const QList<qint64>& keys);
    // Deletes entries captured before `cutoff` and entries that do not decode.
    void purgeOlderThan(const QDateTime& cutoff);
    void clear();
    // 0 until the box was opened in this process.
    int length() const;

private:
    // Within a batch: drops the oldest entries beyond the capacity, leaving
    // room for `incoming` more, and returns their keys.
    QStringList dropBeyondCapacity(int incoming);
    QStringList purgeInBatch(const QDateTime& cutoff);
    // The stored entry under `key`, read from the box once (null when there
    // is none); valid until the kept entries change.
    const Json* entry(const QString& key);
    void forget(const QStringList& keys);

    BoxOpener _opener;
    std::shared_ptr<Box> _box;
    // The buffer is its box's only writer, so what it holds of its entries
    // stays true. Decoding an entry's text costs far more than keeping it
    // (at most the capacity: a few MB when full): each batch is peeked
    // right after its events were pushed, a batch waiting for its upload is
    // peeked again after each failure, and the oldest entries are read by
    // every purge.
    // Entries pushed in this process, as reading their text gives them
    // (DesktopContextEvent::readBack(); an event whose text reads
    // differently is read from the box), their capture time invalid where
    // the text gives none (a peek takes its `now`).
    QHash<QString, BufferedEvent> _pushed;
    // Other entries as stored, by key, once read.
    QHash<QString, Json> _entries;
};
