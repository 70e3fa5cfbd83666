#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class DioClient;

// A tracker's (input stream's) answers from a tile's check-in: pause it, or
// report it broken. The id goes into the path as one encoded segment; each
// call throws when the request fails.
class TrackingHealthApi {
public:
    explicit TrackingHealthApi(DioClient* client);

    static QString inputStreamPath(const QString& trackerId);

    // PATCH "/bios/input-streams/<id>" with {"status": "PAUSED"}.
    QCoro::Task<> pause(QString trackerId) const;
    // POST "/bios/input-streams/<id>/report-broken" without a body.
    QCoro::Task<> reportBroken(QString trackerId) const;

private:
    DioClient* _client;
};

// The address of a digest's spoken version: POST "/digest/<id>/audio", the
// reply's data "audioUrl"; throws json::TypeError when the reply names none
// and the request's error when it fails.
class DigestAudioApi {
public:
    explicit DigestAudioApi(DioClient* client);

    static QString audioPath(const QString& digestId);
    QCoro::Task<QString> audioUrl(QString digestId) const;

private:
    DioClient* _client;
};
