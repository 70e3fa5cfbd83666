#include "platform/settings_preferences_store.h"

#include "base/debug_print.h"
#include "base/json.h"
#include "config/brand_config.h"
#include "platform/platform_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// What a store and the writer thread share of one file.
struct PreferencesFile {
    explicit PreferencesFile(QString filePath)
        : path(std::move(filePath))
    { }

    const QString path;
    // The writer's alone: whether the file has been made the user's alone.
    bool madePrivate = false;
    std::mutex lock;
    // Why the last write failed; none once one succeeded. Under `lock`.
    std::optional<QString> failure;
    // The store's alone: whether that failure has been logged.
    bool failureLogged = false;
};

namespace {
const QString kTag = QStringLiteral("[Preferences] ");

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return QStringLiteral("no error");
    case QSettings::AccessError:
        return QStringLiteral("access error");
    case QSettings::FormatError:
        return QStringLiteral("format error");
    }
    return QStringLiteral("unknown error");
}

QString encodeValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("b:true") : QStringLiteral("b:false");
    case QMetaType::LongLong:
        return QStringLiteral("i:") + QString::number(value.toLongLong());
    case QMetaType::Double:
        return QStringLiteral("d:") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QStringList: {
        Json list = Json::array();
        for (const QString& s : value.toStringList())
            list.push_back(json::toStd(s));
        return QStringLiteral("l:") + QString::fromUtf8(json::dump(list));
    }
    default:
        return QStringLiteral("s:") + value.toString();
    }
}

std::optional<QVariant> decodeValue(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = stored.toString();
    if (text.size() < 2 || text.at(1) != QLatin1Char(':'))
        return std::nullopt;
    const QString body = text.mid(2);
    bool ok = false;
    switch (text.at(0).unicode()) {
    case 'b':
        if (body == QLatin1String("true"))
            return QVariant(true);
        if (body == QLatin1String("false"))
            return QVariant(false);
        return std::nullopt;
    case 'i': {
        const qlonglong n = body.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant::fromValue(n)) : std::nullopt;
    }
    case 'd': {
        const double d = body.toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    case 's':
        return QVariant(body);
    case 'l': {
        const auto parsed = json::parse(body);
        if (!parsed || !parsed->is_array())
            return std::nullopt;
        QStringList list;
        for (const Json& item : *parsed) {
            if (!item.is_string())
                return std::nullopt;
            list.append(json::toQString(item.get<std::string>()));
        }
        return QVariant(list);
    }
    default:
        return std::nullopt;
    }
}

// One change for the writer: the encoded key, and its encoded value or none
// when the key was removed.
struct Change {
    std::shared_ptr<PreferencesFile> file;
    QString key;
    std::optional<QString> value;
};

// The one thread that writes the preferences files, each file's changes in
// their order; the changes that wait for it together go in with one sync of
// each file. It is never stopped: a store going away waits for it instead.
class PreferencesWriter {
public:
    static PreferencesWriter& instance()
    {
        static PreferencesWriter* const writer = [] {
            auto* made = new PreferencesWriter;
            running().store(made);
            // What still waits is written while the application object goes,
            // before the globals of Qt that QSettings uses do.
            if (QCoreApplication::instance())
                qAddPostRoutine(&PreferencesWriter::drain);
            return made;
        }();
        return *writer;
    }

    // Returns once every change posted so far is written; at once when
    // nothing was ever posted.
    static void drain()
    {
        if (PreferencesWriter* writer = running().load()) {
            std::unique_lock lock(writer->_lock);
            writer->_idle.wait(lock, [writer] { return writer->_queue.empty() && !writer->_writing; });
        }
    }

    void post(Change change)
    {
        {
            const std::lock_guard lock(_lock);
            _queue.push_back(std::move(change));
        }
        _wake.notify_one();
    }

private:
    // The writer lives to the end of the process: its thread is never joined.
    PreferencesWriter()
    {
        std::thread([this] { run(); }).detach();
    }

    static std::atomic<PreferencesWriter*>& running()
    {
        static std::atomic<PreferencesWriter*> writer { nullptr };
        return writer;
    }

    void run()
    {
        std::unique_lock lock(_lock);
        for (;;) {
            _wake.wait(lock, [this] { return !_queue.empty(); });
            std::deque<Change> batch;
            batch.swap(_queue);
            _writing = true;
            lock.unlock();
            // Each file once, its changes in their order (no file depends on
            // another's order).
            std::vector<PreferencesFile*> files;
            for (const Change& change : batch) {
                if (std::find(files.begin(), files.end(), change.file.get()) == files.end())
                    files.push_back(change.file.get());
            }
            for (PreferencesFile* file : files)
                write(*file, batch);
            lock.lock();
            _writing = false;
            if (_queue.empty())
                _idle.notify_all();
        }
    }

