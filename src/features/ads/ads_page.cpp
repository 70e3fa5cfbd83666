#include "features/ads/ads_page.h"

#include "base/async.h"
#include "features/ads/ads_store.h"
#include "features/ads/campaign_dialogs.h"
#include "shell/app_scaffold.h"
#include "shell/rejection_indicator.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_table.h"
#include "ui/kit/keyboard_pressable.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using ads_text::AdsColumn;

namespace {

constexpr TextSpec nameSpec { 16, 500, 0.2, 1.4 };
constexpr TextSpec figureSpec { 14, 300, 0.2, 1.4 };
constexpr TextSpec chipSpec { 11, 700, 0.3, 1.3 };
const QString dash = QStringLiteral("\u2014");

qreal px(const QWidget* w, qreal logical)
{
    return ZoomScope::px(w, logical);
}

QColor muted()
{
    return QColor::fromRgba(AppTheme::neutralInk);
}

// A tone chip as ElegantToneChip paints it, its left edge at `x`, centred on `midY`.
QRectF chipRect(const QWidget* w, const QString& text, qreal x, qreal midY)
{
    const qreal width = KitPaint::textWidth(w, chipSpec, text) + 2 * px(w, 8);
    const qreal height = KitPaint::lineHeight(w, chipSpec) + 2 * px(w, 3);
    return QRectF(x, midY - height / 2, width, height);
}

void paintChip(QPainter& p, const QWidget* w, const QRectF& rect, const QString& text, ElegantTone tone)
{
    const QColor colour = ElegantSurface::toneColour(tone);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(colour, 0.12));
    p.drawRoundedRect(rect, px(w, 4), px(w, 4));
    p.restore();
    KitPaint::drawText(
        p, w, chipSpec, text, rect.topLeft() + QPointF(px(w, 8), px(w, 3)), rect.width(), colour, 1);
}

// The block of the name column: the name line, then the chip line.
struct NameLayout {
    QRectF name;
    std::optional<QRectF> chip;
    QString chipText;
    ElegantTone chipTone = ElegantTone::neutral;
    bool locked = false;
    std::optional<QRectF> mark;
};

NameLayout nameLayout(const QWidget* w, const AdCampaignMetrics& c, const QRectF& cell)
{
    NameLayout l;
    const qreal nameHeight = KitPaint::lineHeight(w, nameSpec);
    l.locked = c.accountLocked.value_or(false);
    const bool chipLine = l.locked || c.status;
    const qreal chipHeight = KitPaint::lineHeight(w, chipSpec) + 2 * px(w, 3);
    const qreal total = nameHeight + (chipLine ? px(w, 4) + chipHeight : 0);
    const qreal top = cell.center().y() - total / 2;
    l.name = QRectF(cell.left(), top, cell.width(), nameHeight);
    if (!chipLine)
        return l;
    l.chipText = l.locked ? QStringLiteral("Locked") : campaign_status::label(*c.status);
    l.chipTone = l.locked ? ElegantTone::critical : ads_text::statusTone(*c.status);
    const qreal midY = top + nameHeight + px(w, 4) + chipHeight / 2;
    l.chip = chipRect(w, l.chipText, cell.left(), midY);
    if (c.rejection) {
        const qreal size = px(w, 14);
        l.mark = QRectF(l.chip->right() + px(w, 6), midY - size / 2, size, size);
    }
    return l;
}

ElegantCard* plainCard(const QString& text, KitLabel** label = nullptr)
{
    auto card = new ElegantCard;
    auto line = new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary));
    line->setMaxLines(0);
    card->bodyLayout()->addWidget(line);
    if (label)
        *label = line;
    return card;
}

QWidget* column(int spacing)
{
    auto w = new QWidget;
    auto l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(w, l, spacing);
    return w;
}

ShimmerLoader* bar(qreal height, std::optional<qreal> width)
{
    auto s = new ShimmerLoader(height);
    s->setBlockWidth(width);
    s->setBorderRadius(6);
    return s;
}

// The banner's 18-pixel alert mark in the accent colour.
class ErrorMark : public QWidget {
public:
    ErrorMark() { Zoom::setFixedSize(this, 18, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        KitIcons::paint(p, QRectF(rect()), KitIcon::alertCircle, QColor::fromRgba(AppTheme::accent));
    }
};

// Eats the pointer over the section while a reload runs.
class InputShield : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }
};

} // namespace

