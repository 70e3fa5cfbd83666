#include "features/dashboard/action_queue_sheets.h"

#include "data/dashboard/widget_preview.h"
#include "features/dashboard/action_queue_card.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/style/app_theme.h"

#include <QVBoxLayout>

ActionQueueSheets::ActionQueueSheets(ActionQueueSheetsServices services, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
{ }

QString ActionQueueSheets::keyFor(const HomeWidget& tile, const ActionQueue& queue)
{
    return tile.id + u'-' + QString::number(queue.items.size());
}

ActionQueueCardState* ActionQueueSheets::stateFor(const HomeWidget& tile)
{
    const std::optional<ActionQueue> queue = HomeWidgetPreview::actionQueue(tile);
    if (!queue || !queue->hasRenderableContent())
        return nullptr;
    const QString key = keyFor(tile, *queue);
    if (ActionQueueCardState* state = _states.value(key)) {
        state->setQueue(*queue);
        return state;
    }
    auto* state = new ActionQueueCardState(*queue, _services.card, this);
    _states.insert(key, state);
    return state;
}

void ActionQueueSheets::sync(const QList<HomeWidget>& tiles)
{
    for (const HomeWidget& tile : tiles) {
        const std::optional<ActionQueue> queue = HomeWidgetPreview::actionQueue(tile);
        if (!queue)
            continue;
        if (ActionQueueCardState* state = _states.value(keyFor(tile, *queue)))
            state->setQueue(*queue);
    }
}

QCoro::Task<> ActionQueueSheets::openQueue(const QWidget* context, HomeWidget tile, QString expandId)
{
    QPointer<ActionQueueSheets> self(this);
    QPointer<ActionQueueCardState> state = stateFor(tile);
    if (!state)
        co_return;
    if (!expandId.isEmpty() && !state->isExpanded(expandId))
        state->toggleExpand(expandId);
    auto decided = std::make_shared<bool>(false);
    const QMetaObject::Connection watch
        = connect(state, &ActionQueueCardState::decided, this, [decided] { *decided = true; });
    const QColor accent = AppTheme::accentText(context, QColor::fromRgba(tile.color));
    const auto openRoute = _services.openRoute;
    OverlayContent<bool> content = [state, accent, openRoute](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* card = new ActionQueueCard(state, accent, [openRoute, closer](const QString& route) {
            closer.dismiss();
            if (openRoute)
                openRoute(route);
        });
        card->setObjectName(QStringLiteral("action-queue-card"));
        layout->addWidget(card);
        layout->addStretch(1);
        return box;
    };
    ElegantSheetOptions options;
    options.title = tile.title;
    options.scrollable = true;
    co_await showElegantSheet<bool>(context, std::move(content), options);
    if (!self)
        co_return;
    disconnect(watch);
    if (*decided && _services.refreshTile)
        _services.refreshTile(tile.id);
}

QCoro::Task<bool> ActionQueueSheets::reviewCapture(
    const QWidget* context, HomeWidget tile, HomeWidgetPreviewItem capture)
{
    QPointer<ActionQueueSheets> self(this);
    if (capture.id.isEmpty() || _decidedCaptures.contains(capture.id))
        co_return false;
    const std::optional<MemoryReviewResult> result
        = co_await showMemoryReviewSheet(context, memory_review::sheetInputs(capture), _services.memory);
    if (!self || !result)
        co_return false;
    _decidedCaptures.insert(capture.id);
    Q_EMIT capturesChanged();
    if (_services.refreshTile)
        _services.refreshTile(tile.id);
    co_return true;
}
