#include "platform/settings_preferences_store.h"

#include "base/debug_print.h"
#include "base/json.h"
#include "config/brand_config.h"
#include "platform/platform_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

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
} // namespace

SettingsPreferencesStore::SettingsPreferencesStore(const QString& filePath)
    : _filePath(filePath)
{
    open();
}

SettingsPreferencesStore::~SettingsPreferencesStore() = default;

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

    auto settings = std::make_unique<QSettings>(_filePath, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError) {
        debugPrint(kTag + QStringLiteral("Could not read preferences file ") + _filePath
            + QStringLiteral(" (") + statusText(settings->status())
            + QStringLiteral("); keeping preferences in memory"));
        return;
    }

    QHash<QString, QVariant> values;
    int skipped = 0;
    for (const QString& stored : settings->allKeys()) {
        const auto value = decodeValue(settings->value(stored));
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
    _settings = std::move(settings);
}

void SettingsPreferencesStore::changed(const QString& key, const QVariant* value)
{
    if (!_settings || key.isEmpty())
        return;
    if (value)
        _settings->setValue(encodeKey(key), encodeValue(*value));
    else
        _settings->remove(encodeKey(key));
    _settings->sync();
    if (_settings->status() != QSettings::NoError) {
        writeFailed(statusText(_settings->status()));
        return;
    }
    // A file written for the first time gets the umask's mode; later writes
    // keep the mode of the file they replace.
    if (!_filePrivate)
        _filePrivate = PlatformFolders::makePrivateFile(_filePath);
    _writeFailureLogged = false;
}

void SettingsPreferencesStore::writeFailed(const QString& reason)
{
    if (_writeFailureLogged)
        return;
    _writeFailureLogged = true;
    debugPrint(kTag + QStringLiteral("Could not write preferences file ") + _filePath + QStringLiteral(" (")
        + reason + QStringLiteral("); the value stays in memory"));
}
