#pragma once

#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class DesktopContextApi;
class DesktopContextService;

// What the screen-awareness pieces call; tests replace single members.
struct DesktopContextServices {
    // The engine; unset: DesktopContextService::instance().
    std::function<DesktopContextService*()> engine;
    // A REST client for one action; unset: one over the shared client.
    std::function<std::unique_ptr<DesktopContextApi>()> makeApi;
    // The signed-in user's id; unset: the session context's.
    std::function<QString()> currentUserId;
    // The three consent screens; true when the leader agreed. Unset: no.
    std::function<QCoro::Task<bool>()> askConsent;
    // Opens an in-app location on top; unset: the application's router.
    std::function<void(const QString& location)> push;
    FeaturePresenter presenter;

    DesktopContextService* engineOrNull() const;
    std::unique_ptr<DesktopContextApi> api() const;
    QString userId() const;
    void pushLocation(const QString& location) const;
};

// The consent, kept per user on this device (a second account on the same
// device is asked again): the preference "desktopContextConsentVersion."
// followed by the user id holds the version agreed to.
namespace desktop_context_consent {
constexpr int version = 1;
QString keyFor(const QString& userId);
bool hasConsented(const QString& userId);
void record(const QString& userId);
} // namespace desktop_context_consent
