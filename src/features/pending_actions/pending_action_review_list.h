#pragma once

#include "base/after_frame.h"

#include "features/pending_actions/pending_review_list_model.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// The loaded pending actions as reviewable rows: one card per action and
// one engagement card per post for comment replies, decided one at a time or
// in bulk (see PendingReviewListModel); a row opens the detail page. Its
// creator, the pending queue, hands it the records and reloads.
class PendingActionReviewList : public QWidget {
    Q_OBJECT
public:
    PendingActionReviewList(PendingActionsServices services, PendingReviewListModel::Callbacks callbacks,
        PendingSelectionController* selectionController = nullptr, QWidget* parent = nullptr);

    PendingReviewListModel* model() const { return _model; }
    void setItems(QList<Json> items, bool hasMore);
    void renderNow();

private:
    void scheduleRender();
    // A card or threaded row tapped: nothing while it is busy, a tick in
    // selection mode, else its detail page.
    void rowTapped(const Json& record, const QString& id);
    QWidget* buildCard(const Json& record);
    QWidget* buildGroup(const PendingEngagementGroup& group);
    QWidget* buildThreadedRow(const Json& record, int position);
    QWidget* buildActionRow(const Json& record, const QString& title, const QString& body, bool broadcast);
    QWidget* buildBulkBar();
    QWidget* selectionMark(const QString& id);

    PendingReviewListModel* _model = nullptr;
    bool _hasController = false;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _layout = nullptr;
    QWidget* _bulkBarHost = nullptr;
    TurnCoalescer _render { this, [this] { renderNow(); } };
    bool _loadMoreAsked = false;
};