AdsCampaignsTable::AdsCampaignsTable(AdsPageViewModel* model, QWidget* parent)
    : QWidget(parent)
    , _model(model)
{
    TableStyle style;
    style.rowPadding = KitInsets::symmetric(16, 20);
    _table = new ElegantTable(nullptr, style);
    _table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _menuAnchor = new QWidget(_table);
    _menuAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    _menuAnchor->hide();
    // Sideways only: the page's own scroll area scrolls the rows.
    _sideways = new QScrollArea;
    // A Tab stop whose arrows scroll the table sideways: it shows the ring.
    KitFocus::ringWhenFocused(_sideways);
    _sideways->setFrameShape(QFrame::NoFrame);
    _sideways->setWidgetResizable(true);
    _sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _sideways->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _sideways->setAutoFillBackground(false);
    _sideways->viewport()->setAutoFillBackground(false);
    _sideways->setWidget(_table);
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_sideways);
    connect(_table, &ElegantTable::sortRequested, this,
        [this](std::optional<ElegantTableSort> sort) { _model->setSort(sort); });
    connect(_table, &ElegantTable::rowActivated, this, [this](int row) {
        if (row >= 0 && row < _rows.size())
            _model->openCampaign(_rows[row]);
    });
    _table->setRowLabel([this](int row) { return ads_text::rowLabel(_rows.value(row)); });
}

void AdsCampaignsTable::refresh()
{
    const QList<AdsColumn> columns = _model->columns();
    if (columns != _columns || _table->columns().isEmpty()) {
        _columns = columns;
        _table->setColumns(buildColumns(columns));
    }
    _rows = _model->rows();
    // Measured widths depend on which platforms are listed, not on the order:
    // a sort keeps them.
    QSet<QString> platforms;
    for (const AdCampaignMetrics& row : _rows)
        platforms.insert(row.platform);
    if (_table->rowCount() != _rows.size())
        _table->setRowCount(int(_rows.size()));
    _table->setSort(_model->state().sort);
    if (platforms != _measuredPlatforms) {
        _measuredPlatforms = platforms;
        _table->invalidateData();
    }
    fitTable();
    _table->update();
}

int AdsCampaignsTable::minimumTableWidth() const
{
    // Room the names keep: the campaign's and the account's columns. Small
    // enough that the page beside the rail of a 1280-wide screen shows every
    // column, the actions included, without scrolling sideways.
    constexpr qreal campaignRoom = 160;
    constexpr qreal accountRoom = 96;
    const QList<qreal> widths = _table->columnWidths(0); // the fixed and measured columns; flex ones get 0
    qreal total
        = ZoomScope::px(_table, 32) + ZoomScope::px(_table, 12) * qMax<qsizetype>(0, widths.size() - 1);
    for (qreal w : widths)
        total += w;
    for (AdsColumn kind : _columns) {
        if (kind == AdsColumn::campaign)
            total += ZoomScope::px(_table, campaignRoom);
        else if (kind == AdsColumn::account)
            total += ZoomScope::px(_table, accountRoom);
    }
    return int(std::ceil(total));
}

void AdsCampaignsTable::fitTable()
{
    const int minimum = minimumTableWidth();
    _table->setMinimumWidth(minimum);
    const int height = _table->sizeHint().height();
    _table->setFixedHeight(height);
    const bool scrolls = width() < minimum;
    const int bar = scrolls ? _sideways->horizontalScrollBar()->sizeHint().height() : 0;
    _sideways->setFixedHeight(height + bar);
}

void AdsCampaignsTable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitTable();
}

void AdsCampaignsTable::openMenu(int row, const QRectF& cell)
{
    if (row < 0 || row >= _rows.size())
        return;
    const AdCampaignMetrics campaign = _rows[row];
    QList<ElegantPopupItem<int>> items;
    for (const ads_text::MenuItem& item : ads_text::menuItems(campaign)) {
        ElegantPopupItem<int> entry;
        entry.value = int(item.action);
        entry.label = item.label;
        entry.icon = item.icon;
        entry.enabled = item.enabled;
        entry.destructive = item.destructive;
        items << entry;
    }
    _menuAnchor->setGeometry(cell.toAlignedRect());
    _menuAnchor->show();
    const QPointer<AdsCampaignsTable> self(this);
    const QPointer<AdsPageViewModel> model(_model);
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    showElegantPopup<int>(
        _menuAnchor, items,
        [self, model, campaign](const int& action) {
            if (self && model)
                runDetached(model->runAction(campaign, ads_text::AdsAction(action)));
        },
        options);
}

