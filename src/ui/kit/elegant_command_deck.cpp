#include "ui/kit/elegant_command_deck.h"

#include "base/after_frame.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr TextSpec figureSpec { 22, 700, 0.1, 1.1 };
constexpr TextSpec statLabelSpec { 12, 300, 0.6, 1.4 };
constexpr qreal inlineSearchMax = 260;

class StatView : public KitWidget {
public:
    explicit StatView(const DeckStat& stat)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setStat(stat);
    }
    void setStat(const DeckStat& stat)
    {
        _stat = stat;
        setClickable(bool(stat.onTap));
        if (!stat.onTap)
            setFocusPolicy(Qt::NoFocus);
        setAccessibleName(stat.value + QLatin1Char(' ') + stat.label);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const qreal pad = _stat.onTap ? pxf(4) : 0, padV = _stat.onTap ? pxf(2) : 0;
        const qreal w = qMax(KitPaint::textWidth(this, figureSpec, _stat.value),
            KitPaint::textWidth(this, statLabelSpec, _stat.label));
        const qreal h
            = KitPaint::lineHeight(this, figureSpec) + pxf(2) + KitPaint::lineHeight(this, statLabelSpec);
        return { int(std::ceil(w + 2 * pad)), int(std::ceil(h + 2 * padV)) };
    }

protected:
    void clicked() override
    {
        if (_stat.onTap)
            _stat.onTap();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_stat.onTap)
            KitPaint::stateOverlay(p, this, KitPaint::roundedRect(rect(), pxf(4)));
        const qreal pad = _stat.onTap ? pxf(4) : 0, padV = _stat.onTap ? pxf(2) : 0;
        const qreal fh = KitPaint::drawText(p, this, figureSpec, _stat.value, QPointF(pad, padV),
            width() - 2 * pad, _stat.colour.value_or(AppTheme::txtPrimary(this)), 1);
        KitPaint::drawText(p, this, statLabelSpec, _stat.label, QPointF(pad, padV + fh + pxf(2)),
            width() - 2 * pad, AppTheme::txtSecondary(this), 1);
        if (showsFocusRing())
            KitPaint::focusRing(p, this, rect(), pxf(4));
    }

private:
    DeckStat _stat;
};

// The stats wrap onto more lines as their share of the header narrows; the
// frames around the deck size it by its plain size hint, so the strip holds
// the height its lines need at its width as a minimum.
class WrappedStripHeight : public QObject {
public:
    WrappedStripHeight(QWidget* holder, KitFlowLayout* strip)
        : QObject(holder)
        , _strip(strip)
    {
        holder->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            auto* holder = static_cast<QWidget*>(watched);
            const int needed = _strip->heightForWidth(holder->width());
            if (needed > 0 && holder->minimumHeight() != needed)
                holder->setMinimumHeight(needed);
        }
        return false;
    }

private:
    KitFlowLayout* _strip;
};

// Calls back whenever the watched widget changes width.
class OnWidthChange : public QObject {
public:
    OnWidthChange(QWidget* watched, std::function<void()> changed)
        : QObject(watched)
        , _changed(std::move(changed))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize
            && static_cast<QResizeEvent*>(event)->size().width()
                != static_cast<QResizeEvent*>(event)->oldSize().width())
            _changed();
        return false;
    }

private:
    std::function<void()> _changed;
};

} // namespace

ElegantCommandDeck::ElegantCommandDeck(Settings settings, QWidget* parent)
    : QWidget(parent)
    , _settings(std::move(settings))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (_settings.primaryAction)
        _settings.primaryAction->setParent(this);
    if (_settings.trailing)
        _settings.trailing->setParent(this);
    setSearchController(_settings.searchController);
    rebuild();
}

void ElegantCommandDeck::setSearchController(KitTextController* controller)
{
    disconnect(_searchBinding);
    _settings.searchController = controller;
    if (controller)
        _searchBinding
            = connect(controller, &KitTextController::textChanged, this, [this] { refreshPanels(); });
    if (_frame)
        rebuild();
}

bool ElegantCommandDeck::usesInlineSearch() const
{
    return _settings.inlineSearch && _settings.searchController && layout_breakpoint::isExpanded(this);
}

bool ElegantCommandDeck::searchActive() const
{
    return _settings.searchController && !_settings.searchController->text().trimmed().isEmpty();
}

bool ElegantCommandDeck::searchPanelShown() const
{
    return !usesInlineSearch() && _settings.searchController && (_searchOpen || searchActive());
}

bool ElegantCommandDeck::filterPanelShown() const
{
    return !_settings.filters.isEmpty() && (_filtersOpen || _settings.filtersActive);
}

void ElegantCommandDeck::toggleSearch()
{
    _searchOpen = !_searchOpen;
    refreshPanels();
}

void ElegantCommandDeck::toggleFilters()
{
    _filtersOpen = !_filtersOpen;
    refreshPanels();
}

void ElegantCommandDeck::setFiltersActive(bool active)
{
    _settings.filtersActive = active;
    refreshPanels();
}

