#pragma once

#include "features/connections/accounts_connections_view_model.h"
#include "features/connections/connections_services.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class CleanButton;
class CircularLoader;
class ConnectorIconTile;
class ElegantIconButton;
class ElegantToneChip;
class ElegantListControls;
class KitLabel;
class KitTextController;
class LoadFaces;
class QGridLayout;
class TextActionButton;
class QVBoxLayout;

// One catalogue entry: its icon, title, subtitle and actions; a card of
// the two-column grid on an expanded window, a row of its section's panel
// otherwise. Built once per entry; the page shows, hides and reorders it.
class AccountsEntryRow : public QWidget {
    Q_OBJECT
public:
    AccountsEntryRow(
        ConnectorCatalogEntry entry, AccountsConnectionsViewModel* vm, QWidget* parent = nullptr);
    const ConnectorCatalogEntry& entry() const { return _entry; }
    void render();
    // A card draws its own face; a row lies on its section's panel.
    void setCardForm(bool card);
    bool isCardForm() const { return _card; }
    ElegantIconButton* connectButton() const { return _connect; }
    ElegantIconButton* reconnectButton() const { return _reconnect; }
    ElegantIconButton* disconnectButton() const { return _disconnect; }
    ElegantToneChip* finishButton() const { return _finish; }
    ElegantToneChip* reviewButton() const { return _review; }
    TextActionButton* manageButton() const { return _manage; }
    ElegantIconButton* settingsButton() const { return _settings; }
    KitLabel* subtitleLabel() const { return _subtitle; }
    // A read-only row's mark of a connected product.
    KitLabel* checkLabel() const { return _check; }
    // A row opens the accounts sheet when tapped (connected, with accounts,
    // not read-only, not busy).
    bool opensSheetOnTap() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void keepActionsHeight();

    ConnectorCatalogEntry _entry;
    AccountsConnectionsViewModel* _vm;
    bool _card = false;
    QGridLayout* _layout;
    QWidget* _actions;
    ConnectorIconTile* _icon;
    KitLabel* _title;
    KitLabel* _count;
    KitLabel* _check;
    ElegantToneChip* _review;
    TextActionButton* _manage;
    ElegantIconButton* _settings;
    KitLabel* _subtitle;
    KitLabel* _attention;
    ElegantIconButton* _connect;
    ElegantIconButton* _reconnect;
    ElegantIconButton* _disconnect;
    ElegantToneChip* _finish;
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
    QWidget* camerasGroup() const { return _cameras; }
    // The saved systems' rows as shown.
    QList<QWidget*> systemRows() const { return _systemRows; }
    bool showsGrid() const { return _grid; }
    KitLabel* headerLabel() const { return _header; }
    KitLabel* introLabel() const { return _intro; }
    // The line under the header: shorter below the breakpoint.
    static QString introText(bool expanded);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followForm();
    void render();
    void renderControls();
    void renderIssues();
    void renderCatalogue();
    // Puts the shown rows and saved systems into their sections' grids, as
    // cards or rows by `_grid`.
    // `orderAllTabs`: the entries' Tab order follows the shown order again
    // (a change of form leaves it as it was).
    void placeCatalogue(bool orderAllTabs);

    struct ShownSection {
        QPointer<QWidget> body;
        QList<AccountsEntryRow*> rows;
        QList<OAuthConnection> systems;
    };

    AccountsConnectionsViewModel* _vm;
    QWidget* _scaffold = nullptr;
    QWidget* _body = nullptr; // the scaffold's body: the column of everything shown
    KitTextController* _search;
    KitLabel* _header;
    KitLabel* _intro;
    QWidget* _issues;
    QVBoxLayout* _issuesLayout;
    ElegantListControls* _controls;
    QWidget* _catalogue;
    QVBoxLayout* _catalogueLayout;
    LoadFaces* _faces;
    QWidget* _cameras;
    bool _grid = false; // the catalogue is laid out as the two-column grid
    QList<AccountsEntryRow*> _rows; // one per enabled entry, in catalogue order
    QList<AccountsEntryRow*> _shownRows; // in the order shown
    QList<ShownSection> _shownSections; // in the order shown
    QHash<QString, QWidget*> _sectionFrames; // by "mode:key"
    QList<QWidget*> _systemRows;
    QList<QPointer<ElegantIconButton>> _issueIcons; // the health cards' settings glyphs
    QList<ConnectionHealthIssue> _issuesShown; // the issues the list was built for
};
