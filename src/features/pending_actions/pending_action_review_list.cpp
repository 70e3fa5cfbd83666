#include "features/pending_actions/pending_action_review_list.h"

#include "base/async.h"
#include "base/provider_icon_assets.h"
#include "base/url_utils.h"
#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/pending_action_summary.h"
#include "features/pending_actions/review_parts.h"
#include "navigation/router.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace review_parts;
using pending_fields::text;

namespace {

KitIcon listSummaryIcon(PendingSummaryIcon icon)
{
    switch (icon) {
    case PendingSummaryIcon::post:
        return KitIcon::send;
    case PendingSummaryIcon::email:
        return KitIcon::mail;
    case PendingSummaryIcon::review:
        return KitIcon::thumbsUp;
    case PendingSummaryIcon::deepDive:
        return KitIcon::search;
    case PendingSummaryIcon::money:
        return KitIcon::barChart;
    case PendingSummaryIcon::task:
        return KitIcon::checkCircle;
    case PendingSummaryIcon::watchRule:
        return KitIcon::shield;
    case PendingSummaryIcon::decisionDraft:
        return KitIcon::messageSquare;
    case PendingSummaryIcon::reconnect:
        return KitIcon::refresh;
    case PendingSummaryIcon::subject:
        return KitIcon::target;
    case PendingSummaryIcon::knowledge:
        return KitIcon::lightbulb;
    case PendingSummaryIcon::calendar:
        return KitIcon::calendar;
    case PendingSummaryIcon::paused:
        return KitIcon::alarmClock;
    }
    return KitIcon::send;
}

QWidget* listRow(const QList<QWidget*>& parts, int spacing = 8)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, spacing));
    for (QWidget* part : parts) {
        if (part)
            layout->addWidget(part, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return row;
}

} // namespace

PendingActionReviewList::PendingActionReviewList(PendingActionsServices services,
    PendingReviewListModel::Callbacks callbacks, PendingSelectionController* selectionController,
    QWidget* parent)
    : QWidget(parent)
    , _hasController(selectionController != nullptr)
{
    setFocusPolicy(Qt::ClickFocus);
    if (!services.presenter.toast)
        services.presenter = FeaturePresenter::kitOver(this);
    _model = new PendingReviewListModel(std::move(services), std::move(callbacks), this);
    _model->setSelectionController(selectionController);
    connect(_model, &PendingReviewListModel::changed, this, &PendingActionReviewList::scheduleRender);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _scroll = KitLayouts::plainScrollArea(new QScrollArea(this));
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* host = new QWidget;
    _layout = new QVBoxLayout(host);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(ZoomScope::px(host, 12));
    _toggle = new TextActionButton(QStringLiteral("Select"));
    connect(
        _toggle, &TextActionButton::activated, _model, [model = _model] { model->toggleSelectionMode(); });
    _toggleRow = buttonRow({ _toggle });
    _toggleRow->setParent(host);
    _toggleRow->hide();
    _moreLoader = new CircularLoader(host);
    _moreLoader->hide();
    _scroll->setWidget(host);
    outer->addWidget(_scroll, 1);
    _bulkBarHost = new QWidget(this);
    auto* barLayout = new QVBoxLayout(_bulkBarHost);
    barLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_bulkBarHost);
    renderNow();
}

void PendingActionReviewList::setItems(QList<Json> items, bool hasMore)
{
    _loadMoreAsked = false;
    _model->setItems(std::move(items), hasMore);
}

void PendingActionReviewList::scheduleRender()
{
    _render.request();
}

QWidget* PendingActionReviewList::selectionMark(const QString& id)
{
    if (!_model->selectionMode())
        return nullptr;
    const bool ticked = _model->selectedIds().contains(id);
    auto* mark = new ElegantIconButton(ticked ? KitIcon::checkCircleFilled : KitIcon::circle,
        ticked ? QStringLiteral("Unselect") : QStringLiteral("Select"));
    mark->setObjectName(QStringLiteral("selectionMark"));
    mark->setActive(ticked);
    connect(mark, &ElegantIconButton::activated, _model, [model = _model, id] { model->toggleSelected(id); });
    return mark;
}