void ElegantCommandDeck::setStats(const QList<DeckStat>& stats)
{
    const auto same = [](const DeckStat& a, const DeckStat& b) {
        return a.value == b.value && a.label == b.label && a.colour == b.colour && !a.onTap && !b.onTap;
    };
    if (stats.size() == _settings.stats.size()
        && std::equal(stats.begin(), stats.end(), _settings.stats.begin(), same))
        return;
    _settings.stats = stats;
    if (!_statsStrip)
        return;
    // The figures change in place: the search field and the panels stay
    // as they are, with the focus where it was.
    int i = 0;
    for (; i < stats.size(); ++i) {
        QLayoutItem* item = _statsStrip->itemAt(i);
        if (auto* view = item ? static_cast<StatView*>(item->widget()) : nullptr)
            view->setStat(stats.at(i));
        else
            _statsStrip->addWidget(new StatView(stats.at(i)));
    }
    while (QLayoutItem* item = _statsStrip->takeAt(i)) {
        delete item->widget();
        delete item;
    }
    fitStatsHeight();
}

void ElegantCommandDeck::fitStatsHeight()
{
    placePrimaryAction();
    QWidget* holder = _statsStrip->parentWidget();
    const int needed = _statsStrip->heightForWidth(holder->width());
    if (holder->width() > 0 && needed > 0 && holder->minimumHeight() != needed)
        holder->setMinimumHeight(needed);
    _statsStrip->invalidate();
}

void ElegantCommandDeck::refreshPanels()
{
    const bool search = searchPanelShown();
    const bool filters = filterPanelShown();
    if (_searchButton)
        _searchButton->setActive(search);
    if (_filterButton) {
        _filterButton->setActive(filters);
        _filterButton->setShowDot(_settings.filtersActive);
    }
    if (_searchDivider)
        _searchDivider->setVisible(search);
    if (_searchPanel)
        _searchPanel->setVisible(search);
    if (_filterDivider)
        _filterDivider->setVisible(filters && !search);
    if (_filterGap)
        _filterGap->setVisible(filters && search);
    if (_filterPanel)
        _filterPanel->setVisible(filters);
    updateGeometry();
}

void ElegantCommandDeck::rebuild()
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    if (_settings.primaryAction)
        _settings.primaryAction->setParent(this);
    if (_settings.trailing)
        _settings.trailing->setParent(this);
    delete _frame;
    _frame = nullptr;
    _searchButton = _filterButton = nullptr;
    _inlineSearch = nullptr;
    _searchPanel = _filterPanel = nullptr;
    _searchDivider = _filterDivider = _filterGap = nullptr;
    _statsStrip = nullptr;
    _body = _statsHolder = _lowerRow = nullptr;
    _header = nullptr;
    _primaryGap = nullptr;
    _primaryBelow = false;

    const bool expanded = layout_breakpoint::isExpanded(this);
    _builtExpanded = expanded;
    _builtZoom = ZoomScope::factorAt(this);
    const QString hint = _settings.searchHint.isEmpty() ? QStringLiteral("Search") : _settings.searchHint;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    _header = header;
    _body = body;
    auto* statsHolder = new QWidget;
    _statsHolder = statsHolder;
    auto* strip = new KitFlowLayout(statsHolder, px(24), px(8));
    _statsStrip = strip;
    strip->setBottomAligned(true);
    for (const DeckStat& stat : std::as_const(_settings.stats))
        strip->addWidget(new StatView(stat));
    QSizePolicy stripPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    stripPolicy.setHorizontalStretch(3);
    stripPolicy.setHeightForWidth(true);
    statsHolder->setSizePolicy(stripPolicy);
    new WrappedStripHeight(statsHolder, strip);
    header->addWidget(statsHolder, 3);
    if (_settings.trailing) {
        header->addSpacing(px(12));
        header->addWidget(_settings.trailing);
    }
    header->addSpacing(px(16));
    if (usesInlineSearch()) {
        _inlineSearch = new PageSearchField(_settings.searchController, hint);
        followTheme(
            _inlineSearch, [field = _inlineSearch] { field->setFillColour(AppTheme::bgSecondary(field)); });
        _inlineSearch->setMaximumWidth(px(inlineSearchMax));
        header->addWidget(_inlineSearch, 1);
    } else if (_settings.searchController) {
        _searchButton = new ElegantIconButton(KitIcon::search, hint);
        connect(_searchButton, &ElegantIconButton::activated, this, &ElegantCommandDeck::toggleSearch);
        header->addWidget(_searchButton);
    }
    if (!_settings.filters.isEmpty()) {
        header->addSpacing(px(4));
        _filterButton = new ElegantIconButton(KitIcon::filter, QStringLiteral("Filter"));
        connect(_filterButton, &ElegantIconButton::activated, this, &ElegantCommandDeck::toggleFilters);
        header->addWidget(_filterButton);
    }
    for (const DeckIconAction& action : std::as_const(_settings.actions)) {
        header->addSpacing(px(4));
        auto* button = new ElegantIconButton(action.icon, action.tooltip);
        button->setShowDot(action.showDot);
        button->setEnabled(bool(action.onTap));
        const auto tap = action.onTap;
        connect(button, &ElegantIconButton::activated, this, [tap] {
            if (tap)
                tap();
        });
        header->addWidget(button);
    }
    if (_settings.primaryAction) {
        _primaryGap = new QSpacerItem(px(12), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        header->addSpacerItem(_primaryGap);
        header->addWidget(_settings.primaryAction);
    }
    column->addLayout(header);
    if (_settings.primaryAction) {
        _lowerRow = new QWidget;
        auto* lower = new QHBoxLayout(_lowerRow);
        lower->setContentsMargins(0, px(12), 0, 0);
        lower->setSpacing(0);
        lower->addStretch(1);
        _lowerRow->hide();
        column->addWidget(_lowerRow);
    }

    if (_settings.searchController && !usesInlineSearch()) {
        auto* divider = new ElegantDivider(0.04);
        divider->setInsets({ 0, 12, 0, 12 });
        _searchDivider = divider;
        column->addWidget(divider);
        ElegantListControls::Settings s;
        s.embedded = true;
        s.wideBreakpoint = 640;
        s.searchController = _settings.searchController;
        s.searchHint = _settings.searchHint;
        _searchPanel = new ElegantListControls(s);
        column->addWidget(_searchPanel);
    }
    if (!_settings.filters.isEmpty()) {
        _filterGap = new QWidget;
        _filterGap->setFixedHeight(px(8));
        column->addWidget(_filterGap);
        auto* divider = new ElegantDivider(0.04);
        divider->setInsets({ 0, 12, 0, 12 });
        _filterDivider = divider;
        column->addWidget(divider);
        ElegantListControls::Settings s;
        s.embedded = true;
        s.wideBreakpoint = 640;
        s.filters = _settings.filters;
        _filterPanel = new ElegantListControls(s);
        column->addWidget(_filterPanel);
    }

    auto* card = new ElegantCard(CardStyles::standard);
    card->setPadding({ expanded ? 24.0 : 16.0, 16, expanded ? 24.0 : 16.0, 16 });
    card->setChild(body);
    auto* frame = new QWidget;
    auto* frameLayout = new QVBoxLayout(frame);
    QMargins margins = list_band::barMargins(this);
    if (_settings.fillWidth) {
        margins.setLeft(0);
        margins.setRight(0);
    }
    frameLayout->setContentsMargins(margins);
    if (expanded && !_settings.fillWidth)
        frameLayout->addWidget(new CenteredOnDesktop(card, list_band::barMaxWidth, list_band::barMargin));
    else
        frameLayout->addWidget(card);
    _frame = frame;
    layout()->addWidget(frame);
    new OnWidthChange(body, [this] { placePrimaryAction(); });
    placePrimaryAction();
    refreshPanels();
}

