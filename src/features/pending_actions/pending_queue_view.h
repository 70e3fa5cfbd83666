#pragma once

#include "base/after_frame.h"

#include "features/pending_actions/pending_queue_model.h"

#include <QPointer>
#include <QWidget>

class PendingActionReviewList;
class PendingSelectionController;
class QStackedLayout;

// The paged queue a page embeds (the approvals and amplify pages): the
// actions of a scope, filtered by the page's search text, shown through the
// review list, or a spinner, the error block with "Try again", or an empty
// state. A new scope starts a fresh load.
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
    QStackedLayout* _stack = nullptr;
    QWidget* _spinner = nullptr;
    QPointer<QWidget> _message;
    QString _messageTitle;
    TurnCoalescer _render { this, [this] { renderNow(); } };
    bool _coveredSinceShown = false;
};
