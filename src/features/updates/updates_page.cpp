#include "features/updates/updates_page.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "features/updates/update_detail_seam.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/clean_update_list_item.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

QString iconAsset(const QString& slug)
{
    return QStringLiteral("assets/icons/") + (slug.isEmpty() ? QStringLiteral("updates") : slug)
        + QStringLiteral(".svg");
}

constexpr ElegantIconButtonStyle updatesChipClear { .size = 22, .glyph = 14 };

} // namespace

namespace updates_feed {

KitIcon tabGlyph(const QString& slug)
{
    // The outline font has no brand marks: the same stand-ins the other
    // platform lists use.
    static const QHash<QString, KitIcon> glyphs {
        { QStringLiteral("updates"), KitIcon::layoutDashboard },
        { QStringLiteral("newspaper"), KitIcon::newspaper },
        { QStringLiteral("x"), KitIcon::atSign },
        { QStringLiteral("youtube"), KitIcon::circlePlay },
        { QStringLiteral("instagram"), KitIcon::camera },
        { QStringLiteral("reddit"), KitIcon::messagesSquare },
        { QStringLiteral("facebook"), KitIcon::thumbsUp },
    };
    return glyphs.value(slug.isEmpty() ? QStringLiteral("updates") : slug, KitIcon::globe);
}

} // namespace updates_feed

