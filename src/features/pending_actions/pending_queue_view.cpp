#include "features/pending_actions/pending_queue_view.h"

#include "base/async.h"
#include "features/pending_actions/pending_action_review_list.h"
#include "ui/kit/load_faces.h"

#include <QHideEvent>
#include <QShowEvent>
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
    _faces = new LoadFaces(_list);
    // The failure's short error heads the card, with how to try again under it.
    _faces->setFailedMessage(QStringLiteral("Pull down to try again."));
    connect(_faces, &LoadFaces::retryRequested, _model, [model = _model] { runDetached(model->refresh()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_faces);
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
    const LoadState& load = _model->load();
    const QList<Json> visible = load.isLoaded() ? _model->visible() : QList<Json>();
    if (!visible.isEmpty())
        _list->setItems(visible, _model->hasMore());
    ElegantEmptyState::Content content;
    if (!_model->searchQuery().trimmed().isEmpty()) {
        content.title = QStringLiteral("Nothing matches your search");
        content.body = QStringLiteral("Try a different word, or clear the search.");
    } else {
        content.title = _options.emptyTitle;
        content.body = _options.emptyBody;
    }
    _faces->setEmptyContent(content);
    _faces->show(load, visible.isEmpty());
    switch (_faces->phase()) {
    case LoadFaces::Phase::failed:
        _messageTitle = load.error();
        break;
    case LoadFaces::Phase::empty:
        _messageTitle = content.title;
        break;
    case LoadFaces::Phase::loading:
    case LoadFaces::Phase::content:
        _messageTitle.clear();
        break;
    }
}