QWidget* PendingActionReviewList::buildActionRow(
    const Json& record, const QString& title, const QString& body, bool broadcast)
{
    const QString id = PendingReviewListModel::idOf(record);
    const PendingActionRowAction action = _model->rowAction(id);
    const bool busy = action != PendingActionRowAction::none;
    PendingReviewListModel* model = _model;
    auto* decline = new CleanButton(QStringLiteral("Decline"), CleanButtonVariant::outline);
    decline->setEnabled(!busy && !id.isEmpty());
    decline->setLoading(action == PendingActionRowAction::decline);
    connect(decline, &CleanButton::activated, model,
        [model, id, broadcast] { runDetached(model->respond(id, broadcast, false)); });
    auto* edit = new CleanButton(QStringLiteral("Edit"), CleanButtonVariant::outline);
    edit->setEnabled(!busy && !id.isEmpty());
    connect(edit, &CleanButton::activated, model, [model, body, title] { model->editInChat(body, title); });
    const std::optional<QString> detailFirst = _model->detailFirstLabel(record);
    auto* approve = new PrimaryButton(detailFirst       ? *detailFirst
            : action == PendingActionRowAction::approve ? QStringLiteral("Approving…")
                                                        : QStringLiteral("Approve"));
    approve->setEnabled(!busy && !id.isEmpty());
    if (detailFirst)
        connect(approve, &PrimaryButton::activated, model, [model, record] { model->open(record); });
    else
        connect(approve, &PrimaryButton::activated, model,
            [model, id, broadcast] { runDetached(model->respond(id, broadcast, true)); });
    return buttonRow({ decline, edit, approve }, true);
}

void PendingActionReviewList::rowTapped(const Json& record, const QString& id)
{
    if (_model->rowAction(id) != PendingActionRowAction::none)
        return;
    if (_model->selectionMode())
        _model->toggleSelected(id);
    else
        _model->open(record);
}

QWidget* PendingActionReviewList::buildCard(const Json& record)
{
    const QString type = pending_fields::actionType(record);
    const PendingActionSummary summary = pending_summary::project(type, record);
    const QString id = PendingReviewListModel::idOf(record);
    QList<QWidget*> column;
    auto* tile = new ReviewPanel(
        ReviewPanel::Look { ink(&AppTheme::reviewIndigo, 0.10), KitInk {}, 8, KitInsets::all(8) });
    tile->add(new KitIconView(listSummaryIcon(summary.icon), 18, ink(&AppTheme::reviewIndigo)));
    QList<QWidget*> heading { text(summary.title, KitText::subtitle.withWeight(600)) };
    const QString platform = text(record, "platform");
    if (!platform.isEmpty())
        heading << secondary(platform.toUpper(), KitText::captionSemiBold);
    column << listRow({ selectionMark(id), tile, stack(heading, 2) }, 10);
    if (!summary.body.isEmpty()) {
        KitLabel* body = text(summary.body, KitText::body);
        body->setMaxLines(2);
        column << body;
    }
    const QString strategy = text(record, "strategyId");
    if (!strategy.isEmpty()) {
        auto* chipButton = new TextActionButton(
            QStringLiteral("From a strategy"), nullptr, TextActionButtonStyles::accent);
        chipButton->setIcon(KitIcon::barChart);
        connect(chipButton, &TextActionButton::activated, _model, [model = _model, strategy] {
            model->openRoute(QStringLiteral("/strategies/") + url_utils::pathSegment(strategy));
        });
        column << listRow({ chipButton });
    }
    column << iconLine(KitIcon::alarmClock, pending_wording::relativeAge(text(record, "createdAt")));
    if (!PendingReviewListModel::isTerminal(record))
        column << buildActionRow(record, summary.title, summary.body, type == u"BROADCAST_POST");
    auto* card = new ElegantCard;
    card->setRadius(12);
    card->setChild(stack(column, 10));
    card->setTappable(true);
    connect(card, &ElegantCard::activated, _model, [this, record, id] { rowTapped(record, id); });
    return card;
}

QWidget* PendingActionReviewList::buildThreadedRow(const Json& record, int position)
{
    const Json& payload = pending_fields::payloadOf(record);
    const QString id = PendingReviewListModel::idOf(record);
    const bool expanded = _model->isExpanded(id);
    auto* panel = new ReviewPanel(ReviewPanel::Look {
        position % 2 == 1 ? ink(&AppTheme::txtPrimary, 0.04) : KitInk {}, KitInk {}, 6, KitInsets::all(10) });
    const QString author = pending_wording::commentAuthorLine(
        text(payload, "commentAuthorName"), text(payload, "commentAuthorHandle"));
    auto* chevron = new ElegantIconButton(expanded ? KitIcon::chevronUp : KitIcon::chevronDown,
        expanded ? QStringLiteral("Show less") : QStringLiteral("Show all"));
    connect(
        chevron, &ElegantIconButton::activated, _model, [model = _model, id] { model->toggleExpanded(id); });
    QList<QWidget*> head { selectionMark(id) };
    if (!author.isEmpty())
        head << text(author, KitText::subtitle.withWeight(600));
    if (PendingReviewListModel::isCritical(record))
        head << chip({ QStringLiteral("Time-sensitive"), PendingTone::critical });
    auto* headRow = listRow(head);
    static_cast<QHBoxLayout*>(headRow->layout())->addWidget(chevron);
    panel->add(headRow);
    const QString comment = text(payload, "commentText");
    if (!comment.isEmpty()) {
        KitLabel* label = secondary(comment, KitText::body);
        label->setMaxLines(expanded ? 0 : 2);
        panel->add(label);
    }
    const QString draft = text(payload, "draftText");
    KitLabel* reply = text(
        draft.isEmpty() ? QStringLiteral("Still working on a reply for this one.") : draft, KitText::body);
    reply->setMaxLines(expanded ? 0 : 2);
    panel->add(reply);
    if (!PendingReviewListModel::isTerminal(record))
        panel->add(buildActionRow(
            record, QStringLiteral("Comment reply"), draft.isEmpty() ? comment : draft, false));
    panel->setTappable(true);
    panel->setAccessibleName(author.isEmpty() ? QStringLiteral("Comment reply") : author);
    connect(panel, &ReviewPanel::activated, _model, [this, record, id] { rowTapped(record, id); });
    return panel;
}

