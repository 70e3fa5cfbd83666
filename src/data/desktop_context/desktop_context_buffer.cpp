#include "data/desktop_context/desktop_context_buffer.h"

#include "base/debug_print.h"
#include "platform/box.h"
#include "platform/box_store.h"
#include "platform/hive_bootstrap.h"
#include "platform/platform_folders.h"

#include <QFile>
#include <QFileInfo>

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
    keys.reserve(events.size());
    _box->batch([&] {
        for (const DesktopContextEvent& event : events) {
            const Json entry { { "userId", json::toStd(userId) }, { "event", event.toJson() } };
            keys << _box->add(entry);
        }
        dropBeyondCapacity();
    });
    return keys;
}

void DesktopContextBuffer::dropBeyondCapacity()
{
    int excess = _box->count() - capacity;
    if (excess <= 0)
        return;
    const QStringList keys = _box->keys(); // integer keys in increasing order
    for (const QString& k : keys) {
        if (excess <= 0)
            break;
        _box->remove(k);
        --excess;
    }
}

QList<BufferedEvent> DesktopContextBuffer::peekBatch(int count, const QDateTime& now)
{
    initialize();
    QList<BufferedEvent> batch;
    const QStringList keys = _box->keys();
    for (qsizetype i = 0; i < keys.size() && batch.size() < count; ++i) {
        const QString& key = keys.at(i);
        try {
            const std::optional<Json> value = _box->get(key);
            if (!value)
                continue;
            const Json& entry = json::requireObject(*value, "buffer entry");
            const json::Reader r(entry);
            BufferedEvent item;
            item.key = key.toLongLong();
            item.userId = r.string("userId");
            item.event = DesktopContextEvent::fromJson(json::requireObject(entry.at("event"), "event"), now);
            batch << item;
        } catch (const std::exception& e) {
            debugPrint(QStringLiteral("[DesktopContextBuffer] dropping corrupt entry ") + key
                + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            _box->remove(key);
        }
    }
    return batch;
}

void DesktopContextBuffer::remove(const QList<qint64>& keys)
{
    initialize();
    _box->batch([&] {
        for (const qint64 key : keys)
            _box->remove(QString::number(key));
    });
}

void DesktopContextBuffer::purgeOlderThan(const QDateTime& cutoff)
{
    initialize();
    _box->batch([&] { purgeInBatch(cutoff); });
}

void DesktopContextBuffer::purgeInBatch(const QDateTime& cutoff)
{
    for (const QString& key : _box->keys()) {
        try {
            const std::optional<Json> value = _box->get(key);
            if (!value)
                continue;
            const Json* event = json::find(*value, "event");
            if (!event || !event->is_object()) {
                _box->remove(key);
                continue;
            }
            const std::optional<QString> at = json::lenientString(*event, "capturedAt");
            const std::optional<QDateTime> time = at ? json::parseDateTime(*at) : std::nullopt;
            if (time && *time < cutoff)
                _box->remove(key);
        } catch (const std::exception&) {
            _box->remove(key);
        }
    }
}

void DesktopContextBuffer::clear()
{
    initialize();
    _box->clear();
}

int DesktopContextBuffer::length() const
{
    return _box ? _box->count() : 0;
}
