#include "features/briefings/briefings_services.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "config/env_config.h"
#include "data/planning/note_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/audio/mpv_stream_player.h"
#include "platform/preferences_store.h"

#include <QCoro/QCoroTimer>
#include <QDesktopServices>

DioClient* BriefingsServices::http() const
{
    return client ? client : &DioClient::instance();
}

QDateTime BriefingsServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTime();
}

void BriefingsServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

void BriefingsServices::close() const
{
    if (pop) {
        pop();
        return;
    }
    if (Router* router = appRouter())
        router->pop();
}

bool BriefingsServices::openOutside(const QString& address) const
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !url_utils::isExternallyOpenable(url))
        return false;
    return openExternal ? openExternal(url) : QDesktopServices::openUrl(url);
}

AudioStreamPlayer* BriefingsServices::makeAudioPlayer() const
{
    if (audioPlayer)
        return audioPlayer();
    auto* player = new MpvStreamPlayer();
    // A local build's stand-in hands out narration addresses on its own
    // plain-http host; a production build keeps https only.
    if (!EnvConfig::isProduction()) {
        QStringList origins;
        for (const QString& base : { EnvConfig::apiBaseUrl(), EnvConfig::authBaseUrl() })
            if (base.startsWith(QLatin1String("http://")))
                origins << base;
        player->allowPlainHttpFrom(origins);
    }
    return player;
}

PreferencesStore& BriefingsServices::prefs() const
{
    return preferences ? *preferences : PreferencesStore::instance();
}

QCoro::Task<> BriefingsServices::wait(std::chrono::milliseconds duration) const
{
    if (sleep) {
        auto pause = sleep;
        co_await pause(duration);
        co_return;
    }
    co_await QCoro::sleepFor(duration);
}

std::optional<QString> BriefingsServices::userId() const
{
    if (signedInUserId)
        return signedInUserId();
    if (const std::optional<User>& signedIn = AuthService::instance().currentUser())
        return signedIn->id;
    return std::nullopt;
}

QCoro::Task<bool> BriefingsServices::sendFeedback(QString feedback, QString userId) const
{
    if (recordFeedback) {
        auto record = recordFeedback;
        co_return co_await record(std::move(feedback), std::move(userId));
    }
    NoteService notes(http());
    co_return co_await notes.recordRelevanceFeedback(std::move(feedback), std::move(userId));
}
