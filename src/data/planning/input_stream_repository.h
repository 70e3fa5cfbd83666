#pragma once

#include "data/planning/input_stream.h"
#include "data/planning/planning_client.h"

#include <QCoro/QCoroTask>

#include <optional>

// The watched sources ("/bios/input-streams"). Envelope: {"status": "ok",
// "data": {...}}; another status gives the empty result.
class InputStreamRepository : public PlanningClient {
public:
    explicit InputStreamRepository(DioClient* client);

    static constexpr int pageLimit = 100;

    // The first 100 matching streams. `status` is a comma-separated list of
    // status wire values ("ACTIVE,PAUSED"). Failures are logged and rethrown.
    QCoro::Task<InputStreamListResult> listStreams(
        std::optional<QString> provider, std::optional<QString> status) const;
    // True when the server answered 200. Without a status and a cadence
    // nothing is sent and the result is true. Never throws.
    QCoro::Task<bool> patchStream(QString streamId, std::optional<InputStreamRowStatus> status = std::nullopt,
        std::optional<qint64> cadenceMinutes = std::nullopt) const;
    QCoro::Task<bool> pauseStream(QString streamId) const;
    QCoro::Task<bool> resumeStream(QString streamId) const;
    QCoro::Task<bool> archiveStream(QString streamId) const;
};