void ElegantCommandDeck::placePrimaryAction()
{
    if (!_header || !_statsHolder)
        return;
    // No figure is ever narrower than its figure or caption: the strip
    // wraps them onto more lines instead.
    int widestStat = 0;
    for (int i = 0; _statsStrip && i < _statsStrip->count(); ++i) {
        if (QWidget* stat = _statsStrip->itemAt(i)->widget())
            widestStat = qMax(widestStat, stat->sizeHint().width());
    }
    if (_statsHolder->minimumWidth() != widestStat)
        _statsHolder->setMinimumWidth(widestStat);
    PrimaryButton* button = _settings.primaryAction;
    if (!button || !_lowerRow || _body->width() <= 0)
        return;
    // What the header asks for with the button on its line: the widest
    // figure, everything else beside it at its least, the button whole.
    int needed = widestStat + ZoomScope::px(this, 12) + button->sizeHint().width();
    for (int i = 0; i < _header->count(); ++i) {
        QLayoutItem* item = _header->itemAt(i);
        if (item->widget() == _statsHolder || item->widget() == button || item->spacerItem() == _primaryGap)
            continue;
        needed += item->minimumSize().width();
    }
    const bool below = _body->width() < needed;
    if (below == _primaryBelow)
        return;
    _primaryBelow = below;
    auto* lower = static_cast<QHBoxLayout*>(_lowerRow->layout());
    if (below) {
        _header->removeWidget(button);
        _primaryGap->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        lower->insertWidget(0, button);
    } else {
        lower->removeWidget(button);
        _primaryGap->changeSize(ZoomScope::px(this, 12), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        _header->addWidget(button);
    }
    _lowerRow->setVisible(below);
    _header->invalidate();
    updateGeometry();
}

void ElegantCommandDeck::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A deck made before it had its window was laid out for a window of its
    // own, outside any zoom: it takes the form and the zoom of the pane it
    // shows in before it paints.
    if (builtFormStale())
        rebuild();
}

void ElegantCommandDeck::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (builtFormStale())
        afterFrame(this, [this] {
            if (builtFormStale())
                rebuild();
        });
}

bool ElegantCommandDeck::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() && builtFormStale())
        afterFrame(this, [this] {
            if (builtFormStale())
                rebuild();
        });
    return QWidget::event(event);
}

bool ElegantCommandDeck::builtFormStale() const
{
    return layout_breakpoint::isExpanded(this) != _builtExpanded || ZoomScope::factorAt(this) != _builtZoom;
}