UpdatesFilterChip::UpdatesFilterChip(
    const QString& label, const QString& asset, KitIcon glyph, std::function<void()> remove, QWidget* parent)
    : QWidget(parent)
    , _label(label)
{
    setAttribute(Qt::WA_StyledBackground, false);
    auto* row = new QHBoxLayout(this);
    Zoom::setMargins(this, row, 10, 3, 4, 3);
    Zoom::setSpacing(this, row, 6);
    _icon = new KitIconView(glyph, 14, fixedInk(AppTheme::accent));
    if (!asset.isEmpty() && KitIcons::svgExists(asset))
        _icon->setSvg(asset);
    row->addWidget(_icon);
    row->addWidget(new KitLabel(label, KitText::small, fixedInk(AppTheme::accent)));
    _clear = new ElegantIconButton(KitIcon::close,
        QStringLiteral("Clear ") + label + QStringLiteral(" filter"), nullptr, updatesChipClear);
    _clear->setActiveColour(QColor::fromRgba(AppTheme::accent));
    _clear->setActive(true);
    connect(_clear, &ElegantIconButton::activated, this, [remove] { remove(); });
    row->addWidget(_clear);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void UpdatesFilterChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    p.setPen(QPen(AppTheme::withAlpha(accent, 0.45), 1));
    p.setBrush(AppTheme::withAlpha(accent, 0.12));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

namespace {

QString summaryOf(const SocialUpdate& u)
{
    if (const std::optional<QString> personal = u.cardPersonalSummary(); personal && !personal->isEmpty())
        return *personal;
    if (const std::optional<QString> brief = u.cardBriefSummary(); brief && !brief->isEmpty())
        return *brief;
    return u.story;
}

// The kit's update card of one item: title, summary, platform, date,
// picture, source, the relevance score and reason, the developments and
// the video mark.
CleanUpdateListItem::Content cardContent(const SocialUpdate& u)
{
    CleanUpdateListItem::Content c;
    c.title = u.displayTitle();
    c.summary = summaryOf(u);
    const std::optional<QString> slug = u.platformIconSlug();
    c.platform = slug.value_or(QString());
    c.date = u.formattedDate();
    if (u.imageUrl && !u.imageUrl->isEmpty())
        c.thumbnailUrl = QUrl(*u.imageUrl);
    c.author = u.sourceLabel().value_or(QString());
    c.importance = u.relevanceScore;
    c.relevanceReason = u.relevanceReason.value_or(QString());
    c.developmentCount = int(std::clamp<qint64>(u.developmentCount, 0, std::numeric_limits<int>::max()));
    c.isVideo = slug == QStringLiteral("youtube");
    return c;
}

// One row of the feed: the card at most 800 pixels wide, centred with
// gutters of at least 20, its height following the width it is given.
class UpdateCardRow : public QWidget {
public:
    explicit UpdateCardRow(CleanUpdateListItem* card)
        : _card(card)
    {
        card->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return _card->heightForWidth(cardWidth(width)) + 2 * ZoomScope::px(this, 6);
    }
    QSize sizeHint() const override
    {
        const int w = width() > 0 ? width() : ZoomScope::px(this, 800);
        return { w, heightForWidth(w) };
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    bool event(QEvent* event) override
    {
        // The card's height changed (a zoom): placed again, and the list
        // hears that the row's height may have changed.
        if (event->type() == QEvent::LayoutRequest) {
            place();
            updateGeometry();
        }
        return QWidget::event(event);
    }

private:
    int cardWidth(int width) const
    {
        return qMax(0, qMin(width - 2 * ZoomScope::px(this, 20), ZoomScope::px(this, 800)));
    }
    void place()
    {
        const int w = cardWidth(width());
        _card->setGeometry((width() - w) / 2, ZoomScope::px(this, 6), w, _card->heightForWidth(w));
    }

    CleanUpdateListItem* _card;
};

} // namespace

UpdatesPage::UpdatesPage(UpdatesServices services, QWidget* parent)
    : QWidget(parent)
{
    _model = new UpdatesFeedViewModel(std::move(services), this);

    PaginatedListSettings settings;
    settings.pageSize = updates_feed::pageSize;
    settings.firstPage = updates_feed::firstPage;
    settings.loadMoreWithinPixels = updates_feed::loadMoreWithinPixels;
    const QPointer<UpdatesFeedViewModel> model(_model);
    auto fetch = [model](int page, int limit) -> QCoro::Task<PaginatedResponse<SocialUpdate>> {
        if (!model)
            co_return PaginatedResponse<SocialUpdate> {};
        co_return co_await model->fetchPage(page, limit);
    };
    _list = new PaginatedListView<SocialUpdate>(fetch, {}, {}, settings);
    // Each card is a Tab stop of its own that Enter opens: the list itself
    // is none (its ring would show under the cards).
    _list->listView()->setFocusPolicy(Qt::NoFocus);
    _list->setRowWidgetBuilder([this](const SocialUpdate& u, int index) -> QWidget* {
        auto* card = new CleanUpdateListItem(cardContent(u));
        connect(card, &CleanUpdateListItem::activated, this, [this, index] { openItem(index); });
        return new UpdateCardRow(card);
    });

    _empty = new LoadFaces;
    _empty->setPhase(LoadFaces::Phase::empty);
    _list->setEmptyState(_empty);
    _list->setErrorBuilder([this](std::exception_ptr, std::function<void()>) -> QWidget* {
        auto* faces = new LoadFaces;
        faces->setRetryLabel(QStringLiteral("Retry"));
        connect(faces, &LoadFaces::retryRequested, _list, [this] { _list->restart(); });
        faces->setFailed(QStringLiteral("Failed to load updates"));
        return faces;
    });
    connect(_list, &PaginatedListBase::rowActivated, this, &UpdatesPage::openItem);
    _list->setOnItemsLoaded([this](const QList<SocialUpdate>&) { reportItems(); });
    connect(_model, &UpdatesFeedViewModel::restartRequested, _list, [this] { _list->restart(); });

    // Active filters.
    _chips = new QWidget;
    _chipRow = new QHBoxLayout(_chips);
    Zoom::setMargins(_chips, _chipRow, 20, 8, 20, 0);
    Zoom::setSpacing(_chips, _chipRow, 8);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_chips);
    ContextualListContent content;
    content.source = QStringLiteral("updates.list");
    content.moduleId = QStringLiteral("updates.list");
    content.title = QStringLiteral("Latest updates");
    content.envelopeKey = QStringLiteral("updates");
    content.emptySummary = QStringLiteral("No updates in this window.");
    _context = new ContextualListView(_list, content);
    column->addWidget(_context, 1);

    _dateButton = new ElegantIconButton(KitIcon::calendar, updates_feed::dateFilterText({}));
    _dateButton->setActiveColour(QColor::fromRgba(AppTheme::accent));
    _filterButton = new ElegantIconButton(KitIcon::filter, QStringLiteral("Filter by platform"));
    connect(_dateButton, &ElegantIconButton::activated, this, &UpdatesPage::openDayDialog);
    connect(_filterButton, &ElegantIconButton::activated, this, &UpdatesPage::openPlatformFilter);

    AppScaffoldOptions options {
        .introCard = PageIntroContent { QStringLiteral("updates"), QStringLiteral("Important Developments"),
            QStringLiteral(
                "A running newsfeed of everything moving in your world — what I picked up overnight, what's "
                "breaking, what your team did."),
            {}, QStringLiteral("\"Your opponent held a press conference at 4pm; here's what they said.\"") }
    };
    options.showBack = true;
    options.fullBleed = true;
    options.actions = { _dateButton, _filterButton };
    AppScaffold::fill(this, QStringLiteral("Latest updates"), body, options);

    connect(_model, &ViewModel::changed, this, &UpdatesPage::render);
    render();
}

void UpdatesPage::render()
{
    const UpdatesFilter& f = _model->state();
    _dateButton->setToolTip(updates_feed::dateFilterText(f.day));
    _dateButton->setShowDot(f.day.has_value());
    while (QLayoutItem* item = _chipRow->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int index : f.tabs) {
        const UpdatesTab& tab = updates_feed::tabs().at(index);
        _chipRow->addWidget(new UpdatesFilterChip(tab.label, iconAsset(tab.iconSlug),
            updates_feed::tabGlyph(tab.iconSlug), [this, index] { _model->toggleTab(index); }));
    }
    if (f.day) {
        _chipRow->addWidget(new UpdatesFilterChip(updates_feed::dateFilterText(f.day),
            QStringLiteral("assets/icons/calendar.svg"), KitIcon::calendar,
            [this] { _model->setDay(std::nullopt); }));
    }
    _chipRow->addStretch(1);
    _chips->setVisible(!f.tabs.isEmpty() || f.day);
    renderEmpty();
}

void UpdatesPage::renderEmpty()
{
    const auto [title, text] = updates_feed::emptyTexts(_model->state());
    const bool day = _model->state().day.has_value();
    if (day != _emptyOffersClear) {
        _emptyOffersClear = day;
        PrimaryButton* clear = nullptr;
        if (day) {
            clear = new PrimaryButton(QStringLiteral("Clear date filter"));
            connect(clear, &PrimaryButton::activated, _model, [this] { _model->setDay(std::nullopt); });
        }
        _empty->setEmptyAction(clear);
    }
    _empty->setEmpty({ title, text, KitIcon::none, {} });
}

void UpdatesPage::reportItems()
{
    ContextualListContent content = _context->content();
    const QList<int> tabs = _model->state().tabs;
    content.setItems<SocialUpdate>(
        _list->items(), [](const SocialUpdate& u) { return updates_feed::contextItem(u); },
        [tabs](const QList<SocialUpdate>& items) -> std::optional<QString> {
            return updates_feed::summary(tabs, int(items.size()));
        });
    _context->setContent(content);
}

void UpdatesPage::openPlatformFilter()
{
    const QList<int> selected = _model->state().tabs;
    QList<ElegantPopupItem<int>> items;
    for (int i = 0; i < updates_feed::tabs().size(); ++i) {
        const UpdatesTab& tab = updates_feed::tabs().at(i);
        ElegantPopupItem<int> item { i, tab.label };
        item.iconAsset = iconAsset(tab.iconSlug);
        item.icon = updates_feed::tabGlyph(tab.iconSlug);
        item.selected = i == 0 ? selected.isEmpty() : selected.contains(i);
        items << item;
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.multiSelect = true;
    const QPointer<UpdatesFeedViewModel> model(_model);
    showElegantPopup<int>(
        _filterButton, items,
        [model](const int& index) {
            if (model)
                model->toggleTab(index);
        },
        options);
}

void UpdatesPage::openDayDialog()
{
    const QDate today = _model->services().currentDay();
    const QDate start = _model->state().day.value_or(today);
    const QPointer<UpdatesFeedViewModel> model(_model);
    const QPointer<UpdatesPage> self(this);
    runDetached([](QPointer<UpdatesPage> page, QPointer<UpdatesFeedViewModel> vm, QDate initial,
                    QDate last) -> QCoro::Task<> {
        const QDate first(2020, 1, 1);
        const std::optional<QDate> picked = co_await showElegantDatePicker(page, first, initial, last);
        if (page && vm && picked)
            vm->setDay(*picked);
    }(self, model, start, today));
}

void UpdatesPage::openItem(int index)
{
    if (index < 0 || index >= _list->items().size())
        return;
    const SocialUpdate update = _list->items().at(index);
    if (QWidget* detail = makeUpdateDetailPage(update)) {
        if (Router* router = routerFor(this)) {
            runDetached(
                [](Router* r, QWidget* w) -> QCoro::Task<> { co_await r->pushPage(w); }(router, detail));
            return;
        }
        delete detail;
    }
    const QString location = QStringLiteral("/updates/") + url_utils::pathSegment(update.id);
    if (_model->services().push) {
        _model->services().push(location);
        return;
    }
    if (Router* router = routerFor(this))
        runDetached(
            [](Router* r, QString where) -> QCoro::Task<> { co_await r->push(where); }(router, location));
}