QWidget* PendingActionReviewList::buildGroup(const PendingEngagementGroup& group)
{
    QString postText;
    QString postUrl;
    QString platform;
    for (const Json& item : group.items) {
        const Json& payload = pending_fields::payloadOf(item);
        if (platform.isEmpty())
            platform = text(item, "platform").isEmpty() ? text(payload, "platform") : text(item, "platform");
        if (postText.isEmpty())
            postText = text(payload, "parentPostText");
        if (postUrl.isEmpty())
            postUrl = text(payload, "parentPostUrl");
    }
    const bool critical = group.isCritical();
    QList<QWidget*> column;
    auto* glyph = new KitIconView(KitIcon::messagesSquare, 18, ink(&AppTheme::txtSecondary));
    if (const auto asset = providerIconAsset(platform); asset && KitIcons::svgExists(*asset))
        glyph->setSvg(*asset);
    QWidget* preview = nullptr;
    if (!postText.isEmpty()) {
        KitLabel* label = text(postText, KitText::subtitle.withWeight(600));
        label->setMaxLines(2);
        preview = label;
    } else if (!postUrl.isEmpty()) {
        auto* link = new TextActionButton(QStringLiteral("View the original post"));
        connect(link, &TextActionButton::activated, this, [this, postUrl] { _model->openLink(postUrl); });
        preview = link;
    } else {
        preview = new KitLabel(
            QStringLiteral("Post text not available"), KitText::body, ink(&AppTheme::txtSecondary, 0.6));
    }
    column << listRow({ glyph, preview,
        critical ? chip({ QStringLiteral("Time-sensitive"), PendingTone::critical }) : nullptr });
    const int n = static_cast<int>(group.items.size());
    QString caption
        = QString::number(n) + (n == 1 ? QStringLiteral(" comment") : QStringLiteral(" comments"));
    if (const auto latest = group.mostRecentCreatedAt())
        caption += QStringLiteral(" · ") + pending_wording::relativeAge(latest->toString(Qt::ISODateWithMs));
    column << secondary(caption, KitText::small);
    if (n >= 2) {
        auto* all = new PrimaryButton(_model->approvingGroupKey() == group.key
                ? QStringLiteral("Approving…")
                : QStringLiteral("Approve all (%1)").arg(n));
        all->setEnabled(!_model->isBulkBusy());
        connect(all, &PrimaryButton::activated, _model,
            [model = _model, group] { runDetached(model->approveGroupWithConfirm(group)); });
        column << buttonRow({ all });
    }
    column << new ElegantDivider(0.06);
    for (int i = 0; i < n; ++i)
        column << buildThreadedRow(group.items[i], i);
    auto* card = new ElegantCard;
    card->setRadius(12);
    if (critical)
        card->setAccentColour(QColor::fromRgba(AppTheme::criticalRed));
    card->setChild(stack(column, 8));
    return card;
}

