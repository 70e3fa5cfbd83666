#include "update/update_types.h"

#include <algorithm>
#include <cmath>

namespace {

// No installer comes near this; a larger (or negative) size is clamped so
// that no value of the manifest converts out of range.
constexpr qint64 kMaxDownloadSize = 1LL << 40;

qint64 clampedDownloadSize(const Json& size)
{
    if (size.is_number_unsigned())
        return qint64(std::min<quint64>(size.get<quint64>(), quint64(kMaxDownloadSize)));
    if (size.is_number_integer())
        return std::clamp<qint64>(size.get<qint64>(), 0, kMaxDownloadSize);
    const double d = size.get<double>();
    if (!std::isfinite(d))
        return d > 0 ? kMaxDownloadSize : 0;
    return qint64(std::clamp(d, 0.0, double(kMaxDownloadSize)));
}

} // namespace

#include <QStringList>

QString toString(UpdatePhase phase)
{
    switch (phase) {
    case UpdatePhase::idle:
        return QStringLiteral("UpdatePhase.idle");
    case UpdatePhase::downloading:
        return QStringLiteral("UpdatePhase.downloading");
    case UpdatePhase::readyToInstall:
        return QStringLiteral("UpdatePhase.readyToInstall");
    case UpdatePhase::installing:
        return QStringLiteral("UpdatePhase.installing");
    case UpdatePhase::error:
        return QStringLiteral("UpdatePhase.error");
    }
    return {};
}

UpdateManifest UpdateManifest::fromJson(const Json& json, const QString& platformKey)
{
    if (!json.is_object())
        throw json::TypeError("manifest", "object", json);
    const json::Reader r(json);
    UpdateManifest m;
    m.version = r.string("version");
    m.minSupported = r.string("minSupported");
    m.notes = r.optString("notes");

    const Json* platforms = r.raw("platforms");
    if (!platforms || !platforms->is_object())
        return m;
    const auto entryIt = platforms->find(json::toStd(platformKey));
    if (entryIt == platforms->end() || !entryIt->is_object())
        return m;
    const Json& entry = *entryIt;
    const json::Reader entryReader(entry);
    const Json* update = entryReader.raw("update");
    const Json& source = update && update->is_object() ? *update : entry;
    const json::Reader sourceReader(source);
    const std::optional<QString> url = sourceReader.optString("url");
    const std::optional<QString> sha256 = sourceReader.optString("sha256");
    if (url && sha256 && !url->isEmpty() && !sha256->isEmpty()) {
        PlatformDownloadDescriptor d { *url, *sha256, std::nullopt };
        if (const Json* size = sourceReader.raw("size"); size && size->is_number())
            d.size = clampedDownloadSize(*size);
        m.descriptor = d;
        const std::optional<QString> entryVersion = entryReader.optString("version");
        if (entryVersion && !entryVersion->isEmpty())
            m.platformVersion = entryVersion;
    } else {
        const Json* entryVersion = entryReader.raw("version");
        if (entryVersion && entryVersion->is_string() && !entryVersion->get<std::string>().empty())
            m.platformVersion = json::toQString(entryVersion->get<std::string>());
    }
    return m;
}

namespace {
QList<int> pieces(QString version)
{
    version = version.section(QLatin1Char('+'), 0, 0).section(QLatin1Char('-'), 0, 0);
    QList<int> out;
    const QStringList parts = version.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = i < parts.size() ? parts.at(i).trimmed().toInt(&ok) : 0;
        out << (ok ? value : 0);
    }
    return out;
}
} // namespace

int semverCompare(const QString& installed, const QString& offered)
{
    const QList<int> a = pieces(installed);
    const QList<int> b = pieces(offered);
    for (int i = 0; i < 3; ++i) {
        if (a.at(i) != b.at(i))
            return a.at(i) < b.at(i) ? -1 : 1;
    }
    return 0;
}
