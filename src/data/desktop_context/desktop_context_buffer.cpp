#include "data/desktop_context/desktop_context_buffer.h"

#include "base/debug_print.h"
#include "base/json_text_writer.h"
#include "platform/box.h"
#include "platform/box_store.h"
#include "platform/hive_bootstrap.h"
#include "platform/platform_folders.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Never destroyed: its database connection must not be closed after the
// application object is gone. Every write is committed when it returns.
BoxStore& privateStore()
{
    static BoxStore* store = new BoxStore;
    return *store;
}

void removeBoxFiles(const QString& folder)
{
    const QString base = folder + QLatin1Char('/') + BoxStore::fileNameFor(DesktopContextBuffer::boxName);
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        if (QFile::exists(base + suffix))
            QFile::remove(base + suffix);
    }
    // Older versions wrote the box under its bare name as well.
    const QString bare = folder + QLatin1Char('/') + DesktopContextBuffer::boxName;
    if (QFileInfo(bare).isFile())
        QFile::remove(bare);
}

} // namespace

DesktopContextBuffer::DesktopContextBuffer(BoxOpener opener)
    : _opener(std::move(opener))
{ }

QString DesktopContextBuffer::folder()
{
    return PlatformFolders::localAppData() + QLatin1Char('/') + HiveBootstrap::subdirectory()
        + QStringLiteral("/desktop_context");
}

void DesktopContextBuffer::deleteLegacyCopies()
{
    removeBoxFiles(PlatformFolders::documents());
    if (BoxStore::instance().isBoxOpen(boxName))
        BoxStore::instance().closeBox(boxName);
    removeBoxFiles(HiveBootstrap::dataFolder());
}

void DesktopContextBuffer::initialize()
{
    if (_box)
        return;
    if (_opener) {
        _box = _opener();
    } else {
        try {
            BoxStore& store = privateStore();
            if (!store.isInitialized() || store.folder() != folder())
                store.init(folder());
            _box = store.openBox(boxName);
        } catch (const std::exception& e) {
            debugPrint(
                QStringLiteral("[DesktopContextBuffer] box store unavailable, keeping events in memory: ")
                + QString::fromUtf8(e.what()));
            _box = privateStore().openMemoryBox(boxName);
        }
    }
    // A capture's write never waits for the log to be folded into the file.
    _box->foldLogWhenIdle(logSettleMs, quietFoldBytes, maxLogBytes);
}

qint64 DesktopContextBuffer::push(const DesktopContextEvent& event, const QString& userId)
{
    const QList<qint64> keys = pushAll({ event }, userId);
    return keys.value(0);
}

QList<qint64> DesktopContextBuffer::pushAll(const QList<DesktopContextEvent>& events, const QString& userId)
{
    initialize();
    QList<qint64> keys;
    QList<std::pair<QString, std::optional<BufferedEvent>>> added;
    QStringList dropped;
    const bool userReadsBack = userId.isValidUtf16();
    json::TextWriter text;
    _box->batch([&] {
        // The oldest entries go before the new ones are written, so that the
        // new ones take the pages the old ones leave (wiped as they are freed),
        // and the write carries each page once.
        dropped = dropBeyondCapacity(int(events.size()));
        for (const DesktopContextEvent& event : events) {
            // {"userId":..., "event":{...}}, written as text directly.
            text.beginObject().key("userId").string(userId).key("event");
            event.writeJson(text);
            text.endObject();
            const bool textsValid = !text.replacedAny();
            const qint64 key = _box->addText(text.take());
            keys << key;
            std::optional<BufferedEvent> held;
            if (userReadsBack) {
                if (std::optional<DesktopContextEvent> readBack = event.readBack(textsValid))
                    held = BufferedEvent { key, userId, std::move(*readBack) };
            }
            added.append({ QString::number(key), std::move(held) });
        }
        if (events.size() > capacity)
            dropped += dropBeyondCapacity(0);
    });
    // Kept only once the write is committed.
    for (auto& [key, held] : added) {
        if (held)
            _pushed.insert(key, std::move(*held));
    }
    forget(dropped);
    return keys;
}