QWidget* PendingActionReviewList::buildBulkBar()
{
    const bool busy = _model->isBulkBusy();
    const int n = static_cast<int>(_model->selectedIds().size());
    const int count = static_cast<int>(_model->items().size());
    auto* all = new PrimaryButton(busy ? QStringLiteral("Working…") : QStringLiteral("Approve all"));
    all->setEnabled(!busy && count > 0);
    connect(all, &PrimaryButton::activated, _model,
        [model = _model, count] { runDetached(model->approveAllWithFriction(count)); });
    auto* some = new CleanButton(
        n > 0 ? QStringLiteral("Approve selected (%1)").arg(n) : QStringLiteral("Approve selected"),
        CleanButtonVariant::outline);
    some->setEnabled(!busy && n > 0);
    connect(
        some, &CleanButton::activated, _model, [model = _model] { runDetached(model->approveSelected()); });
    auto* decline = new TextActionButton(QStringLiteral("Decline all"));
    decline->setEnabled(!busy && count > 0);
    connect(decline, &TextActionButton::activated, _model,
        [model = _model] { runDetached(model->declineAllWithConfirm()); });
    auto* card = new ElegantCard(CardStyles::lifted);
    card->setChild(stack({ buttonRow({ some, all }), buttonRow({ decline }) }, 8));
    card->setObjectName(QStringLiteral("bulkBar"));
    return card;
}

QString PendingActionReviewList::rowKey(const PendingReviewRow& row)
{
    return row.group ? QStringLiteral("group:") + row.group->key
                     : QStringLiteral("item:") + PendingReviewListModel::idOf(*row.item);
}

QString PendingActionReviewList::rowSignature(const PendingReviewRow& row) const
{
    // Everything the builders read: the records and, per action, its
    // decision under way, its tick, its fold and its age as worded now.
    QStringList parts { QString::number(_model->selectionMode()) };
    const auto itemPart = [this](const Json& record) -> QString {
        const QString id = PendingReviewListModel::idOf(record);
        return QString::fromStdString(record.dump()) + u'|' + QString::number(int(_model->rowAction(id)))
            + u'|' + QString::number(_model->selectedIds().contains(id)) + u'|'
            + QString::number(_model->isExpanded(id)) + u'|'
            + pending_wording::relativeAge(text(record, "createdAt"));
    };
    if (row.group) {
        parts << QString::number(_model->approvingGroupKey() == row.group->key)
              << QString::number(_model->isBulkBusy());
        for (const Json& item : row.group->items)
            parts << itemPart(item);
    } else {
        parts << itemPart(*row.item);
    }
    return parts.join(u'\n');
}

void PendingActionReviewList::renderNow()
{
    // The layout is filled again in the rows' order; the widgets stay in
    // the host until they are reused or dropped.
    while (QLayoutItem* item = _layout->takeAt(0))
        delete item;
    // A row whose record and state did not change keeps its widget and the
    // focus in it; a changed row is built again. The rows' host stays in
    // the scroll area, which so keeps its position.
    QHash<QString, ShownRow> previous = std::move(_shownRows);
    _shownRows.clear();
    QList<QWidget*> dropped;
    const bool hasItems = !_model->items().isEmpty();
    _toggleRow->setVisible(hasItems && !_hasController);
    if (hasItems && !_hasController) {
        _toggle->setText(_model->selectionMode() ? QStringLiteral("Done") : QStringLiteral("Select"));
        _layout->addWidget(_toggleRow);
    }
    if (hasItems) {
        for (const PendingReviewRow& row : _model->rows()) {
            QString key = rowKey(row);
            while (_shownRows.contains(key))
                key += u'#';
            const QString signature = rowSignature(row);
            ShownRow shown = previous.take(key);
            if (!shown.widget || shown.signature != signature) {
                if (shown.widget)
                    dropped << shown.widget;
                shown = { signature, row.group ? buildGroup(*row.group) : buildCard(*row.item) };
            }
            _layout->addWidget(shown.widget);
            shown.widget->show();
            _shownRows.insert(key, shown);
        }
    }
    for (const ShownRow& gone : std::as_const(previous)) {
        if (gone.widget)
            dropped << gone.widget;
    }
    const bool more = hasItems && _model->hasMore();
    _moreLoader->setVisible(more);
    if (more) {
        _layout->addWidget(_moreLoader, 0, Qt::AlignHCenter);
        if (!_loadMoreAsked) {
            _loadMoreAsked = true;
            QTimer::singleShot(0, this, [this] {
                if (_model->hasMore() && _model->callbacksLoadMore())
                    _model->callbacksLoadMore()();
            });
        }
    }
    _layout->addStretch(1);
    // A tapped button goes with the row it was in: the list keeps the focus
    // rather than letting it wander to the page's next field.
    if (QWidget* focused = QApplication::focusWidget()) {
        for (QWidget* row : std::as_const(dropped)) {
            if (row == focused || row->isAncestorOf(focused)) {
                setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    for (QWidget* row : std::as_const(dropped)) {
        // Out of the list at once; later, as its own button may be what
        // asked for this render.
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    QLayoutItem* item = nullptr;
    while ((item = _bulkBarHost->layout()->takeAt(0))) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (_model->selectionMode() && !_model->items().isEmpty())
        _bulkBarHost->layout()->addWidget(buildBulkBar());
}
