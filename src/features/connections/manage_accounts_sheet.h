#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/connection_records.h"
#include "data/connections/oauth_connection_service.h"
#include "data/planning/connection_stream_settings.h"
#include "features/connections/accounts_connections_view_model.h"
#include "ui/connections/connector_connect_flow.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CleanButton;
class ElegantIconButton;
class QScrollArea;
class ElegantToneChip;
class KitLabel;
class TextActionButton;

// What one account row of the manage accounts sheet reaches outside itself.
struct ManageAccountRowServices {
    // The account's stream settings; none when the server has none.
    std::function<QCoro::Task<std::optional<ConnectionStreamSettings>>(QString connectionId)> fetchSettings;
    // POST "/connections/{id}/sync-now"; throws on failure.
    std::function<QCoro::Task<>(QString connectionId)> syncNow;
    std::function<QCoro::Task<OAuthConnectResult>(QString provider, std::optional<QString> product)> connect;
    // The asset picker offer after a reconnect.
    std::function<QCoro::Task<>(OAuthConnectResult callback)> pickerFollowUp;
    // The page's reload.
    std::function<QCoro::Task<>()> onChanged;
    // Closes the sheet when it can still be closed.
    std::function<void()> closeSheet;
    // Pushes the connection settings page (the page's navigator, taken
    // before the sheet closes).
    std::function<void(ConnectionSettingsPageArgs args)> openSettings;
    // Opens an in-app location (the router, taken before the sheet closes).
    std::function<void(QString location)> push;
    FeaturePresenter presenter;
};

struct ManageAccountRowState {
    // A failed read keeps what an earlier one gave, without a word.
    Loadable<std::optional<ConnectionStreamSettings>> streamSettings;
    bool syncing = false;
    bool reconnecting = false;
    std::optional<QDateTime> lastSyncedAt;
};

// One account of a product in the manage accounts sheet: whether watching
// it works, "Sync now", "Reconnect" after a failure, its settings and its
// pending proposal.
class ManageAccountRowViewModel : public StateViewModel<ManageAccountRowState> {
    Q_OBJECT
public:
    ManageAccountRowViewModel(ProductConnectionAccount account, QString title, bool hasPendingReview,
        ManageAccountRowServices services, QObject* parent = nullptr);

    const ProductConnectionAccount& account() const { return _account; }
    bool hasPendingReview() const { return _hasPendingReview; }

    QCoro::Task<> loadStreamStatus();
    void syncNow();
    QCoro::Task<> doSyncNow();
    void reconnect();
    QCoro::Task<> doReconnect();
    void openSettings();
    void openProposalReview();

    // The account's stream settings as last read; none before a read gave
    // them.
    const std::optional<ConnectionStreamSettings>& streamSettings() const;
    bool isFailed() const;
    // The first line (label, else the provider's account id) and the second
    // (the account id, only when it differs from a label).
    QString nameLine() const;
    std::optional<QString> secondLine() const;
    // The re-grant sentence, "Pulled fresh just now", or none.
    std::optional<QString> statusSentence() const;
    QString syncLabel() const;
    QString reconnectLabel() const;
    bool canSync() const;
    bool canReconnect() const;

private:
    ProductConnectionAccount _account;
    QString _title;
    bool _hasPendingReview;
    ManageAccountRowServices _services;
};

// The row's face; every change of its view model renders it again.
class ManageAccountRow : public QWidget {
    Q_OBJECT
public:
    ManageAccountRow(ManageAccountRowViewModel* vm, std::function<void()> onDisconnect, bool expanded = false,
        QWidget* parent = nullptr);

    ManageAccountRowViewModel* viewModel() const { return _vm; }
    CleanButton* syncButton() const { return _sync; }
    CleanButton* reconnectButton() const { return _reconnect; }
    ElegantToneChip* reviewButton() const { return _review; }
    ElegantToneChip* pausedChip() const { return _paused; }
    KitLabel* nameLabel() const { return _name; }
    ElegantIconButton* settingsButton() const { return _settings; }
    ElegantIconButton* disconnectButton() const { return _disconnect; }

private:
    void render();

    ManageAccountRowViewModel* _vm;
    KitLabel* _name;
    ElegantToneChip* _paused;
    ElegantToneChip* _review;
    KitLabel* _second;
    KitLabel* _status;
    ElegantIconButton* _settings;
    ElegantIconButton* _disconnect;
    QWidget* _buttons;
    CleanButton* _reconnect;
    CleanButton* _sync;
};

// The sheet's content: the title, the account count, one row per account
// (the list given at opening) and "Connect another account".
class ManageAccountsSheetBody : public QWidget {
    Q_OBJECT
public:
    // `makeRowServices` gives each row its services; `onDisconnect` is the
    // page's disconnect of one account. `expanded`: the sheet opens over an
    // expanded window (the title's size and the action glyphs' form follow).
    ManageAccountsSheetBody(const ManageAccountsRequest& request, const QSet<QString>& pendingReviewIds,
        const std::function<ManageAccountRowServices()>& makeRowServices,
        const std::function<void(const ProductConnectionAccount&)>& onDisconnect, bool expanded = false,
        QWidget* parent = nullptr);

    // "1 connected account", "3 connected accounts".
    static QString countLine(int accounts);
    // The title's style, which the accounts page's header shares: 16 px
    // semi-bold over an expanded window, 18 px otherwise.
    static TextSpec sectionTitleSpec(bool expanded);
    QList<ManageAccountRow*> rows() const { return _rows; }
    KitLabel* titleLabel() const { return _title; }
    // The rows' list, which scrolls when the sheet is full.
    QScrollArea* listArea() const { return _list; }
    TextActionButton* connectAnotherButton() const { return _connectAnother; }

Q_SIGNALS:
    void connectAnotherRequested();

private:
    QList<ManageAccountRow*> _rows;
    KitLabel* _title;
    QScrollArea* _list;
    TextActionButton* _connectAnother;
};

class AccountsConnectionsPage;

// Opens the manage accounts sheet of `request` over `page`; completes when
// it closes.
QCoro::Task<> showManageAccountsSheet(AccountsConnectionsPage* page, ManageAccountsRequest request);