QStringList DesktopContextBuffer::dropBeyondCapacity(int incoming)
{
    const int excess = _box->count() + incoming - capacity;
    if (excess <= 0)
        return {};
    const QStringList dropped = _box->firstKeys(excess); // integer keys in increasing order
    for (const QString& k : dropped)
        _box->remove(k);
    return dropped;
}

const Json* DesktopContextBuffer::entry(const QString& key)
{
    if (const auto it = _entries.constFind(key); it != _entries.constEnd())
        return &*it;
    std::optional<Json> value = _box->get(key);
    if (!value)
        return nullptr;
    return &*_entries.insert(key, std::move(*value));
}

void DesktopContextBuffer::forget(const QStringList& keys)
{
    for (const QString& key : keys) {
        _entries.remove(key);
        _pushed.remove(key);
    }
}

QList<BufferedEvent> DesktopContextBuffer::peekBatch(int count, const QDateTime& now)
{
    initialize();
    QList<BufferedEvent> batch;
    // The first `count` keys are enough unless some of them are dropped;
    // then the rest follow, past the keys already looked at.
    QStringList keys = _box->firstKeys(count);
    const QSet<QString> first(keys.cbegin(), keys.cend());
    bool allKeys = keys.size() < count;
    for (qsizetype i = 0; batch.size() < count; ++i) {
        if (i == keys.size()) {
            if (allKeys)
                break;
            keys = _box->keys();
            allKeys = true;
            keys.removeIf([&first](const QString& key) { return first.contains(key); });
            i = -1;
            continue;
        }
        const QString& key = keys.at(i);
        if (const auto held = _pushed.constFind(key); held != _pushed.constEnd()) {
            BufferedEvent item = *held;
            if (!item.event.capturedAt.isValid())
                item.event.capturedAt = now;
            batch << std::move(item);
            continue;
        }
        try {
            const Json* value = entry(key);
            if (!value)
                continue;
            const Json& stored = json::requireObject(*value, "buffer entry");
            const json::Reader r(stored);
            BufferedEvent item;
            item.key = key.toLongLong();
            item.userId = r.string("userId");
            item.event = DesktopContextEvent::fromJson(json::requireObject(stored.at("event"), "event"), now);
            batch << item;
        } catch (const std::exception& e) {
            debugPrint(QStringLiteral("[DesktopContextBuffer] dropping corrupt entry ") + key
                + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            _box->remove(key);
            forget({ key });
        }
    }
    return batch;
}

void DesktopContextBuffer::remove(const QList<qint64>& keys)
{
    initialize();
    QStringList removed;
    for (const qint64 key : keys)
        removed << QString::number(key);
    _box->batch([&] {
        for (const QString& key : removed)
            _box->remove(key);
    });
    forget(removed);
}

void DesktopContextBuffer::purgeOlderThan(const QDateTime& cutoff)
{
    initialize();
    QStringList removed;
    _box->batch([&] { removed = purgeInBatch(cutoff); });
    forget(removed);
}

QStringList DesktopContextBuffer::purgeInBatch(const QDateTime& cutoff)
{
    QStringList removed;
    const auto drop = [&](const QString& key) {
        _box->remove(key);
        removed << key;
    };
    for (const QString& key : _box->keys()) {
        if (const auto held = _pushed.constFind(key); held != _pushed.constEnd()) {
            // A time that reads as none is kept, as in the text.
            const QDateTime& time = held->event.capturedAt;
            if (time.isValid() && time < cutoff)
                drop(key);
            continue;
        }
        try {
            const Json* value = entry(key);
            if (!value)
                continue;
            const Json* event = json::find(*value, "event");
            if (!event || !event->is_object()) {
                drop(key);
                continue;
            }
            const std::optional<QString> at = json::lenientString(*event, "capturedAt");
            const std::optional<QDateTime> time = at ? json::parseDateTime(*at) : std::nullopt;
            if (time && *time < cutoff)
                drop(key);
        } catch (const std::exception&) {
            drop(key);
        }
    }
    return removed;
}

void DesktopContextBuffer::clear()
{
    initialize();
    _box->clear();
    _entries.clear();
    _pushed.clear();
}

int DesktopContextBuffer::length() const
{
    return _box ? _box->count() : 0;
}
