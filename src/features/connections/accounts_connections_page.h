#pragma once

#include "features/connections/accounts_connections_view_model.h"
#include "features/connections/connections_services.h"

#include <QHash>
#include <QWidget>

class CleanButton;
class CircularLoader;
class ElegantListControls;
class KitLabel;
class KitTextController;
class QVBoxLayout;

// One catalogue entry's row: icon name, title, subtitle and its actions.
// Built once per entry; the page shows, hides and reorders it.
class AccountsEntryRow : public QWidget {
    Q_OBJECT
public:
    AccountsEntryRow(
        ConnectorCatalogEntry entry, AccountsConnectionsViewModel* vm, QWidget* parent = nullptr);
    const ConnectorCatalogEntry& entry() const { return _entry; }
    void render();
    CleanButton* connectButton() const { return _connect; }
    CleanButton* reconnectButton() const { return _reconnect; }
    CleanButton* disconnectButton() const { return _disconnect; }
    CleanButton* finishButton() const { return _finish; }

private:
    ConnectorCatalogEntry _entry;
    AccountsConnectionsViewModel* _vm;
    KitLabel* _title;
    KitLabel* _subtitle;
    KitLabel* _attention;
    CleanButton* _connect;
    CleanButton* _reconnect;
    CleanButton* _disconnect;
    CleanButton* _finish;
    CircularLoader* _busy;
};

// "/settings/accounts": everything that can be connected and what is.
class AccountsConnectionsPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountsConnectionsPage(ConnectionsServices services = {}, QWidget* parent = nullptr);

    AccountsConnectionsViewModel* viewModel() const { return _vm; }
    QList<AccountsEntryRow*> visibleRows() const;
    AccountsEntryRow* rowFor(const QString& title) const;
    ElegantListControls* listControls() const { return _controls; }

private:
    void render();
    void renderControls();
    void renderIssues();
    void renderCatalogue();

    AccountsConnectionsViewModel* _vm;
    KitTextController* _search;
    CircularLoader* _loading;
    QWidget* _issues;
    QVBoxLayout* _issuesLayout;
    ElegantListControls* _controls;
    QWidget* _catalogue;
    QVBoxLayout* _catalogueLayout;
    QWidget* _empty;
    QList<AccountsEntryRow*> _rows; // one per enabled entry, in catalogue order
    QHash<QString, QWidget*> _sectionFrames; // by "mode:key"
    QList<QWidget*> _systemRows;
    QString _issuesShown; // the issues the list was built for
};
