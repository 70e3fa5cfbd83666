#include "features/connector_setup/custom_streams_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/connections/connection_settings_service.h"
#include "data/core/format_utils.h"

#include <QPointer>

#include <cmath>

CustomStreamsViewModel::CustomStreamsViewModel(
    QString connectionId, ConnectorSetupServices services, QObject* parent)
    : StateViewModel(parent)
    , _connectionId(std::move(connectionId))
    , _services(std::move(services))
{ }

void CustomStreamsViewModel::reload()
{
    runDetached(load());
}

QCoro::Task<> CustomStreamsViewModel::load()
{
    const ConnectionSettingsService service(_services.http());
    QCoro::Task<QList<Json>> task = service.fetchStreamsForConnection(_connectionId);
    const Loadable<QList<Json>>::Describe describe = [](std::exception_ptr failure) {
        debugPrint(QStringLiteral("[CustomSystemStreams] load error: ") + describeException(failure));
        return QStringLiteral("Couldn't load this system's streams. Pull to retry.");
    };
    const Loadable<QList<Json>>::Changed changed = changedCallback();
    co_await _state.streams.run(this, std::move(task), describe, changed);
}

const QList<Json>& CustomStreamsViewModel::streams() const
{
    return _state.streams.valueOrEmpty();
}

QString CustomStreamsViewModel::labelFor(const Json& row)
{
    for (const char* key : { "meaningLabel", "nodeLabel", "schemaTag" }) {
        const Json* value = json::find(row, key);
        if (!value || !value->is_string())
            continue;
        const QString text = json::toQString(value->get<std::string>()).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("Records");
}

std::optional<QString> CustomStreamsViewModel::healthLine(const Json& row, const QDateTime& now)
{
    QStringList parts;
    if (const Json* cadence = json::find(row, "cadenceMinutes"); cadence && cadence->is_number()) {
        const double minutes = cadence->get<double>();
        if (std::isfinite(minutes) && minutes > 0)
            parts << QStringLiteral("Checked every %1 min").arg(qint64(std::trunc(minutes)));
    }
    const std::optional<QDateTime> sampled
        = json::Reader(json::asObject(row)).lenientDateTime("lastSampledAt");
    if (!parts.isEmpty() || sampled)
        parts << (sampled ? QStringLiteral("Last checked ") + formatRelativeTime(sampled, now)
                          : QStringLiteral("Not checked yet"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> CustomStreamsViewModel::schemaTagOf(const Json& row)
{
    const Json* tag = json::find(row, "schemaTag");
    if (!tag || !tag->is_string())
        return std::nullopt;
    return json::toQString(tag->get<std::string>());
}
