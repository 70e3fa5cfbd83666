#pragma once

#include "auth/navigation_context.h"
#include "data/artifacts/brand_kit.h"
#include "data/onboarding/plan_clients.h"
#include "data/onboarding/walker_client.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class ChatService;
class OnboardingTimers;
struct Message;
class OnboardingTransport;
class QWidget;

// The brand kit calls of the brand kit beat; unset members use
// BrandKitRepository on the shared client.
struct GoalsBeatBrandKits {
    std::function<QCoro::Task<std::optional<BrandKit>>()> getDefault;
    std::function<QCoro::Task<BrandKit>(QString name, BrandKitFields fields)> create;
    std::function<QCoro::Task<BrandKit>(QString kitId, BrandKitFields fields)> update;
    std::function<QCoro::Task<QString>(QString fileName, QString filePath, QString mimeType)> uploadFile;
};

// The seam of the goals, strategize and brand kit beat pages. Unset members
// use the application's services; tests replace single members.
struct GoalsBeatServices {
    // The transport of the walker and brand kit acknowledgement clients;
    // unset: each on the shared client (the rehearsal override while one is
    // set, by the one table of the service layer).
    std::function<std::shared_ptr<OnboardingTransport>()> walkerTransport;
    // The transport of the strategize client; unset: the shared client.
    std::function<std::shared_ptr<OnboardingTransport>()> strategizeTransport;
    GoalsBeatBrandKits brandKits;
    std::function<NavigationContext(QWidget* page)> navigation;
    // The path of the current route; unset: the page's router's.
    std::function<QString(QWidget* page)> currentPath;
    // Where the pages' timers run; unset: the event loop's.
    OnboardingTimers* timers = nullptr;
    // The wall clock the personalisation budget is measured by; unset: now.
    std::function<QDateTime()> now;
    // The page's snack bar line; unset: an info toast of the presenter.
    std::function<void(const QString& message)> snack;
    // Asks for the logo file; none when nothing was chosen; unset: the
    // platform's file dialog.
    std::function<std::optional<QString>(QWidget* page)> pickLogoFile;
    // The embedded setup chat's engine; unset: one on the shared client.
    std::function<ChatService*(QObject* parent)> createChatService;
    // The card of an interrupt in the setup chat (the strategy drafts);
    // unset: the approval cards'.
    std::function<QWidget*(const Message& message, ChatService* chat, QWidget* parent)> interruptCard;
    // The name the progress strip greets; unset: the signed-in user's.
    std::function<QString()> userName;
    FeaturePresenter presenter;

    OnboardingWalkerApi walkerApi() const;
    OnboardingStrategizeApi strategizeApi() const;
    OnboardingBrandKitAckApi brandKitAckApi() const;
    QCoro::Task<std::optional<BrandKit>> defaultBrandKit() const;
    QCoro::Task<BrandKit> createBrandKit(QString name, BrandKitFields fields) const;
    QCoro::Task<BrandKit> updateBrandKit(QString kitId, BrandKitFields fields) const;
    QCoro::Task<QString> uploadBrandKitFile(QString fileName, QString filePath, QString mimeType) const;
    ChatService* newChatService(QObject* parent) const;
    QWidget* interruptCardFor(const Message& message, ChatService* chat, QWidget* parent) const;
    NavigationContext navigationFor(QWidget* page) const;
    QString pathOf(QWidget* page) const;
    OnboardingTimers& clock() const;
    QDateTime wallNow() const;
    void showSnack(const QString& message) const;
    QString currentUserName() const;
};

// `userName`'s answer when set, else the signed-in user's name (empty
// without one).
QString onboardingUserName(const std::function<QString()>& userName);