QList<ElegantTableColumn> AdsCampaignsTable::buildColumns(const QList<AdsColumn>& columns)
{
    QList<ElegantTableColumn> list;
    for (int index = 0; index < columns.size(); ++index) {
        const AdsColumn kind = columns[index];
        ElegantTableColumn c;
        c.label = ads_text::columnHeader(kind);
        if (kind != AdsColumn::actions)
            c.sortValue = [this, kind](int row) { return *ads_text::sortKey(_rows.value(row), kind); };
        switch (kind) {
        case AdsColumn::campaign:
            c.size = ElegantColumnSize::flex(4);
            c.paint = [this](QPainter& p, const QRectF& cell, int row, const QWidget* w) {
                const AdCampaignMetrics& item = _rows[row];
                const NameLayout l = nameLayout(w, item, cell);
                const QString name = item.name.isEmpty() ? QStringLiteral("(untitled)") : item.name;
                KitPaint::drawText(
                    p, w, nameSpec, name, l.name.topLeft(), l.name.width(), AppTheme::txtPrimary(w), 1);
                if (l.chip)
                    paintChip(p, w, *l.chip, l.chipText, l.chipTone);
                if (l.mark)
                    KitIcons::paint(p, *l.mark, KitIcon::alertTriangle, AppTheme::warningClr(w));
            };
            c.hitTest
                = [this](int row, const QRectF& cell, const QPointF& pos) -> std::optional<ElegantCellSpot> {
                const AdCampaignMetrics& item = _rows[row];
                const NameLayout l = nameLayout(_table, item, cell);
                if (l.mark && l.mark->adjusted(-2, -2, 2, 2).contains(pos))
                    return ElegantCellSpot { RejectionIndicator::tooltipText(*item.rejection), 400, true };
                if (l.locked && l.chip && l.chip->contains(pos))
                    return ElegantCellSpot { ads_text::lockReason(item), 400, false };
                return std::nullopt;
            };
            c.click = [this](int row, const QRectF&, const QPointF&) {
                if (const auto& rejection = _rows.value(row).rejection)
                    runDetached(RejectionIndicator::showDetails(_table, *rejection));
            };
            break;
        case AdsColumn::account:
            c.size = ElegantColumnSize::flex(2);
            c.paint = [this](QPainter& p, const QRectF& cell, int row, const QWidget* w) {
                const std::optional<QString> text = ads_text::accountText(_rows[row]);
                KitPaint::drawText(p, w, KitText::small, text.value_or(dash), cell.topLeft(), cell.width(),
                    text ? AppTheme::txtSecondary(w) : muted(), 1);
            };
            c.hitTest = [this](int row, const QRectF&, const QPointF&) -> std::optional<ElegantCellSpot> {
                const std::optional<QString> text = ads_text::accountText(_rows[row]);
                if (!text || text->isEmpty())
                    return std::nullopt;
                return ElegantCellSpot { *text, 500, false };
            };
            break;
        case AdsColumn::platform:
            c.size = ElegantColumnSize::content();
            c.paint = [this](QPainter& p, const QRectF& cell, int row, const QWidget* w) {
                const QString label = ads_text::platformLabel(_rows[row].platform);
                paintChip(
                    p, w, chipRect(w, label, cell.left(), cell.center().y()), label, ElegantTone::neutral);
            };
            c.contentWidth = [this](int row, const QWidget* w) {
                return chipRect(w, ads_text::platformLabel(_rows.value(row).platform), 0, 0).width();
            };
            break;
        case AdsColumn::created:
            c.size = ElegantColumnSize::fixed(110);
            c.paint = [this](QPainter& p, const QRectF& cell, int row, const QWidget* w) {
                const std::optional<QString> text = ads_text::formatCreated(_rows[row].createdAt);
                KitPaint::drawText(p, w, KitText::small, text.value_or(dash), cell.topLeft(), cell.width(),
                    text ? AppTheme::txtSecondary(w) : muted(), 1);
            };
            break;
        case AdsColumn::impressions:
        case AdsColumn::spend:
        case AdsColumn::ctr:
            c.size = ElegantColumnSize::fixed(kind == AdsColumn::impressions ? 110
                    : kind == AdsColumn::spend                               ? 100
                                                                             : 80);
            c.align = Qt::AlignRight;
            c.paint = [this, kind](QPainter& p, const QRectF& cell, int row, const QWidget* w) {
                const AdCampaignMetrics& item = _rows[row];
                const AdMetrics& m = item.metrics;
                QString text = dash;
                QColor colour = muted();
                if (!ads_text::isDormant(item)) {
                    colour = AppTheme::txtPrimary(w);
                    if (kind == AdsColumn::impressions) {
                        text = ads_text::compact(m.impressions);
                    } else if (kind == AdsColumn::spend) {
                        text = ads_format::formatMoney(m.spend, m.currency);
                    } else {
                        text = ads_text::percent(m.ctr / 100);
                        colour = ElegantSurface::toneColour(ads_text::ctrTone(m.ctr));
                    }
                }
                p.setFont(KitPaint::font(w, figureSpec));
                p.setPen(colour);
                p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text);
            };
            break;
        case AdsColumn::actions:
            c.size = ElegantColumnSize::fixed(36);
            c.align = Qt::AlignHCenter;
            c.paint = [](QPainter& p, const QRectF& cell, int, const QWidget* w) {
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(muted());
                const qreal r = px(w, 1.8);
                const QPointF centre = cell.center();
                for (int i = -1; i <= 1; ++i)
                    p.drawEllipse(centre + QPointF(0, i * px(w, 5)), r, r);
                p.restore();
            };
            c.hitTest = [](int, const QRectF&, const QPointF&) -> std::optional<ElegantCellSpot> {
                return ElegantCellSpot { {}, 0, true };
            };
            c.click = [this](int row, const QRectF& cell, const QPointF&) { openMenu(row, cell); };
            break;
        }
        list << c;
    }
    return list;
}

