#pragma once

#include "base/after_frame.h"

#include "features/pending_actions/pending_review_list_model.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class CircularLoader;
class QScrollArea;
class QVBoxLayout;
class TextActionButton;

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
    // A row's widget and what it was built from.
    struct ShownRow {
        QString signature;
        QPointer<QWidget> widget;
    };

    void scheduleRender();
    static QString rowKey(const PendingReviewRow& row);
    QString rowSignature(const PendingReviewRow& row) const;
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
    QVBoxLayout* _layout = nullptr; // the rows, in the scroll area, kept across renders
    QWidget* _toggleRow = nullptr;
    TextActionButton* _toggle = nullptr;
    CircularLoader* _moreLoader = nullptr; // the footer while a further page loads
    QHash<QString, ShownRow> _shownRows; // by row key
    QWidget* _bulkBarHost = nullptr;
    TurnCoalescer _render { this, [this] { renderNow(); } };
    bool _loadMoreAsked = false;
};
