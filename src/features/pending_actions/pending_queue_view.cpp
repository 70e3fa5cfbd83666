#include "features/pending_actions/pending_queue_view.h"

#include "base/async.h"
#include "features/pending_actions/pending_action_review_list.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/primary_button.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QCoro::Task<> queueRefresh(QPointer<PendingQueueModel> model)
{
    if (model)
        co_await model->refresh();
}

} // namespace

PendingQueueView::PendingQueueView(Options options, PendingActionsServices services, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    if (!services.presenter.toast)
        services.presenter = FeaturePresenter::kitOver(this);
    _model = new PendingQueueModel(_options.scope, services, this);
    _model->setTotalHandler(_options.onTotal);
    PendingReviewListModel::Callbacks callbacks;
    QPointer<PendingQueueModel> model(_model);
    callbacks.onRefresh = [model] { return queueRefresh(model); };
    callbacks.onItemRemoved = [model](QString id) {
        if (model)
            model->removeItem(id);
    };
    callbacks.onLoadMore = [model] {
        if (model)
            runDetached(model->loadMore());
    };
    _list = new PendingActionReviewList(services, callbacks, _options.selectionController);
    _stack = new QStackedLayout(this);
    auto* spinnerHost = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerHost);
    auto* loader = new CircularLoader;
    loader->setColour(QColor::fromRgba(AppTheme::accent));
    spinnerLayout->addWidget(loader, 0, Qt::AlignCenter);
    _spinner = spinnerHost;
    _stack->addWidget(_spinner);
    _stack->addWidget(_list);
    connect(_model, &PendingQueueModel::changed, this, &PendingQueueView::scheduleRender);
    renderNow();
    runDetached(_model->refresh());
}

void PendingQueueView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || !_coveredSinceShown)
        return;
    _coveredSinceShown = false;
    runDetached(_model->reload());
}

void PendingQueueView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The window being minimised does not count, only another page on top.
    if (!event->spontaneous())
        _coveredSinceShown = true;
}

void PendingQueueView::scheduleRender()
{
    _render.request();
}

void PendingQueueView::renderNow()
{
    if (_message) {
        _stack->removeWidget(_message);
        _message->deleteLater();
    }
    _messageTitle.clear();
    if (_model->isLoading()) {
        _stack->setCurrentWidget(_spinner);
        return;
    }
    const QList<Json> visible = _model->visible();
    if (!_model->error() && !visible.isEmpty()) {
        _list->setItems(visible, _model->hasMore());
        _stack->setCurrentWidget(_list);
        return;
    }
    ElegantEmptyState::Content content;
    QWidget* action = nullptr;
    if (_model->error()) {
        content.title = *_model->error();
        content.body = QStringLiteral("Pull down to try again.");
        auto* retry = new PrimaryButton(QStringLiteral("Try again"));
        connect(
            retry, &PrimaryButton::activated, _model, [model = _model] { runDetached(model->refresh()); });
        action = retry;
    } else if (!_model->searchQuery().trimmed().isEmpty()) {
        content.title = QStringLiteral("Nothing matches your search");
        content.body = QStringLiteral("Try a different word, or clear the search.");
    } else {
        content.title = _options.emptyTitle;
        content.body = _options.emptyBody;
    }
    _messageTitle = content.title;
    _message = new ElegantEmptyState(content, action);
    _stack->addWidget(_message);
    _stack->setCurrentWidget(_message);
}