AdsPage::AdsPage(AdsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.campaignDialog) {
        // The dialog gets the view model's seam, presenter included.
        services.campaignDialog = [this](int action, AdCampaignMetrics campaign) {
            return showCampaignDialog(this, action, std::move(campaign), _model->services());
        };
    }
    _model = new AdsPageViewModel(std::move(services), this);
    _model->setPresenter(_model->services().presenter.orKitOver(this));

    auto content = new QWidget;
    auto page = new QVBoxLayout(content);
    // Narrow windows give the body no side band: keep it off the edges.
    Zoom::setMargins(content, page, 16, 16, 16, 24);
    // The body is made again after every skeleton, in a holder the faces keep.
    auto holder = new QWidget;
    _stack = new QVBoxLayout(holder);
    _stack->setContentsMargins(0, 0, 0, 0);
    _stack->setSpacing(0);
    _faces = new LoadFaces(holder);
    _skeleton = buildSkeleton();
    // Its fixed-width bars would hold the body (kept beside it, hidden) at
    // their width on narrow windows.
    _skeleton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _faces->setLoadingFace(_skeleton);
    page->addWidget(_faces);
    _context = new ContextualListView(content, _model->snapshot());

    _reload = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Reload"));
    connect(_reload, &ElegantIconButton::activated, _model, &AdsPageViewModel::reload);
    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("ads"), QStringLiteral("Ad spend"),
            QStringLiteral("What you're spending on Meta, Google, LinkedIn ads \u2014 and what each rupee is "
                           "buying you."),
            QStringLiteral("What is your"),
            QStringLiteral(
                "your Meta Ads on the \"vote for change\" creative are getting \u20b94 per click in "
                "Coimbatore South.") } };
    options.showBack = true;
    options.scrollable = true;
    options.actions = { _reload };
    AppScaffold::fill(this, QStringLiteral("Ads"), _context, options);

    connect(_model, &ViewModel::changed, this, &AdsPage::render);
    render();
    QMetaObject::invokeMethod(
        this,
        [model = QPointer<AdsPageViewModel>(_model)] {
            if (model)
                model->open();
        },
        Qt::QueuedConnection);
    KitKeys::installRefreshKeys(this, [this] { _model->reload(); });
}

