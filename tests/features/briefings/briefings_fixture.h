#pragma once

#include "features/briefings/briefings_services.h"
#include "net/net_fixture.h"
#include "platform/audio/fake_audio_stream_player.h"
#include "recording_presenter.h"

#include <QPointer>
#include <QStringList>

#include <chrono>

// The briefings seam over a fake host, a fixed clock, a fake player, an
// instant sleep and recorders of what the view models show and open.
struct BriefingsRecorder {
    QStringList toasts; // "error|title|message"
    QStringList pushed;
    QList<QUrl> opened;
    QList<qint64> waits; // ms
    QList<QPointer<FakeAudioStreamPlayer>> players;
    int pops = 0;
};

inline BriefingsServices briefingsServices(NetFixture& f, BriefingsRecorder& r, QDateTime now = {})
{
    BriefingsServices s;
    s.client = f.client.get();
    if (now.isValid())
        s.now = [now] { return now; };
    s.push = [&r](const QString& location) { r.pushed << location; };
    s.pop = [&r] { ++r.pops; };
    s.openExternal = [&r](const QUrl& url) {
        r.opened << url;
        return true;
    };
    s.audioPlayer = [&r]() -> AudioStreamPlayer* {
        auto* player = new FakeAudioStreamPlayer;
        r.players << player;
        return player;
    };
    s.preferences = f.prefs.get();
    s.sleep = [&r](std::chrono::milliseconds wait) -> QCoro::Task<> {
        r.waits << wait.count();
        co_return;
    };
    s.signedInUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
    s.presenter.toast = [&r](ToastVariant variant, QString title, QString message) {
        r.toasts << RecordingPresenter::variantName(variant) + QLatin1Char('|') + title + QLatin1Char('|')
                + message;
    };
    return s;
}
