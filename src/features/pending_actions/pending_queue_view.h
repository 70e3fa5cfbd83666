#pragma once

#include "base/after_frame.h"

#include "features/pending_actions/pending_queue_model.h"

#include <QPointer>
#include <QWidget>

class LoadFaces;
class PendingActionReviewList;
class PendingSelectionController;

// The paged queue a page embeds (the approvals and amplify pages): the
// actions of a scope, filtered by the page's search text, shown through the
// review list, or the faces of loading, a failure with "Try again" and the
// empty state. A new scope starts a fresh load.
class PendingQueueView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        PendingQueueScope scope;
        QString emptyTitle;
        QString emptyBody;
        std::function<void(qint64 total)> onTotal;
        PendingSelectionController* selectionController = nullptr;
    };

    explicit PendingQueueView(
        Options options, PendingActionsServices services = {}, QWidget* parent = nullptr);

    PendingQueueModel* model() const { return _model; }
    PendingActionReviewList* list() const { return _list; }
    // The faces around the list: loading, the failure, the empty state.
    LoadFaces* faces() const { return _faces; }
    void setScope(const PendingQueueScope& scope) { _model->setScope(scope); }
    void setSearchQuery(const QString& query) { _model->setSearchQuery(query); }
    // The message block shown now ("" while the list or the spinner shows).
    QString messageTitle() const { return _messageTitle; }
    void renderNow();

protected:
    // Shown again after another page covered it (a decision on the detail
    // page), it reloads quietly so decided actions leave the list.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRender();

    Options _options;
    PendingQueueModel* _model = nullptr;
    PendingActionReviewList* _list = nullptr;
    LoadFaces* _faces = nullptr;
    QString _messageTitle;
    TurnCoalescer _render { this, [this] { renderNow(); } };
    bool _coveredSinceShown = false;
};