QWidget* AdsPage::skeleton() const
{
    return _faces->phase() == LoadFaces::Phase::loading ? _skeleton : nullptr;
}

bool AdsPage::isSectionInert() const
{
    return _inputShield && _inputShield->isVisibleTo(_section);
}

QWidget* AdsPage::buildSkeleton()
{
    auto w = column(20);
    auto l = static_cast<QVBoxLayout*>(w->layout());
    auto range = new QWidget;
    auto rangeRow = new QHBoxLayout(range);
    rangeRow->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(range, rangeRow, 8);
    rangeRow->addWidget(bar(14, 70));
    for (int i = 0; i < 3; ++i)
        rangeRow->addWidget(bar(32, 48));
    rangeRow->addStretch();
    l->addWidget(range);
    l->addWidget(bar(12, 120));
    auto synthesis = new ElegantCard;
    for (qreal width : { 520.0, 420.0, 300.0 })
        synthesis->bodyLayout()->addWidget(bar(14, width));
    l->addWidget(synthesis);
    l->addWidget(bar(12, 140));
    auto advice = new ElegantCard;
    advice->setAccentColour(QColor::fromRgba(AppTheme::accent));
    advice->bodyLayout()->addWidget(bar(12, 90));
    advice->bodyLayout()->addWidget(bar(14, std::nullopt));
    l->addWidget(advice);
    l->addWidget(bar(36, 140));
    l->addWidget(bar(12, 120));
    auto rows = new ElegantCard;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            rows->bodyLayout()->addWidget(new ElegantDivider);
        auto row = new QWidget;
        auto h = new QHBoxLayout(row);
        Zoom::setMargins(row, h, 0, 6, 0, 6);
        Zoom::setSpacing(row, h, 12);
        auto left = column(6);
        left->layout()->addWidget(bar(16, 220));
        left->layout()->addWidget(bar(18, 64));
        left->layout()->addWidget(bar(12, 140));
        h->addWidget(left, 1);
        // Two figure cells, each a value over its label, on the right.
        for (int cell = 0; cell < 2; ++cell) {
            auto figures = column(6);
            Zoom::setFixedWidth(figures, 80);
            auto* fl = static_cast<QVBoxLayout*>(figures->layout());
            fl->addWidget(bar(14, 64), 0, Qt::AlignRight);
            fl->addWidget(bar(10, 40), 0, Qt::AlignRight);
            h->addWidget(figures, 0, Qt::AlignVCenter);
        }
        rows->bodyLayout()->addWidget(row);
    }
    l->addWidget(rows);
    l->addStretch();
    return w;
}

