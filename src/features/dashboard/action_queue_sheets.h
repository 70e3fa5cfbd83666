#pragma once

#include "data/dashboard/home_widget.h"
#include "features/dashboard/action_queue_card_state.h"
#include "ui/memory_review/memory_review_sheet.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QWidget;

// What a page hands the tile sheets: the card's requests and rights, how a
// route opens and how a tile is refreshed after a decision.
struct ActionQueueSheetsServices {
    ActionQueueCardServices card;
    MemoryReviewCalls memory;
    std::function<void(const QString& route)> openRoute;
    std::function<void(const QString& widgetId)> refreshTile;
};

// The sheets a page opens from its tiles: a tile's action queue card, and
// the "Keep this?" review of one memory capture. The queue cards' local
// state is kept per tile and queue length for the page's life (a queue that
// gains or loses items starts afresh), and every new version of a tile's
// queue reaches it, so an open card follows the server.
class ActionQueueSheets : public QObject {
    Q_OBJECT
public:
    explicit ActionQueueSheets(ActionQueueSheetsServices services, QObject* parent = nullptr);

    // The card state of `tile`'s queue (null when it has none).
    ActionQueueCardState* stateFor(const HomeWidget& tile);
    // Hands the tiles' latest queues to their states.
    void sync(const QList<HomeWidget>& tiles);

    // Opens the tile's queue in a sheet, `expandId` open; refreshes the tile
    // after the sheet closes when something was decided in it.
    QCoro::Task<> openQueue(const QWidget* context, HomeWidget tile, QString expandId = {});
    // Reviews one capture: true when the leader decided (the row then leaves
    // the tile and the tile is refreshed).
    QCoro::Task<bool> reviewCapture(const QWidget* context, HomeWidget tile, HomeWidgetPreviewItem capture);

    bool isCaptureDecided(const QString& id) const { return _decidedCaptures.contains(id); }
    const QSet<QString>& decidedCaptures() const { return _decidedCaptures; }

Q_SIGNALS:
    // A capture was decided: it leaves its tile now.
    void capturesChanged();

private:
    static QString keyFor(const HomeWidget& tile, const ActionQueue& queue);

    ActionQueueSheetsServices _services;
    QHash<QString, QPointer<ActionQueueCardState>> _states;
    QSet<QString> _decidedCaptures;
};
