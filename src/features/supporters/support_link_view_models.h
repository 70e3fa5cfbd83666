#pragma once

#include "base/view_model.h"
#include "features/supporters/card_controller.h"
#include "features/supporters/supporters_services.h"

#include <optional>

struct SupportEntryState {
    QString text;
    bool resolving = false;
    std::optional<QString> error;

    friend bool operator==(const SupportEntryState&, const SupportEntryState&) = default;
};

// "/support/enter": a pasted link or slug resolved to a card, whose join
// page opens on top.
class SupportEntryViewModel : public StateViewModel<SupportEntryState> {
    Q_OBJECT
public:
    explicit SupportEntryViewModel(SupportersServices services, QObject* parent = nullptr);

    void setText(const QString& text); // clears a shown error
    // "Continue" and Enter alike; ignored while a lookup runs.
    void resolve();

private:
    QCoro::Task<> doResolve();

    SupportersServices _services;
};

struct SupportJoinState {
    // The leader's card; a failed load holds none and says why ("Card not
    // found..." also when the server knows no such card).
    Loadable<std::optional<supporters::TarvenixCard>> card;
    bool working = false; // a pledge or an upgrade is on its way
    bool pledged = false;
    std::optional<QString> actionError; // the pledge or the upgrade failed
};

// "/support-join/:cardId" and "/support/join/:cardId": one leader's card,
// the pledge and the office-bot registration.
class SupportJoinViewModel : public StateViewModel<SupportJoinState> {
    Q_OBJECT
public:
    SupportJoinViewModel(QString cardId, SupportersServices services, QObject* parent = nullptr);

    const QString& cardId() const { return _cardId; }
    // The card loaded, none before or after a failed load.
    const std::optional<supporters::TarvenixCard>& card() const;
    // What the page shows in place of the card: the load's failure, else
    // the pledge's or the upgrade's.
    std::optional<QString> error() const;
    QString leaderName() const;
    QString successText() const;

    void load();
    void pledge();
    void registerAsOfficeBot();
    void goHome();

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doPledge();
    QCoro::Task<> doUpgrade();
    QCoro::Task<> doGoHome();

    QString _cardId;
    SupportersServices _services;
};

// "/my-vesk-card": the card controller with the page's wording, the copy and
// the QR image handed to the share layer.
class MyVeskCardViewModel : public CardController {
    Q_OBJECT
public:
    explicit MyVeskCardViewModel(SupportersServices services, QObject* parent = nullptr);

    void download();
    // The private folder the QR file is written in for the share layer.
    static QString privateFolder();

private:
    QCoro::Task<> doDownload();

    SupportersServices _downloadServices;
};
