#pragma once

#include "base/json.h"
#include "features/pending_actions/pending_actions_services.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Selection mode of a review list, owned by the page that embeds the list
// (its header action switches it); the list only listens.
class PendingSelectionController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool selectionMode() const { return _selectionMode; }
    void toggle();
    // Notifies only when the value changes.
    void set(bool selectionMode);

Q_SIGNALS:
    void changed();

private:
    bool _selectionMode = false;
};

enum class PendingActionRowAction { none, approve, decline };

// Comment replies gathered under the post they answer.
struct PendingEngagementGroup {
    QString key; // "{platform}::{parentPostId}" or "row:{id}"
    QList<Json> items; // oldest first
    std::optional<QDateTime> mostRecentCreatedAt() const;
    bool isCritical() const;
};

// One row of the list: a card for one action, or an engagement group.
struct PendingReviewRow {
    std::optional<Json> item;
    std::optional<PendingEngagementGroup> group;
    bool critical = false;
    std::optional<QDateTime> sortAt;
};

// The rules of the pending-action review list without widgets: the rows and
// their order, single decisions per row, selection and the bulk decisions.
// The list does no loading: its creator hands it the records and a refresh.
//
// The list's approve keeps the detail page's guards: an action that needs a
// choice, a recipient check or a template first, or a calendar decision of
// a viewer who is not the leader, opens the detail page instead; a bulk
// approve leaves such actions out and sends only what is shown selected.
class PendingReviewListModel : public QObject {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<QCoro::Task<>()> onRefresh;
        std::function<void(QString id)> onItemRemoved;
        std::function<void()> onLoadMore;
    };

    PendingReviewListModel(PendingActionsServices services, Callbacks callbacks, QObject* parent = nullptr);

    void setItems(QList<Json> items, bool hasMore);
    const std::function<void()>& callbacksLoadMore() const { return _callbacks.onLoadMore; }
    const QList<Json>& items() const { return _items; }
    bool hasMore() const { return _hasMore; }
    void setSelectionController(PendingSelectionController* controller);

    QList<PendingReviewRow> rows() const;
    static QList<PendingEngagementGroup> engagementGroups(const QList<Json>& commentReplies);
    static bool isCritical(const Json& record);
    static bool isTerminal(const Json& record);
    static QString idOf(const Json& record);
    // The label of the approve button when the action must be opened first
    // ("Choose reply", "Review recipients", "Pick a template", "Open"); none
    // when it can be approved from the list.
    std::optional<QString> detailFirstLabel(const Json& record) const;

    bool selectionMode() const;
    const QStringList& selectedIds() const { return _selectedIds; }
    bool isExpanded(const QString& id) const { return _expandedIds.contains(id); }
    PendingActionRowAction rowAction(const QString& id) const
    {
        return _rowActions.value(id, PendingActionRowAction::none);
    }
    bool isBulkBusy() const { return _bulkBusy; }
    const std::optional<QString>& approvingGroupKey() const { return _approvingGroupKey; }

    void toggleSelectionMode();
    void exitSelectionMode();
    void toggleSelected(const QString& id);
    void toggleExpanded(const QString& id);
    void open(const Json& record) const; // tap on a row
    void editInChat(const QString& body, const QString& title) const;
    void openLink(const QString& address) const { _services.openOutside(QUrl(address)); }
    void openRoute(const QString& location) const { _services.open(location); }

    QCoro::Task<> respond(QString id, bool broadcast, bool approving);
    QCoro::Task<> approveAllWithFriction(int count);
    QCoro::Task<> approveSelected();
    QCoro::Task<> declineAllWithConfirm();
    QCoro::Task<> approveGroupWithConfirm(PendingEngagementGroup group);
    QCoro::Task<> runBulk(bool approving, QStringList ids);

Q_SIGNALS:
    void changed();

private:
    // The ids of `records` a bulk approve may send, in order.
    QStringList approvableIds(const QList<Json>& records, int* leftOut) const;
    void tellLeftOut(int leftOut) const;

    PendingActionsServices _services;
    Callbacks _callbacks;
    QList<Json> _items;
    bool _hasMore = false;
    QPointer<PendingSelectionController> _controller;
    bool _localSelectionMode = false;
    QStringList _selectedIds;
    QSet<QString> _expandedIds;
    QHash<QString, PendingActionRowAction> _rowActions;
    bool _bulkBusy = false;
    std::optional<QString> _approvingGroupKey;
};
