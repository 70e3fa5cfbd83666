// The media host of a local build: the live state of each demo camera at
// "/api/metrics" (running, with counts that move from poll to poll; CAM_04
// answers 500) and the four demo feeds at "/demo_feed/<name>"
// as small moving picture streams (multipart JPEG frames) that run until the
// client closes them. The frames are
// drawn with shapes only: the program has no GUI application object, so
// nothing here may reach for fonts.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// 25 pictures a second, made when each is due: a feed runs until the
// client closes it and holds no frames of its own.
constexpr int kFramePaceMs = 40;
const QByteArray kBoundary = QByteArrayLiteral("vesk-frame");

QByteArray frameOf(int feedNumber, qsizetype index)
{
    const int hue = (feedNumber * 70) % 360;
    // The picture repeats every 360 frames (the square's sweep and the
    // dot's blink both come round).
    const int i = int(index % 360);
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue, 60, 70));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(hue, 120, 200));
    const int x = (i * 4) % 360 - 40;
    p.drawRoundedRect(QRect(x, 70, 40, 40), 8, 8);
    // The feed's number as a row of small tags in the corner, and a
    // "live" dot that blinks.
    p.setBrush(Qt::white);
    for (int tag = 0; tag < feedNumber; ++tag)
        p.drawRect(QRect(10 + tag * 10, 10, 6, 6));
    if ((i / 12) % 2 == 0) {
        p.setBrush(QColor(220, 40, 40));
        p.drawEllipse(QRect(300, 8, 10, 10));
    }
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 60);
    return QByteArrayLiteral("--") + kBoundary
        + QByteArrayLiteral("\r\nContent-Type: image/jpeg\r\nContent-Length: ")
        + QByteArray::number(jpeg.size()) + QByteArrayLiteral("\r\n\r\n") + jpeg + QByteArrayLiteral("\r\n");
}

} // namespace

void registerCamerasRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    auto polls = std::make_shared<QHash<QString, int>>();

    api.on("GET", QStringLiteral("/api/metrics"), [polls](const StandInRequest& request) {
        const QString camera = request.queryValue(QStringLiteral("camera"));
        if (camera == u"CAM_04")
            return StandInReply::error(
                500, QStringLiteral("camera_down"), QStringLiteral("The camera is not answering."));
        // The demo feeds run from the start, so the cameras answer
        // "running" from their first poll on.
        const int n = ++(*polls)[camera];
        Json zones = Json::object();
        if (camera == u"CAM_03") {
            zones["Seating Zone"] = 8 + n % 4;
            zones["Service Zone"] = 3 + n % 2;
            zones["Entry Zone"] = 2;
        }
        return StandInReply::json(200,
            Json { { "status", "running" },
                { "last_updated",
                    QDateTime::currentDateTimeUtc().addSecs(-2).toString(Qt::ISODate).toStdString() },
                { "metrics",
                    { { "total_humans", 4 + n % 5 }, { "total_chickens", 1200 },
                        { "avg_human_activity_score", 55 + n % 9 },
                        { "alert_count", camera == u"CAM_02" ? 3 : 0 } } },
                { "zone_occupancy", zones } });
    });

    api.on("GET", QStringLiteral("/demo_feed/:name"), [](const StandInRequest& request) {
        const QString name = request.params.value(QStringLiteral("name"));
        if (!QStringList { "demo1", "demo2", "demo3", "demo4" }.contains(name))
            return StandInReply::error(404, QStringLiteral("not_found"), QStringLiteral("No such feed."));
        const int feedNumber = name.right(1).toInt();
        return StandInReply::endlessStream(
            QByteArrayLiteral("multipart/x-mixed-replace; boundary=") + kBoundary, kFramePaceMs,
            [feedNumber](qsizetype index) { return frameOf(feedNumber, index); });
    });
}
