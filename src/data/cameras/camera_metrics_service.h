#pragma once

#include "data/cameras/camera_feed.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// The media host's live state of one camera: a plain GET of "/api/metrics"
// with the query "camera", outside the shared client (no token, no brand or
// acting-for headers, no toasts). The whole exchange has 4 seconds.
// Stateless: several fetches may run at once.
class CameraMetricsService {
public:
    static constexpr std::chrono::milliseconds deadline { 4000 };

    // `mediaBaseUrl` empty: the environment's media host.
    explicit CameraMetricsService(QString mediaBaseUrl = {});

    // The camera's state; nothing when the host cannot be reached in time,
    // answers other than 200, or sends a body that is not a usable object.
    // Never throws, logs nothing.
    QCoro::Task<std::optional<CameraLiveMetrics>> fetch(QString cameraId) const;

private:
    QString _base;
};