QWidget* AdsPage::buildBody()
{
    auto w = column(0);
    auto l = static_cast<QVBoxLayout*>(w->layout());

    _error = new ElegantCard;
    _error->setAccentColour(QColor::fromRgba(AppTheme::accent));
    auto errorRow = new QWidget;
    auto eh = new QHBoxLayout(errorRow);
    eh->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(errorRow, eh, 8);
    eh->addWidget(new ErrorMark);
    eh->addWidget(new KitLabel(
        QStringLiteral("Could not load your ads right now"), KitText::small, ink(&AppTheme::txtPrimary)));
    eh->addStretch();
    _error->bodyLayout()->addWidget(errorRow);
    l->addWidget(_error);
    Zoom::addSpacing(this, l, 16);

    auto rangeRow = new QWidget;
    auto rh = new QHBoxLayout(rangeRow);
    rh->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(rangeRow, rh, 8);
    rh->addWidget(new KitLabel(QStringLiteral("Looking at"), KitText::small, ink(&AppTheme::txtSecondary)));
    _range = new ElegantSegmentedControl({ { int(AdsTimeRange::last7Days), QStringLiteral("7d") },
        { int(AdsTimeRange::last30Days), QStringLiteral("30d") },
        { int(AdsTimeRange::last90Days), QStringLiteral("90d") } });
    connect(_range, &ElegantSegmentedControl::valueChosen, this, [this](const QVariant& value) {
        _model->chooseRange(AdsTimeRange(value.toInt()));
        _range->setSelectedValue(int(_model->range())); // an ignored choice snaps back
    });
    rh->addWidget(_range);
    Zoom::addSpacing(this, rh, 4);
    _spinner = new CircularLoader;
    Zoom::setFixedSize(_spinner, 12, 12);
    rh->addWidget(_spinner);
    rh->addStretch();
    l->addWidget(rangeRow);
    Zoom::addSpacing(this, l, 20);

    _synthesis = column(0);
    _synthesisLayout = static_cast<QVBoxLayout*>(_synthesis->layout());
    l->addWidget(_synthesis);
    Zoom::addSpacing(this, l, 20);

    ElegantListControls::Settings settings;
    settings.embedded = true;
    settings.wideBreakpoint = 640;
    _controls = new ElegantListControls(settings);
    l->addWidget(_controls);
    Zoom::addSpacing(this, l, 16);

    _section = column(12);
    _caption = new ElegantSectionLabel(QString());
    _section->layout()->addWidget(_caption);
    _campaigns = new AdsCampaignsTable(_model);
    _section->layout()->addWidget(_campaigns);
    _emptyCard = plainCard(QString(), &_emptyText);
    _section->layout()->addWidget(_emptyCard);
    _inputShield = new InputShield(_section);
    _inputShield->hide();
    l->addWidget(_section);
    l->addStretch();
    _synthesisBuilt = false;
    _shownSelection = { AdsPlatform::reddit }; // forces the first filter build
    return w;
}

void AdsPage::renderSynthesis()
{
    const ads_text::SynthesisInput input
        = _model->ads() ? ads_text::SynthesisInput::of(*_model->ads()) : ads_text::SynthesisInput {};
    const QStringList seen = ads_text::observations(input);
    const QList<ads_text::Advisory> advice = ads_text::recommendations(input);
    QStringList key = seen;
    for (const ads_text::Advisory& a : advice)
        key << a.title + QLatin1Char('|') + a.body;
    if (_synthesisBuilt && key == _shownSynthesis)
        return;
    _synthesisBuilt = true;
    _shownSynthesis = key;
    KitLayouts::clear(_synthesisLayout, KitLayouts::Removal::later);
    if (seen.isEmpty() && advice.isEmpty()) {
        auto card = new ElegantCard;
        card->bodyLayout()->addWidget(new ElegantSectionLabel(QStringLiteral("What I am seeing")));
        Zoom::addSpacing(card, card->bodyLayout(), 8);
        auto text
            = new KitLabel(QStringLiteral("Nothing is running yet \u2014 once an ad goes live I'll start "
                                          "summarising spend, CTR and what's worth doing next here."),
                KitText::small, ink(&AppTheme::txtSecondary));
        text->setMaxLines(0);
        card->bodyLayout()->addWidget(text);
        _synthesisLayout->addWidget(card);
        return;
    }
    if (!seen.isEmpty()) {
        _synthesisLayout->addWidget(new ElegantSectionLabel(QStringLiteral("What I am seeing")));
        Zoom::addSpacing(this, _synthesisLayout, 8);
        auto card = new ElegantCard;
        Zoom::setSpacing(card, card->bodyLayout(), 8);
        for (const QString& line : seen)
            card->bodyLayout()->addWidget(new ElegantBulletRow(line));
        _synthesisLayout->addWidget(card);
        if (!advice.isEmpty())
            Zoom::addSpacing(this, _synthesisLayout, 20);
    }
    if (!advice.isEmpty()) {
        _synthesisLayout->addWidget(new ElegantSectionLabel(QStringLiteral("What I would do next")));
        Zoom::addSpacing(this, _synthesisLayout, 8);
        for (const ads_text::Advisory& a : advice) {
            _synthesisLayout->addWidget(new ElegantAdvisoryCard(a.title, a.body, a.tone));
            Zoom::addSpacing(this, _synthesisLayout, 8);
        }
    }
}