    // Writes the changes of `batch` to `file` with one sync.
    static void write(PreferencesFile& file, const std::deque<Change>& batch)
    {
        std::optional<QString> failure;
        {
            QSettings settings(file.path, QSettings::IniFormat);
            for (const Change& change : batch) {
                if (change.file.get() != &file)
                    continue;
                if (change.value)
                    settings.setValue(change.key, *change.value);
                else
                    settings.remove(change.key);
            }
            settings.sync();
            if (settings.status() != QSettings::NoError)
                failure = statusText(settings.status());
        }
        // A file written for the first time gets the umask's mode; later
        // writes keep the mode of the file they replace.
        if (!failure && !file.madePrivate)
            file.madePrivate = PlatformFolders::makePrivateFile(file.path);
        const std::lock_guard lock(file.lock);
        file.failure = std::move(failure);
    }

    std::mutex _lock;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Change> _queue;
    bool _writing = false;
};

// Logs the last write's failure once; a write that succeeds after it makes
// the next failure logged again.
void noteWrites(PreferencesFile& file)
{
    std::optional<QString> failure;
    {
        const std::lock_guard lock(file.lock);
        failure = file.failure;
    }
    if (!failure) {
        file.failureLogged = false;
        return;
    }
    if (file.failureLogged)
        return;
    file.failureLogged = true;
    debugPrint(kTag + QStringLiteral("Could not write preferences file ") + file.path + QStringLiteral(" (")
        + *failure + QStringLiteral("); the value stays in memory"));
}
} // namespace

SettingsPreferencesStore::SettingsPreferencesStore(const QString& filePath)
    : _filePath(filePath)
{
    open();
}

SettingsPreferencesStore::~SettingsPreferencesStore()
{
    if (!_file)
        return;
    PreferencesWriter::drain();
    // A store that goes with the process after the application object logs
    // nothing: where its lines would go may be gone.
    if (QCoreApplication::instance())
        noteWrites(*_file);
}

bool SettingsPreferencesStore::isReliable() const
{
    waitForWrites();
    return _file && !_unreadableEntries && !_file->failureLogged;
}

void SettingsPreferencesStore::waitForWrites() const
{
    if (!_file)
        return;
    PreferencesWriter::drain();
    noteWrites(*_file);
}

QString SettingsPreferencesStore::defaultFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(
        QStringLiteral("vesk-") + BrandConfig::brandKey() + QStringLiteral("/preferences.ini"));
}

QString SettingsPreferencesStore::encodeKey(const QString& key)
{
    // Everything but letters, digits, "-" and "_" is escaped, so "/" and "."
    // never reach QSettings' own key handling.
    return QString::fromLatin1(QUrl::toPercentEncoding(key, QByteArray(), QByteArrayLiteral(".~")));
}

QString SettingsPreferencesStore::decodeKey(const QString& stored)
{
    return QUrl::fromPercentEncoding(stored.toLatin1());
}

void SettingsPreferencesStore::open()
{
    // What earlier stores of this process wrote is read too.
    PreferencesWriter::drain();
    const QFileInfo info(_filePath);
    if (info.exists() && !info.isFile()) {
        debugPrint(kTag + QStringLiteral("Preferences file ") + _filePath
            + QStringLiteral(" is not a file; keeping preferences in memory"));
        return;
    }
    if (info.exists() && !info.isReadable()) {
        debugPrint(kTag + QStringLiteral("Preferences file ") + _filePath
            + QStringLiteral(" is not readable; keeping preferences in memory"));
        return;
    }
    PlatformFolders::makePrivateFolder(info.absolutePath());
    PlatformFolders::makePrivateFile(_filePath);

    const QSettings settings(_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        debugPrint(kTag + QStringLiteral("Could not read preferences file ") + _filePath
            + QStringLiteral(" (") + statusText(settings.status())
            + QStringLiteral("); keeping preferences in memory"));
        return;
    }

    QHash<QString, QVariant> values;
    int skipped = 0;
    for (const QString& stored : settings.allKeys()) {
        const auto value = decodeValue(settings.value(stored));
        if (!value) {
            ++skipped;
            continue;
        }
        values.insert(decodeKey(stored), *value);
    }
    _unreadableEntries = skipped > 0;
    if (skipped > 0)
        debugPrint(kTag + QStringLiteral("Ignored ") + QString::number(skipped)
            + QStringLiteral(" unreadable entries in ") + _filePath);
    load(std::move(values));
    _file = std::make_shared<PreferencesFile>(_filePath);
}

void SettingsPreferencesStore::changed(const QString& key, const QVariant* value)
{
    if (!_file || key.isEmpty())
        return;
    // A failure learnt since the last change is logged now.
    noteWrites(*_file);
    PreferencesWriter::instance().post(
        { _file, encodeKey(key), value ? std::optional<QString>(encodeValue(*value)) : std::nullopt });
}
