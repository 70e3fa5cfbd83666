#pragma once

#include "data/planning/input_stream.h"

#include <QCoro/QCoroTask>

class DioClient;

enum class WorldPlatformState { on, off };

// One watched stream of an outside platform.
struct WorldPlatformWatch {
    QString streamId; // the input stream behind the watch
    std::optional<QString> term;
    std::optional<QString> subjectId;
    std::optional<QString> subjectName;
    bool active = false;

    static WorldPlatformWatch fromJson(const Json& object);
};

struct WorldPlatformDetail {
    QList<WorldPlatformWatch> watches;
    QList<BoundDecisionSummary> rules;
    bool truncated = false;

    static WorldPlatformDetail fromJson(const Json& object);
};

// One outside platform of the tracking page. A count that is no number, or
// a subject id or name that is no text, throws json::TypeError.
struct WorldPlatformCard {
    QString platform; // also an input-stream provider wire value
    QString label;
    bool globallyOn = false;
    qint64 streamCount = 0;
    qint64 activeStreamCount = 0;
    WorldPlatformState state = WorldPlatformState::off;
    WorldPlatformDetail detail;

    static WorldPlatformCard fromJson(const Json& object);
};

// What the assistant watches for the leader on outside platforms.
class WorldTrackingRepository {
public:
    explicit WorldTrackingRepository(DioClient* client);

    // The cards in the server's order; a reply whose "status" is not "ok"
    // gives none. Failures are logged and passed on.
    QCoro::Task<QList<WorldPlatformCard>> list();
    // True exactly when the server answered 200; never throws.
    QCoro::Task<bool> setStreamStatus(QString streamId, bool active);

private:
    DioClient& client() const;
    DioClient* _client;
};
