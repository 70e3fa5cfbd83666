#pragma once

#include "features/pending_actions/pending_actions_services.h"
#include "features/pending_actions/pending_inbox_views.h"

#include <QWidget>

#include <optional>

class ElegantCommandDeck;
class ElegantListControls;
class KitTextController;
class InboxQueueHost;
class PendingQueueView;
class PendingSelectionController;
class QVBoxLayout;

// "/approvals": everything the assistant prepared that waits for a yes,
// one view per family plus what was decided, over the pending queue. The
// command deck holds the total the queue last reported, the search, the
// view filter, the never-send sheet and the selection toggle.
class ApprovalsPage : public QWidget {
    Q_OBJECT
public:
    explicit ApprovalsPage(ApprovalsView view = ApprovalsView::all, PendingActionsServices services = {},
        QWidget* parent = nullptr);

    ApprovalsView view() const { return _view; }
    // Another view starts its queue over from the first page; the search
    // text stays.
    void chooseView(ApprovalsView view);
    KitTextController* search() const { return _search; }
    PendingSelectionController* selection() const { return _selection; }
    PendingQueueView* queue() const { return _queue; }
    ElegantCommandDeck* deck() const { return _deck; }
    // The server's total last reported for the current scope.
    std::optional<qint64> total() const { return _total; }

private:
    void rebuildDeck();
    void rebuildQueue();

    PendingActionsServices _services;
    ApprovalsView _view;
    KitTextController* _search = nullptr;
    PendingSelectionController* _selection = nullptr;
    std::optional<qint64> _total;
    int _queueGeneration = 0;
    QVBoxLayout* _body = nullptr;
    ElegantCommandDeck* _deck = nullptr;
    InboxQueueHost* _queueHost = nullptr;
    PendingQueueView* _queue = nullptr;
};

// "/amplify": teammates' requests to share their post from the leader's
// accounts (broadcast posts), open or handled, with a search.
class AmplifyPage : public QWidget {
    Q_OBJECT
public:
    explicit AmplifyPage(PendingActionsServices services = {}, QWidget* parent = nullptr);

    AmplifyView view() const { return _view; }
    void chooseView(AmplifyView view);
    KitTextController* search() const { return _search; }
    PendingQueueView* queue() const { return _queue; }
    ElegantListControls* controls() const { return _controls; }

private:
    void showFilter();
    void rebuildQueue();

    PendingActionsServices _services;
    AmplifyView _view = AmplifyView::open;
    KitTextController* _search = nullptr;
    ElegantListControls* _controls = nullptr;
    QVBoxLayout* _body = nullptr;
    InboxQueueHost* _queueHost = nullptr;
    PendingQueueView* _queue = nullptr;
};
