#include "ui/kit/elegant_list_controls.h"

#include "base/after_frame.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

namespace {
// The card lies in the list's bar band, centred over the rows.
constexpr qreal cardMargin = list_band::barMargin;
constexpr KitInsets cardPadding = KitInsets::symmetric(24, 20);
constexpr qreal rowGap = 12;
constexpr qreal itemGap = 8;
} // namespace

ElegantListControls::ElegantListControls(Settings settings, QWidget* parent)
    : QWidget(parent)
    , _settings(std::move(settings))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // No layout of its own: the frame fills the bar, and a parent's layout
    // asks the bar itself for its height at a width (a layout of its own
    // would answer for the form the bar has, not the one the width gives).
    if (_settings.searchController) {
        _search = new PageSearchField(_settings.searchController, _settings.searchHint, this);
        // The fill is a resolved colour: taken again when the theme changes.
        followTheme(_search, [this] { _search->setFillColour(AppTheme::bgSecondary(this)); });
    }
    for (QWidget* a : std::as_const(_settings.actions))
        a->setParent(this);
    if (_settings.primaryAction)
        _settings.primaryAction->setParent(this);
    makePills();
    _wide = true;
    rebuild();
}

bool ElegantListControls::hasFrame() const
{
    return _framed;
}

bool ElegantListControls::isEmptyBar() const
{
    return !_search && _filterPills.isEmpty() && !_sortPill && _settings.actions.isEmpty()
        && !_settings.primaryAction;
}

void ElegantListControls::makePills()
{
    if (_filterPills.size() != _settings.filters.size()) {
        qDeleteAll(_filterPills);
        _filterPills.clear();
        for (int i = 0; i < _settings.filters.size(); ++i) {
            auto* pill = new ElegantDropdownButton({}, this, DropdownButtonStyles::pill);
            connect(pill, &ElegantDropdownButton::activated, this, [this, i] { openFilter(i); });
            _filterPills.append(pill);
        }
    }
    for (int i = 0; i < _settings.filters.size(); ++i) {
        _filterPills[i]->setLabel(_settings.filters[i].label);
        _filterPills[i]->setIcon(_settings.filters[i].icon);
    }
    if (_settings.sort && !_sortPill) {
        _sortPill = new ElegantDropdownButton({}, this, DropdownButtonStyles::pill);
        connect(_sortPill, &ElegantDropdownButton::activated, this, &ElegantListControls::openSort);
    } else if (!_settings.sort && _sortPill) {
        delete _sortPill;
        _sortPill = nullptr;
    }
    if (_sortPill) {
        _sortPill->setLabel(_settings.sort->label);
        _sortPill->setIcon(_settings.sort->icon);
    }
}

void ElegantListControls::setFilters(const QList<ListControlsDropdown>& filters)
{
    const bool countChanged = filters.size() != _settings.filters.size();
    _settings.filters = filters;
    makePills();
    if (countChanged)
        rebuild();
}

void ElegantListControls::setSort(std::optional<ListControlsDropdown> sort)
{
    const bool had = _settings.sort.has_value();
    _settings.sort = std::move(sort);
    makePills();
    if (had != _settings.sort.has_value())
        rebuild();
}

namespace {
void openPopup(QWidget* anchor, const ListControlsDropdown& dropdown, int width,
    std::function<void(const QVariant&)> chosen)
{
    QList<ElegantPopupItem<QVariant>> items;
    for (const auto& o : dropdown.options) {
        ElegantPopupItem<QVariant> item;
        item.value = o.value;
        item.label = o.label;
        item.icon = o.icon;
        item.enabled = o.enabled;
        item.selected = o.selected;
        items.append(item);
    }
    ElegantPopupOptions options;
    options.menuWidth = width;
    options.multiSelect = dropdown.multiSelect;
    showElegantPopup<QVariant>(anchor, items, std::move(chosen), options);
}
} // namespace

void ElegantListControls::openFilter(int index)
{
    if (index < 0 || index >= _filterPills.size())
        return;
    Q_EMIT filterMenuRequested(index, _filterPills[index]);
    QPointer<ElegantListControls> guard(this);
    openPopup(_filterPills[index], _settings.filters[index], int(filterMenuWidth),
        [guard, index](const QVariant& v) {
            if (guard)
                guard->chooseFilter(index, v);
        });
}

