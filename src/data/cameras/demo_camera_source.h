#pragma once

#include "data/cameras/camera_feed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// Where a workspace's camera feeds come from.
class CameraSource {
public:
    virtual ~CameraSource() = default;
    virtual QCoro::Task<QList<CameraFeed>> feeds() const = 0;
    virtual bool hasFeeds() const = 0;
};

// The built-in demo feeds by persona layout ("dashboard.poultry",
// "dashboard.restaurant", "dashboard.retail"); none for any other layout.
// The table is data, built once per process.
class DemoCameraSource : public CameraSource {
public:
    explicit DemoCameraSource(std::optional<QString> personaLayoutId);

    QCoro::Task<QList<CameraFeed>> feeds() const override;
    bool hasFeeds() const override;
    // The same list, synchronously.
    const QList<CameraFeed>& feedList() const;

private:
    std::optional<QString> _personaLayoutId;
};