void AdsPage::render()
{
    const bool skeleton = _model->showsSkeleton() || !_model->ads();
    if (skeleton && _body) {
        // The body gives way to the skeleton: its filter and sort start afresh.
        _body->hide();
        _body->deleteLater();
        _body = nullptr;
        _campaigns = nullptr;
        _range = nullptr;
        _controls = nullptr;
        _synthesis = nullptr;
        _section = nullptr;
        _inputShield = nullptr;
        _error = nullptr;
        _caption = nullptr;
        _emptyCard = nullptr;
        _emptyText = nullptr;
    }
    if (!skeleton && !_body) {
        _body = buildBody();
        _stack->addWidget(_body);
    }
    _faces->setPhase(skeleton ? LoadFaces::Phase::loading : LoadFaces::Phase::content);
    _reload->setEnabled(_model->canReload());
    // The assistant's list follows the ads data (a new list each load), not
    // the filter or the sort.
    const AdCampaignMetrics* held = _model->ads() ? _model->ads()->campaigns().constData() : nullptr;
    const qsizetype count = _model->ads() ? _model->ads()->campaigns().size() : 0;
    if (_snapshotDirty || held != _snapshotData || count != _snapshotCount) {
        _snapshotDirty = false;
        _snapshotData = held;
        _snapshotCount = count;
        _context->setContent(_model->snapshot());
    }
    if (skeleton)
        return;

    _error->setVisible(_model->showsError());
    _range->setSelectedValue(int(_model->range()));
    _spinner->setVisible(_model->isBusy());
    renderSynthesis();

    const QList<AdsPlatform> selected = _model->state().selected;
    if (selected != _shownSelection) {
        _shownSelection = selected;
        ListControlsDropdown platforms;
        platforms.label = ads_text::filterLabel(selected);
        platforms.multiSelect = true;
        for (AdsPlatform platform : { AdsPlatform::meta, AdsPlatform::google, AdsPlatform::linkedin,
                 AdsPlatform::snapchat, AdsPlatform::youtube, AdsPlatform::reddit }) {
            ListControlsOption option;
            option.value = int(platform);
            const bool live = ads_platform::loaded().contains(platform);
            option.label
                = ads_platform::label(platform) + (live ? QString() : QStringLiteral(" (coming soon)"));
            option.enabled = live;
            option.selected = selected.contains(platform);
            platforms.options << option;
        }
        const QPointer<AdsPageViewModel> model(_model);
        platforms.onSelected = [model](const QVariant& value) {
            if (model)
                model->togglePlatform(AdsPlatform(value.toInt()));
        };
        _controls->setFilters({ platforms });
    }

    _caption->setText(ads_text::sectionCaption(selected));
    _campaigns->refresh();
    const bool empty = _campaigns->rows().isEmpty();
    _campaigns->setVisible(!empty);
    _emptyCard->setVisible(empty);
    if (empty)
        _emptyText->setText(ads_text::emptyCampaignsText(selected));

    const bool busy = _model->isBusy();
    // The dimming effect is on the section only while it dims or comes
    // back: a section painted through the effect leaves what was over it (a
    // closing menu, a toast) and its old rows behind on screen, since what
    // lies under it is not painted again.
    if (busy && !_dim) {
        _dim = new QGraphicsOpacityEffect(_section);
        _dim->setOpacity(1.0);
        _section->setGraphicsEffect(_dim);
    }
    const qreal target = busy ? 0.55 : 1.0;
    // Each change heads for the present state, also while the last one
    // runs (a reload ending before its dimming began must not stay dim).
    if (_dim && !(_dimming && qFuzzyCompare(_dimming->endValue().toReal(), target))) {
        if (_dimming)
            _dimming->stop();
        if (!busy && qFuzzyCompare(_dim->opacity(), 1.0)) {
            _section->setGraphicsEffect(nullptr); // deletes it and repaints the section
        } else if (!qFuzzyCompare(_dim->opacity(), target)) {
            auto animation = new QPropertyAnimation(_dim, "opacity", _dim);
            animation->setDuration(180);
            animation->setEndValue(target);
            if (!busy) {
                connect(animation, &QPropertyAnimation::finished, _section,
                    [section = QPointer<QWidget>(_section), effect = QPointer<QGraphicsEffect>(_dim)] {
                        if (section && effect && section->graphicsEffect() == effect)
                            section->setGraphicsEffect(nullptr);
                    });
            }
            _dimming = animation;
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    _inputShield->setGeometry(_section->rect());
    _inputShield->setVisible(busy);
    if (busy)
        _inputShield->raise();
}
