#pragma once

#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class AudioStreamPlayer;
class DioClient;
class PreferencesStore;

// The briefings feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct BriefingsServices {
    // The HTTP client every page's clients are made over; unset: the
    // application's.
    DioClient* client = nullptr;
    // The clock; unset: the current local time.
    std::function<QDateTime()> now;
    // Opens an in-app location on top of the current page; unset: the
    // application's router.
    std::function<void(const QString& location)> push;
    // Closes the current page; unset: the router's pop.
    std::function<void()> pop;
    // Opens an address outside the app; false when it could not; unset: the
    // desktop. Only http, https and mailto addresses reach it.
    std::function<bool(const QUrl& address)> openExternal;
    // A new narration player, owned by the caller; unset: libmpv's.
    std::function<AudioStreamPlayer*()> audioPlayer;
    // The preferences store; unset: the application's.
    PreferencesStore* preferences = nullptr;
    // Waits between load attempts; unset: a timer.
    std::function<QCoro::Task<>(std::chrono::milliseconds wait)> sleep;
    // The signed-in user's id; unset: the authentication service's.
    std::function<std::optional<QString>()> signedInUserId;
    // Records the leader's feedback on an update; unset: the note service's.
    std::function<QCoro::Task<bool>(QString feedback, QString userId)> recordFeedback;
    FeaturePresenter presenter;

    DioClient* http() const;
    QDateTime currentTime() const;
    void open(const QString& location) const;
    void close() const;
    // Opens `address` outside when it is an http, https or mailto address the
    // desktop can open; false otherwise.
    bool openOutside(const QString& address) const;
    AudioStreamPlayer* makeAudioPlayer() const;
    PreferencesStore& prefs() const;
    QCoro::Task<> wait(std::chrono::milliseconds duration) const;
    std::optional<QString> userId() const;
    QCoro::Task<bool> sendFeedback(QString feedback, QString userId) const;
};
