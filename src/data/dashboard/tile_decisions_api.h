#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class DioClient;

// The server calls a tile makes itself: a tracker's pause and broken report,
// and the address of a digest's spoken version. Every id goes into the path
// as one encoded segment; each call throws when the request fails.
class TileDecisionsApi {
public:
    explicit TileDecisionsApi(DioClient* client = nullptr);

    static QString inputStreamPath(const QString& trackerId);
    static QString digestAudioPath(const QString& digestId);

    // PATCH "/bios/input-streams/<id>" with {"status": "PAUSED"}.
    QCoro::Task<> pauseTracker(QString trackerId) const;
    // POST "/bios/input-streams/<id>/report-broken" without a body.
    QCoro::Task<> reportTrackerBroken(QString trackerId) const;
    // POST "/digest/<id>/audio": the reply's data "audioUrl"; throws
    // json::TypeError when the reply names none.
    QCoro::Task<QString> digestAudioUrl(QString digestId) const;

private:
    DioClient* _client;
};
