#pragma once

#include "auth/navigation_context.h"
#include "data/connections/oauth_connection_service.h"
#include "data/onboarding/area_cards_client.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding_goals/connection_snapshot.h"
#include "ui/connections/in_place_connect.h"
#include "ui/connections/oauth_asset_picker.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class OnboardingTimers;
class QWidget;

// The seam of the connect, subjects, conditional connect and area cards
// pages. Unset members use the application's services; tests replace single
// members. The members that open something over a page (the asset picker,
// the in-place connect, the set-up page and the set-up request) are filled
// by the page over itself (overPage); unset there, they use the
// application's with no page.
struct ConnectBeatServices {
    // The walker client's transport; unset: the shared client (the rehearsal
    // override while one is set, by the service layer's one table).
    std::function<std::shared_ptr<OnboardingTransport>()> walkerTransport;
    // The area cards client's transport; unset: the shared client (the
    // area cards never take the rehearsal override).
    std::function<std::shared_ptr<OnboardingTransport>()> cardsTransport;
    std::function<NavigationContext(QWidget* page)> navigation;
    // Runs `fn` after the current frame; unset: on the next event loop turn.
    std::function<void(std::function<void()> fn)> afterFrame;
    // The two connection lists; unset: the OAuth connection service.
    ConnectionSnapshot::Fetchers connections;
    // Runs the consent of one account; unset: OAuthConnectionService::connect.
    std::function<QCoro::Task<OAuthConnectResult>(QString provider, std::optional<QString> product)>
        connectAccount;
    // Offers the page picker a callback asks for; unset: the application's.
    std::function<QCoro::Task<OAuthAssetPickerOutcome>(OAuthConnectResult result)> assetPicker;
    // The in-place connect of a target; unset: runInPlaceConnect.
    std::function<QCoro::Task<InPlaceConnectResult>(OAuthConnectTarget target)> inPlaceConnect;
    // Pushes the set-up page registered for `key` over the page and gives
    // whether it closed connected; none when no page is registered for the
    // key. Unset: the set-up page look-up and the page's router.
    std::function<QCoro::Task<std::optional<bool>>(QString key)> openSetupPage;
    // Asks which tool the leader uses for a subject (the set-up request);
    // the typed name on confirm, nothing when declined. Unset: the
    // subjects beat's set-up request dialog over the page.
    std::function<QCoro::Task<std::optional<QString>>(QString subjectLabel)> askSetUpTool;
    // An error line for the in-app console; unset: the application's console.
    std::function<void(const QString& line)> consoleError;
    // The persona picked on this device; unset: the saved vertical
    // onboarding state's "role".
    std::function<std::optional<QString>()> pickedRoleId;
    // Where the pages' timers run; unset: the event loop's.
    OnboardingTimers* timers = nullptr;
    std::function<QString()> userName;
    FeaturePresenter presenter;

    OnboardingWalkerApi walkerApi() const;
    OnboardingCardsApi cardsApi() const;
    NavigationContext navigationFor(QWidget* page) const;
    void runAfterFrame(std::function<void()> fn) const;
    QCoro::Task<OAuthConnectResult> connectFor(QString provider, std::optional<QString> product) const;
    QCoro::Task<OAuthAssetPickerOutcome> pickAssets(OAuthConnectResult result) const;
    QCoro::Task<InPlaceConnectResult> connectInPlace(OAuthConnectTarget target) const;
    QCoro::Task<std::optional<bool>> openSetupPageFor(QString key) const;
    QCoro::Task<std::optional<QString>> askSetUpToolFor(QString subjectLabel) const;
    // A copy whose unset page-bound members act over `page`.
    ConnectBeatServices overPage(QWidget* page) const;
    void logError(const QString& line) const;
    QString professionType() const;
    OnboardingTimers& clock() const;
    QString currentUserName() const;
};
