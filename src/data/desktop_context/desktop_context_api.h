#pragma once

#include "base/json.h"
#include "data/desktop_context/desktop_context_models.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

class DioClient;

// The server's answer to an accepted batch: its echo of the preferences.
struct IngestBatchResult {
    bool captureEnabled = false;
    std::optional<QString> pausedUntil;
    int retentionDays = 7;
    // Absent when the reply leaves them out (the engine then keeps its own).
    std::optional<QStringList> excludedApps;
    std::optional<QStringList> excludedDomains;
    std::optional<QString> watchMode;
    std::optional<QStringList> allowedApps; // absent stays absent
    std::optional<QStringList> allowedDomains;

    // Throws json::TypeError for a value of the wrong type in any key.
    static IngestBatchResult fromJson(const Json& data);
};

struct IngestSuccess {
    IngestBatchResult result;
};
struct IngestUnauthorized { };
struct IngestPayloadTooLarge { };
struct IngestRejected {
    int statusCode = 0;
};
struct IngestNetworkError { };
// How one upload ended; an upload always ends in exactly one of them.
using IngestOutcome = std::variant<IngestSuccess, IngestUnauthorized, IngestPayloadTooLarge, IngestRejected,
    IngestNetworkError>;

namespace desktop_context {
// The flat preference form of "/user/desktop-context-preferences".
DesktopContextSettings settingsFromPrefs(const Json& prefs); // throws json::TypeError
Json prefsBody(const DesktopContextSettings& settings);
// A typed website reduced to its host: scheme, user part, port, path and a
// trailing dot dropped, lower case; none when no host is left.
std::optional<QString> websiteHost(const QString& typed);
} // namespace desktop_context

// The desktop context REST family on the general API host. Keeps no state;
// the read-modify-write operations of every instance pass through one
// process-wide queue, so two quick edits never drop each other.
class DesktopContextApi {
public:
    virtual ~DesktopContextApi() = default;

    // POST /desktop-context/events; never fails.
    virtual QCoro::Task<IngestOutcome> postEvents(QString agentVersion, QList<DesktopContextEvent> events)
        = 0;
    virtual QCoro::Task<DesktopContextSummary> getSummary() = 0;
    virtual QCoro::Task<DesktopContextSettings> getSettings() = 0;
    virtual QCoro::Task<DesktopContextSettings> putSettings(DesktopContextSettings settings) = 0;
    virtual QCoro::Task<qint64> deleteAll(bool includeSummaries) = 0;

    QCoro::Task<DesktopContextSettings> setWatchMode(QString mode);
    QCoro::Task<DesktopContextSettings> addExclusion(DesktopContextExclusion entry);
    QCoro::Task<DesktopContextSettings> removeExclusion(QString matchType, QString value);
    QCoro::Task<DesktopContextSettings> addAllowlistEntry(DesktopContextExclusion entry);
    QCoro::Task<DesktopContextSettings> removeAllowlistEntry(QString matchType, QString value);

private:
    enum class Change { watchMode, addExcluded, removeExcluded, addAllowed, removeAllowed };
    QCoro::Task<DesktopContextSettings> modify(Change change, DesktopContextExclusion entry, QString text);
    QCoro::Task<DesktopContextSettings> modifyNow(Change change, DesktopContextExclusion entry, QString text);
};

class DioDesktopContextApi : public DesktopContextApi {
public:
    explicit DioDesktopContextApi(DioClient* client);

    QCoro::Task<IngestOutcome> postEvents(QString agentVersion, QList<DesktopContextEvent> events) override;
    QCoro::Task<DesktopContextSummary> getSummary() override;
    QCoro::Task<DesktopContextSettings> getSettings() override;
    QCoro::Task<DesktopContextSettings> putSettings(DesktopContextSettings settings) override;
    QCoro::Task<qint64> deleteAll(bool includeSummaries) override;

private:
    DioClient* _client;
};
