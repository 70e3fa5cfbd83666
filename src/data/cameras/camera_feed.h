#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The condition a camera figure or feed reads as (the kit's tones by name,
// so that the data needs no widgets).
enum class CameraTone { neutral, info, success, warning, critical };

// Which live figure replaces a metric's value while the camera runs.
enum class CameraLiveKey { people, birds, activity, alerts };

struct CameraMetric {
    QString label;
    QString value;
    CameraTone tone = CameraTone::neutral;
    std::optional<CameraLiveKey> liveKey;

    CameraMetric withValue(const QString& newValue) const
    {
        CameraMetric copy = *this;
        copy.value = newValue;
        return copy;
    }
};

struct CameraZone {
    QString name;
    int count = 0;
};

struct CameraAdvisory {
    QString horizon;
    QString action;
    CameraTone tone = CameraTone::neutral;
};

// One camera view of a site.
struct CameraFeed {
    QString id;
    QString name;
    QString site;
    QString cameraId; // the physical camera whose live state is asked for
    QString embedUrl;
    std::optional<QString> streamUrl;
    QList<CameraMetric> metrics;
    QList<CameraZone> zones;
    QStringList observations;
    QList<CameraAdvisory> advisories;
    QStringList alerts;
    QString activity;
    QList<double> trend; // seven values, oldest first
    CameraTone tone = CameraTone::neutral;

    bool hasAlerts() const { return !alerts.isEmpty(); }
};

// The media host's state of one camera.
struct CameraLiveMetrics {
    QString status = QStringLiteral("unknown");
    std::optional<QDateTime> lastUpdated;
    int totalHumans = 0;
    int totalChickens = 0;
    int avgHumanActivityScore = 0;
    int alertCount = 0;
    QList<QPair<QString, int>> zoneOccupancy; // in the reply's order

    bool isRunning() const { return status == u"running"; }
    // The count of a zone by its exact name; nothing when the reply lacks it.
    std::optional<int> occupancyOf(const QString& zone) const;

    // Nothing when `json` is not an object, when "metrics" or
    // "zone_occupancy" is present with another type than an object, or when
    // a number cannot be cut to an integer.
    static std::optional<CameraLiveMetrics> fromJson(const Json& json);
};