void ElegantListControls::openSort()
{
    if (!_sortPill)
        return;
    Q_EMIT sortMenuRequested(_sortPill);
    QPointer<ElegantListControls> guard(this);
    openPopup(_sortPill, *_settings.sort, int(sortMenuWidth), [guard](const QVariant& v) {
        if (guard)
            guard->chooseSort(v);
    });
}

void ElegantListControls::chooseFilter(int index, const QVariant& value)
{
    if (index >= 0 && index < _settings.filters.size())
        _settings.filters[index].select(value);
}

void ElegantListControls::chooseSort(const QVariant& value)
{
    if (_settings.sort)
        _settings.sort->select(value);
}

qreal ElegantListControls::availableWidth(int width) const
{
    if (_framed)
        return KitCenteredLayout::bandWidth(width, _settings.maxWidth * ZoomScope::factorAt(this),
                   cardMargin * ZoomScope::factorAt(this))
            - ZoomScope::px(this, cardPadding.horizontal());
    return qMin<qreal>(width, ZoomScope::px(this, _settings.maxWidth));
}

void ElegantListControls::rebuild()
{
    _rebuildPending = false;
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    QList<QWidget*> parts;
    if (_search)
        parts << _search;
    for (auto* p : std::as_const(_filterPills))
        parts << p;
    if (_sortPill)
        parts << _sortPill;
    for (auto* a : std::as_const(_settings.actions))
        parts << a;
    if (_settings.primaryAction)
        parts << _settings.primaryAction.data();
    // The old containers go once the parts have moved to the new ones: each
    // part changes parent once (a change of parent is costly).
    std::unique_ptr<QWidget> oldFrame(_frame);
    _frame = nullptr;
    _card = nullptr;
    _body = nullptr;

    _framed = !_settings.embedded && layout_breakpoint::isExpanded(this);
    const qreal available = availableWidth(width() > 0 ? width() : px(1000));
    _wide = available >= _settings.wideBreakpoint * ZoomScope::factorAt(this);

    const bool hasPills = !_filterPills.isEmpty() || _sortPill;
    const bool hasActions = !_settings.actions.isEmpty() || _settings.primaryAction;

    _body = new QWidget;
    auto addPills = [&](QLayout* layout) {
        for (auto* p : std::as_const(_filterPills))
            layout->addWidget(p);
        if (_sortPill)
            layout->addWidget(_sortPill);
    };
    auto addActions = [&](QLayout* layout) {
        for (auto* a : std::as_const(_settings.actions))
            layout->addWidget(a);
        if (_settings.primaryAction)
            layout->addWidget(_settings.primaryAction);
    };
    if (_wide) {
        auto* row = new QHBoxLayout(_body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(px(itemGap));
        if (_search) {
            row->addWidget(_search, 1);
            if (hasPills)
                row->addSpacing(px(rowGap - itemGap));
        }
        addPills(row);
        if (hasActions) {
            if (_search || hasPills)
                row->addSpacing(px(rowGap - itemGap));
            addActions(row);
        }
        if (!_search)
            row->addStretch(1);
    } else {
        auto* column = new QVBoxLayout(_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(px(itemGap));
        if (_search)
            column->addWidget(_search);
        if (hasPills || hasActions) {
            auto* flowHolder = new QWidget;
            auto* flow = new KitFlowLayout(flowHolder, px(itemGap), px(itemGap));
            addPills(flow);
            addActions(flow);
            QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            flowHolder->setSizePolicy(policy);
            column->addWidget(flowHolder);
        }
        KitLayouts::setShown(_body, _search || hasPills || hasActions);
    }

    if (_framed) {
        _card = new ElegantCard(CardStyles::standard);
        _card->setPadding(cardPadding);
        _card->setChild(_body);
        _frame = new CenteredOnDesktop(_card, _settings.maxWidth, cardMargin);
    } else {
        _frame = _body;
    }
    // Bare, the bar itself keeps to its greatest width.
    setMaximumWidth(_framed ? QWIDGETSIZE_MAX : px(_settings.maxWidth));
    oldFrame.reset();
    _frame->setParent(this);
    for (QWidget* p : parts)
        p->show();
    _empty = !_wide && !_search && !hasPills && !hasActions;
    // Placed before it shows: shown, it lays its parts out at the size it has.
    _frame->setGeometry(rect());
    _frame->setVisible(!_empty);
    // Wrapped, the bar is as tall as its rows at the width it is given. A
    // bar without a card reports its height for a width in its one-row form
    // too: the width it is given picks the form, so a parent's layout gives
    // it the height of the form it is about to take.
    const bool followsWidth = !_wide || !_framed;
    QSizePolicy policy(QSizePolicy::Expanding, followsWidth ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(followsWidth);
    setSizePolicy(policy);
    updateGeometry();
}

bool ElegantListControls::wideAt(int width) const
{
    return availableWidth(width) >= _settings.wideBreakpoint * ZoomScope::factorAt(this);
}

int ElegantListControls::formHeight(bool wide, int width) const
{
    // A part's size as a layout item takes it; none for a part kept hidden.
    const auto hint = [](const QWidget* part) -> std::optional<QSize> {
        if (part->isHidden() && part->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return std::nullopt;
        return part->sizeHint()
            .expandedTo(part->minimumSizeHint())
            .boundedTo(part->maximumSize())
            .expandedTo(part->minimumSize());
    };
    QList<QSize> flowed; // the pills, then the actions
    const auto flow = [&](const QWidget* part) {
        if (const std::optional<QSize> size = hint(part))
            flowed.append(*size);
    };
    for (const ElegantDropdownButton* pill : _filterPills)
        flow(pill);
    if (_sortPill)
        flow(_sortPill);
    for (const QWidget* action : _settings.actions)
        flow(action);
    if (_settings.primaryAction)
        flow(_settings.primaryAction);
    const std::optional<QSize> search = _search ? hint(_search) : std::nullopt;
    if (wide) {
        int row = search ? search->height() : 0;
        for (const QSize& size : std::as_const(flowed))
            row = qMax(row, size.height());
        return row;
    }
    const int gap = ZoomScope::px(this, itemGap);
    int column = search ? search->height() : 0;
    if (!flowed.isEmpty())
        column += (search ? gap : 0) + KitFlowLayout::heightOf(flowed, width, gap, gap);
    return column;
}

QSize ElegantListControls::sizeHint() const
{
    if (!_frame || _empty)
        return { 0, 0 };
    return _frame->sizeHint();
}

bool ElegantListControls::hasHeightForWidth() const
{
    if (!_frame)
        return false;
    return _framed ? !_wide && !_empty : true;
}

int ElegantListControls::heightForWidth(int width) const
{
    if (!hasHeightForWidth())
        return -1;
    // The form this width gives, which the bar takes when it is resized.
    if (!_framed && wideAt(width) != _wide)
        return formHeight(!_wide, width);
    if (_empty)
        return 0;
    return _frame->hasHeightForWidth() ? _frame->heightForWidth(width) : _frame->sizeHint().height();
}

QSize ElegantListControls::minimumSizeHint() const
{
    if (!_frame || _empty)
        return { 0, 0 };
    return { 0, _frame->minimumSizeHint().height() };
}

void ElegantListControls::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool framed = !_settings.embedded && layout_breakpoint::isExpanded(this);
    const bool wide = wideAt(width());
    if (!framed && !_framed && wide != _wide) {
        // Without a card the bar takes its new form in the pass that resized
        // it, at the height it reported for that form.
        rebuild();
        return;
    }
    if (_frame)
        _frame->setGeometry(rect());
    if ((wide != _wide || framed != _framed) && !_rebuildPending) {
        _rebuildPending = true;
        afterFrame(this, [this] { rebuild(); });
    }
}

bool ElegantListControls::event(QEvent* event)
{
    // The frame's sizes changed: the parent's layout asks the bar again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // Sizes taken while hidden may be stale once the parts are shown.
    if (event->type() == QEvent::Show)
        afterFrame(this, [this] { updateGeometry(); });
    if (event->type() == ZoomScope::changeEventType() && !_rebuildPending) {
        _rebuildPending = true;
        afterFrame(this, [this] { rebuild(); });
    }
    return QWidget::event(event);
}
