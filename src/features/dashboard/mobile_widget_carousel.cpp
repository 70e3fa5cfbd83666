#include "features/dashboard/mobile_widget_carousel.h"

#include "account_state/scope_context_view_model.h"
#include "base/async.h"
#include "config/brand_config.h"
#include "data/dashboard/widget_preview.h"
#include "features/dashboard/keyboard_ring_button.h"
#include "features/dashboard/period_activity_report.h"
#include "features/dashboard/refresh_pulse.h"
#include "features/dashboard/tile_accordion_group.h"
#include "shell/scope_switcher_rows.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mobile_carousel {

QString headerText(int position, int count, bool compiling, bool refreshing)
{
    if (compiling)
        return QStringLiteral("COMPILING INSIGHTS  …");
    const QString where = QString::number(position) + QStringLiteral(" / ") + QString::number(count);
    return (refreshing ? QStringLiteral("REFRESHING  ·  ") : QStringLiteral("INSIGHTS  ·  ")) + where;
}

int capForHeight(int height, bool hasVisual, bool hasSuggestions)
{
    const int reserved = 100 + (hasVisual ? 240 : 0) + (hasSuggestions ? 116 : 0) + 44;
    const int left = height - reserved;
    if (left <= 0)
        return 2;
    return std::clamp(left / 76, 2, 8);
}

QString scopeTooltip(const std::optional<QString>& focusedSubjectName)
{
    return focusedSubjectName ? QStringLiteral("Focused on ") + *focusedSubjectName
                              : QStringLiteral("What you run");
}

int clampPage(int current, int count)
{
    if (count <= 0)
        return 0;
    return std::clamp(current, 0, count - 1);
}

} // namespace mobile_carousel

namespace {

constexpr QRgb carouselAccentBlue = AppTheme::primary;
constexpr int carouselPageGap = 6;
constexpr double pullDistance = 90;

// Keyboard focus moved by the keyboard shows the ring; moved for any other
// reason (a drag, a rebuild under the pointer) it does not.
Qt::FocusReason keyboardOrOtherReason()
{
    return KitFocus::fromKeyboard(Qt::TabFocusReason) ? Qt::TabFocusReason : Qt::OtherFocusReason;
}

// Scrolls the scroll area holding `widget` (if any) so that `rect` of it shows.
void revealInScrollArea(QWidget* widget, const QRect& rect)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(up);
        if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(widget))
            continue;
        const QPoint centre = widget->mapTo(scroll->widget(), rect.center());
        scroll->ensureVisible(centre.x(), centre.y(), rect.width() / 2 + 8, rect.height() / 2 + 8);
        return;
    }
}

// The tile painted at the card's width; taps go to the card's handlers. It is
// one stop of the Tab chain: its places are the layout's focus targets, which
// the card walks with Up and Down; Enter or Space does what a click there does.
class CarouselTileCanvas : public QWidget {
public:
    explicit CarouselTileCanvas(QWidget* parent)
        : QWidget(parent)
        , _pulse(new RefreshPulse(this))
    {
        connect(_pulse, &RefreshPulse::tick, this, qOverload<>(&QWidget::update));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        KitAccessibility::setRole(this, QAccessible::Button);
    }

    std::function<void(WidgetTileHit, QPoint)> onHit;

    void setInputs(WidgetTileInputs inputs)
    {
        _inputs = std::move(inputs);
        if (accessibleName() != _inputs.widget.title)
            setAccessibleName(_inputs.widget.title);
        _pulse->setActive(_inputs.has(TileFlag::isRefreshing));
        relayout(width());
    }
    const WidgetTileLayout& layout() const { return _layout; }

    int placeCount() const { return int(_layout.focusTargets().size()); }
    int focusedIndex() const { return _focusTarget; }
    std::optional<WidgetTileFocusTarget> focusedPlace() const
    {
        const QList<WidgetTileFocusTarget> targets = _layout.focusTargets();
        if (_focusTarget < 0 || _focusTarget >= targets.size())
            return std::nullopt;
        return targets.at(_focusTarget);
    }
    bool showsFocusRing() const { return hasFocus() && _keyboardFocus && focusedPlace().has_value(); }
    void setFocusedIndex(int index)
    {
        _focusTarget = std::clamp(index, 0, std::max(0, placeCount() - 1));
        if (hasFocus() && _keyboardFocus)
            revealPlace();
        update();
    }
    // One place on or back; false past either end.
    bool stepFocus(int delta)
    {
        const int next = _focusTarget + delta;
        if (next < 0 || next >= placeCount())
            return false;
        _keyboardFocus = true;
        setFocusedIndex(next);
        return true;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return WidgetTileLayout(_inputs, w, this).height(); }
    QSize sizeHint() const override { return { 320, _layout.height() > 0 ? _layout.height() : 200 }; }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == ZoomScope::changeEventType())
            relayout(width()); // the tile's geometry and faces follow the zoom
        return handled;
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (_layout.width() != width())
            relayout(width());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        _layout.paint(painter, this, _hover, _pulse->veil());
        if (showsFocusRing())
            focusedPlace()->paintRing(painter, this);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const WidgetTileHit hit = _layout.hitTest(event->position());
        if (hit != _hover) {
            _hover = hit;
            update();
        }
    }
    void leaveEvent(QEvent*) override
    {
        _hover = {};
        update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        _keyboardFocus = false;
        QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const WidgetTileHit hit = _layout.hitTest(event->position());
        // The keyboard goes on from what was clicked.
        const QList<WidgetTileFocusTarget> targets = _layout.focusTargets();
        const auto clicked = std::find_if(targets.begin(), targets.end(),
            [&hit](const WidgetTileFocusTarget& target) { return target.hit == hit; });
        _focusTarget = clicked != targets.end() ? int(clicked - targets.begin()) : 0;
        update();
        if (onHit)
            onHit(hit, event->globalPosition().toPoint());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            && !KitFocus::isChord(event)) {
            const std::optional<WidgetTileFocusTarget> place = focusedPlace();
            if (place && !event->isAutoRepeat() && onHit) {
                _keyboardFocus = true;
                update();
                onHit(place->hit, mapToGlobal(place->rect.bottomLeft().toPoint()));
            }
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // A menu opened from the tile hands the focus back as it was: the ring
    // shows again after a menu opened by Enter.
    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        if (event->reason() != Qt::PopupFocusReason)
            _keyboardFocus = KitFocus::fromKeyboard(event->reason());
        setFocusedIndex(_focusTarget);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        if (event->reason() != Qt::PopupFocusReason)
            _keyboardFocus = false;
        update();
    }

private:
    void relayout(int w)
    {
        _layout = WidgetTileLayout(_inputs, std::max(w, 200), this);
        setFixedHeight(_layout.height());
        _focusTarget = std::clamp(_focusTarget, 0, std::max(0, placeCount() - 1));
        update();
    }
    void revealPlace()
    {
        if (const std::optional<WidgetTileFocusTarget> place = focusedPlace())
            revealInScrollArea(this, place->rect.toAlignedRect());
    }

    WidgetTileInputs _inputs;
    WidgetTileLayout _layout;
    WidgetTileHit _hover;
    RefreshPulse* _pulse;
    int _focusTarget = 0;
    bool _keyboardFocus = false;
};

QWidget* analysisBody(const HomeWidgetAnalysis& analysis)
{
    QStringList lines;
    if (analysis.headline && !analysis.headline->trimmed().isEmpty())
        lines << QStringLiteral("<b>%1</b>").arg(analysis.headline->trimmed().toHtmlEscaped());
    for (const QString& bullet : analysis.bullets.mid(0, 3))
        lines << QStringLiteral("•&nbsp;%1").arg(bullet.trimmed().toHtmlEscaped());
    auto* label = new QLabel(lines.join(QStringLiteral("<br>")));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    auto* body = new QWidget;
    auto* inset = new QVBoxLayout(body);
    Zoom::setMargins(body, inset, 8, 0, 8, 8);
    inset->addWidget(label);
    return body;
}

// The monogram over the header text; its opacity breathes.
class CarouselMonogram : public QWidget {
public:
    explicit CarouselMonogram(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("carouselMonogram"));
        Zoom::setFixedSize(this, 32, 32);
    }
    double opacity = 1.0;
    bool breathing = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = AppTheme::txtPrimary(this).lightness() > 128;
        QColor colour = breathing ? (dark ? AppTheme::txtSecondary(this)
                                          : AppTheme::withAlpha(QColor::fromRgba(carouselAccentBlue), 0.8))
                                  : AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.85);
        painter.setOpacity(breathing ? opacity : 1.0);
        // The whole (zoomed) square, the ring inset in proportion.
        const QRectF box(rect());
        const qreal zoom = ZoomScope::factorAt(this);
        if (!KitIcons::paintSvg(painter, box, BrandConfig::asset(QStringLiteral("monogram.svg")), colour)) {
            painter.setPen(QPen(colour, 2.5 * zoom));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(4 * zoom, 4 * zoom, -4 * zoom, -4 * zoom));
        }
    }
};

// A still placeholder shaped like a large tile.
class CarouselSkeleton : public QWidget {
public:
    explicit CarouselSkeleton(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("carouselSkeleton"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(carouselPageGap + 8, 0, -carouselPageGap - 8, 0);
        p.setPen(QPen(AppTheme::bdrLight(this), 1));
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        p.setPen(Qt::NoPen);
        const QColor overlay = AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.08);
        const QColor accent = QColor::fromRgba(carouselAccentBlue);
        const double left = card.left() + 20;
        const double right = card.right() - 20;
        const double w = right - left;
        double y = card.top() + 20;
        const auto bar = [&p](const QRectF& r, const QColor& c, double radius) {
            p.setBrush(c);
            p.drawRoundedRect(r, radius, radius);
        };
        bar({ left, y, 44, 44 }, overlay, 12);
        bar({ left + 56, y + 15, w - 56 - 30, 14 }, overlay, 7);
        bar({ right - 18, y + 13, 18, 18 }, overlay, 5);
        y += 64;
        for (int i = 0; i < 3; ++i) {
            const double trailing = i == 1 ? 48 : 36;
            bar({ left, y, 36, 36 }, overlay, 8);
            bar({ left + 48, y + 4, w - 48 - trailing - 12, 10 }, overlay, 5);
            bar({ left + 48, y + 22, std::min(160.0, w - 48), 8 }, overlay, 4);
            bar({ right - trailing, y + 12, trailing, 12 }, overlay, 6);
            y += 52;
        }
        y += 8;
        bar({ left, y, w, 9 }, AppTheme::withAlpha(accent, 0.12), 4);
        bar({ left, y + 17, std::min(240.0, w), 9 }, AppTheme::withAlpha(accent, 0.10), 4);
        bar({ left, card.bottom() - 20 - 44, w, 44 }, AppTheme::withAlpha(accent, 0.08), 12);
    }
};

QToolButton* carouselChevron(const QString& glyph, const QString& tip, QWidget* parent)
{
    auto* button = new KeyboardRingButton<QToolButton>(parent);
    button->setRingRadius(-1);
    button->setText(glyph);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    Zoom::setMinimumSize(button, 36, 36);
    button->setCursor(Qt::PointingHandCursor);
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

} // namespace

MobileCarouselCard::MobileCarouselCard(QWidget* parent)
    : QWidget(parent)
    , _sections(new TileAccordionGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    Zoom::setMargins(this, layout, 8, 8, 8, 8);
    layout->addWidget(_sections);
}

void MobileCarouselCard::setTile(
    const HomeWidget& widget, const MobileCarouselInputs& inputs, bool dismissing, bool refreshing)
{
    _widget = widget;
    _carousel = inputs;
    _refreshing = refreshing;
    if (dismissing != _dismissing) {
        _dismissing = dismissing;
        if (!_fade) {
            auto* effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
            _fade = new QVariantAnimation(this);
            _fade->setDuration(200);
            connect(_fade, &QVariantAnimation::valueChanged, this,
                [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
        }
        _fade->stop();
        _fade->setStartValue(dismissing ? 1.0 : 0.0);
        _fade->setEndValue(dismissing ? 0.0 : 1.0);
        _fade->start();
    }
    rebuild();
}

void MobileCarouselCard::rebuild()
{
    WidgetTileInputs inputs = _carousel.tileInputs ? _carousel.tileInputs(_widget) : WidgetTileInputs {};
    inputs.widget = _widget;
    inputs.size = WidgetTileSize::large;
    inputs.set(TileFlag::sectioned);
    inputs.set(TileFlag::isRefreshing, _refreshing);
    inputs.set(TileFlag::periodTabsVisible, false);
    inputs.set(TileFlag::canRefresh, bool(_carousel.onRefreshWidget));
    inputs.set(TileFlag::canDismiss, bool(_carousel.onDismiss));
    inputs.set(TileFlag::canReorder, bool(_carousel.onReorder));
    inputs.set(
        TileFlag::canResizeAndPin, inputs.has(TileFlag::canResizeAndPin) && bool(_carousel.onToggleSticky));
    inputs.set(TileFlag::canOpenSettings, bool(_carousel.onOpenSettings));
    inputs.set(TileFlag::canOpenDigest, bool(_carousel.onOpenDigest));
    // Decisions need the member's rights (from the page) and the page's
    // handler; a bulk send is confirmed on the desktop dashboard.
    inputs.set(
        TileFlag::canDecideActions, inputs.has(TileFlag::canDecideActions) && bool(_carousel.onDecideAction));
    inputs.set(
        TileFlag::canSendActions, inputs.has(TileFlag::canSendActions) && bool(_carousel.onDecideAction));
    inputs.set(TileFlag::offersBulk, false);
    const std::optional<HomeWidgetAnalysis> analysis = HomeWidgetPreview::analysis(_widget);
    // Suggestions lead through the page's route handler: none, none shown;
    // without the page's word on which links it follows, the handler judges.
    if (!_carousel.onOpenRoute)
        inputs.followsLink = {};
    else if (!inputs.followsLink)
        inputs.followsLink = [](const QString&) { return true; };
    const QList<SuggestedAction> suggestions
        = widget_tile::offeredSuggestions(inputs, HomeWidgetPreview::suggestedActions(_widget));
    _cap = mobile_carousel::capForHeight(
        logicalHeight(), HomeWidgetPreview::previewVisual(_widget).has_value(), !suggestions.isEmpty());
    inputs.maxItems = _cap;
    _inputs = inputs;

    // The focus comes back to the same place of the new parts; meanwhile the
    // card holds it, so it does not wander off as the old parts go.
    QWidget* focused = QApplication::focusWidget();
    const QList<QWidget*> before = stops(false);
    const qsizetype focusedStop = focused && isAncestorOf(focused) ? before.indexOf(focused) : -1;
    const int focusedPlace = _canvas ? static_cast<CarouselTileCanvas*>(_canvas.data())->focusedIndex() : 0;
    if (focusedStop >= 0)
        setFocus(Qt::OtherFocusReason);

    QList<TileSection> sections;
    auto* canvas = new CarouselTileCanvas(nullptr);
    _canvas = canvas;
    _suggestionButtons.clear();
    canvas->setInputs(inputs);
    // Handled after the event: a menu choice or a tap may rebuild this card
    // and so delete the canvas that was clicked.
    canvas->onHit = [this, canvas](WidgetTileHit hit, QPoint globalPos) {
        QTimer::singleShot(0, this,
            [this, hit, globalPos, rows = canvas->layout().shownRows(),
                queue = canvas->layout().queueItems()] { handleHit(hit, globalPos, rows, queue); });
    };
    sections << TileSection { QStringLiteral("The data"), canvas, std::nullopt, std::nullopt };
    if (analysis
        && ((analysis->headline && !analysis->headline->trimmed().isEmpty())
            || !analysis->bullets.isEmpty())) {
        std::optional<QString> summary;
        if (analysis->headline && !analysis->headline->trimmed().isEmpty())
            summary = analysis->headline->trimmed();
        sections << TileSection { QStringLiteral("What I am seeing"), analysisBody(*analysis), summary,
            std::nullopt };
    }
    if (!suggestions.isEmpty()) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        Zoom::setMargins(box, column, 8, 0, 8, 8);
        for (const SuggestedAction& action : suggestions) {
            auto* button = new KeyboardRingButton<QPushButton>(
                action.title + QStringLiteral("  ·  ") + action.actionLabel, box);
            button->setCursor(Qt::PointingHandCursor);
            _suggestionButtons << button;
            button->setToolTip(action.description.value_or(QString()));
            const QString route = action.route;
            connect(button, &QPushButton::clicked, this, [this, route] {
                if (_carousel.onOpenRoute && !route.trimmed().isEmpty())
                    _carousel.onOpenRoute(route);
            });
            column->addWidget(button);
        }
        sections << TileSection { QStringLiteral("What I would do next"), box,
            suggestions.size() == 1
                ? std::optional<QString>(suggestions.first().title)
                : std::optional<QString>(QString::number(suggestions.size()) + QStringLiteral(" ideas")),
            std::nullopt };
    }
    _sections->setSections(std::move(sections));
    canvas->setFocusedIndex(focusedPlace);
    if (_dragFilter) {
        installEventFilter(_dragFilter);
        for (QWidget* child : findChildren<QWidget*>())
            child->installEventFilter(_dragFilter);
    }
    applyFocusPolicies();
    if (focusedStop >= 0) {
        const QList<QWidget*> after = stops(false);
        if (!after.isEmpty())
            after.at(std::min(focusedStop, after.size() - 1))->setFocus(keyboardOrOtherReason());
    }
}

QList<QWidget*> MobileCarouselCard::stops(bool openOnly) const
{
    QList<QWidget*> list;
    const QList<bool> open = _sections->expanded();
    for (int i = 0; i < _sections->sectionCount(); ++i) {
        list << _sections->header(i);
        if (openOnly && !open.value(i))
            continue;
        QWidget* body = _sections->body(i);
        if (body && body == _canvas)
            list << body;
        for (const QPointer<QWidget>& button : _suggestionButtons) {
            if (button && body && body->isAncestorOf(button))
                list << button;
        }
    }
    return list;
}

QList<QWidget*> MobileCarouselCard::keyboardStops() const
{
    return stops(true);
}

void MobileCarouselCard::setCurrent(bool current, QWidget* tabAfter)
{
    _current = current;
    _tabAfter = tabAfter;
    applyFocusPolicies();
}

void MobileCarouselCard::applyFocusPolicies()
{
    // The cards beside the one in view are out of the Tab chain: Tab goes
    // from the header's controls through this card's places and on past it.
    const QList<QWidget*> all = stops(false);
    for (QWidget* stop : all) {
        const bool header = qobject_cast<QPushButton*>(stop) && !_suggestionButtons.contains(stop);
        stop->setFocusPolicy(!_current ? Qt::NoFocus : header ? Qt::TabFocus : Qt::StrongFocus);
    }
    if (!_current)
        return;
    QWidget* previous = _tabAfter && _tabAfter->window() == window() ? _tabAfter.data() : nullptr;
    for (QWidget* stop : all) {
        if (previous)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

std::optional<WidgetTileFocusTarget> MobileCarouselCard::focusedTilePlace() const
{
    return _canvas ? static_cast<CarouselTileCanvas*>(_canvas.data())->focusedPlace() : std::nullopt;
}

bool MobileCarouselCard::tileShowsFocusRing() const
{
    return _canvas && static_cast<CarouselTileCanvas*>(_canvas.data())->showsFocusRing();
}

bool MobileCarouselCard::stepFocus(QWidget* from, int delta)
{
    const QList<QWidget*> shown = keyboardStops();
    const qsizetype at = shown.indexOf(from);
    if (at < 0)
        return false;
    if (from == _canvas && static_cast<CarouselTileCanvas*>(from)->stepFocus(delta))
        return true;
    const qsizetype next = at + delta;
    if (next < 0 || next >= shown.size())
        return false;
    QWidget* target = shown.at(next);
    if (target == _canvas) {
        auto* canvas = static_cast<CarouselTileCanvas*>(target);
        canvas->setFocusedIndex(delta > 0 ? 0 : canvas->placeCount() - 1);
    } else {
        revealInScrollArea(target, target->rect());
    }
    // Moved from the keyboard, as Tab would: the ring shows.
    target->setFocus(Qt::TabFocusReason);
    return true;
}

void MobileCarouselCard::focusTile(Qt::FocusReason reason)
{
    const QList<QWidget*> shown = keyboardStops();
    if (_canvas && shown.contains(_canvas.data())) {
        static_cast<CarouselTileCanvas*>(_canvas.data())->setFocusedIndex(0);
        _canvas->setFocus(reason);
    } else if (!shown.isEmpty()) {
        shown.first()->setFocus(reason);
    }
}

void MobileCarouselCard::handleHit(WidgetTileHit hit, QPoint globalPos,
    const QList<HomeWidgetPreviewItem>& rows, const QList<ActionItem>& queueItems)
{
    switch (hit.kind) {
    case WidgetTileHit::Kind::tile:
    case WidgetTileHit::Kind::footer:
        if (_carousel.onWidgetTap)
            _carousel.onWidgetTap(_widget);
        break;
    case WidgetTileHit::Kind::row: {
        if (hit.index >= 0 && hit.index < rows.size() && _carousel.onOpenRoute) {
            const QString route = rows.at(hit.index).route.value_or(QString()).trimmed();
            if (!route.isEmpty())
                _carousel.onOpenRoute(route);
        }
        break;
    }
    case WidgetTileHit::Kind::more: {
        QMenu menu;
        for (const TileMenuEntry& entry : widget_tile::menuEntries(_inputs)) {
            if (entry.separatorAbove)
                menu.addSeparator();
            QAction* action = menu.addAction(entry.label);
            const TileMenuAction kind = entry.action;
            const std::optional<BriefingTimeWindow> window = entry.window;
            QObject::connect(action, &QAction::triggered, this, [this, kind, window] {
                const MobileCarouselInputs c = _carousel;
                const HomeWidget w = _widget;
                switch (kind) {
                case TileMenuAction::refresh:
                    if (c.onRefreshWidget)
                        c.onRefreshWidget(w);
                    break;
                case TileMenuAction::toggleSticky:
                    if (c.onToggleSticky)
                        c.onToggleSticky(w);
                    break;
                case TileMenuAction::reorderDashboard:
                    if (c.onReorder)
                        c.onReorder();
                    break;
                case TileMenuAction::dismissTemporary:
                case TileMenuAction::dismissPersistent:
                    if (c.onDismiss)
                        c.onDismiss(w.id, kind == TileMenuAction::dismissPersistent);
                    break;
                case TileMenuAction::openDigest:
                    if (c.onOpenDigest && window)
                        c.onOpenDigest(w, *window);
                    break;
                }
            });
        }
        if (!menu.isEmpty())
            menu.exec(globalPos);
        break;
    }
    case WidgetTileHit::Kind::settings:
        if (_carousel.onOpenSettings)
            _carousel.onOpenSettings(_widget);
        break;
    case WidgetTileHit::Kind::queueSend:
    case WidgetTileHit::Kind::queueHold:
        if (_carousel.onDecideAction && hit.index >= 0 && hit.index < queueItems.size())
            _carousel.onDecideAction(
                _widget, queueItems.at(hit.index).id, hit.kind == WidgetTileHit::Kind::queueSend);
        break;
    case WidgetTileHit::Kind::bringBack:
        if (_carousel.onBringBack)
            _carousel.onBringBack(_widget);
        break;
    case WidgetTileHit::Kind::poster: {
        // The embed link opens only outside the application, over https.
        const std::optional<HomeWidgetPreviewVisual> visual = HomeWidgetPreview::previewVisual(_widget);
        const QUrl url(visual ? visual->embedUrl.value_or(QString()).trimmed() : QString());
        if (_carousel.onOpenRoute && url.isValid() && url.scheme() == u"https" && !url.host().isEmpty())
            _carousel.onOpenRoute(url.toString());
        break;
    }
    default:
        break;
    }
}

int MobileCarouselCard::logicalHeight() const
{
    // The rows' cap is reckoned in logical pixels: the card's height over
    // the zoom in force.
    return int(std::lround(height() / ZoomScope::factorAt(this)));
}

bool MobileCarouselCard::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A zoom changes the logical height without a resize.
    if (event->type() == ZoomScope::changeEventType())
        refitRows();
    return handled;
}

void MobileCarouselCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refitRows();
}

void MobileCarouselCard::refitRows()
{
    const int cap = mobile_carousel::capForHeight(logicalHeight(),
        HomeWidgetPreview::previewVisual(_widget).has_value(),
        !HomeWidgetPreview::suggestedActions(_widget).isEmpty());
    if (cap != _cap && !_widget.id.isEmpty())
        rebuild();
}

void MobileCarouselCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppTheme::bdrLight(this), 1));
    p.setBrush(AppTheme::bgCard(this));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

MobileWidgetCarousel::MobileWidgetCarousel(QWidget* parent)
    : QWidget(parent)
    , _header(new QWidget(this))
    , _monogram(new CarouselMonogram(_header))
    , _title(new QLabel(_header))
    , _prev(carouselChevron(QStringLiteral("‹"), QStringLiteral("Previous insight"), _header))
    , _next(carouselChevron(QStringLiteral("›"), QStringLiteral("Next insight"), _header))
    , _scope(new ElegantIconButton(KitIcon::target, mobile_carousel::scopeTooltip(std::nullopt), _header))
    , _body(new QStackedWidget(this))
    , _skeleton(new CarouselSkeleton(_body))
    , _pager(new QWidget(_body))
    , _pageAnimation(new QVariantAnimation(this))
    , _breath(new QVariantAnimation(this))
{
    _pullSpinner = new CircularLoader(this, CircularLoaderStyle { 28, 2.5, carouselAccentBlue, 1200 });
    _pullSpinner->setColour(AppTheme::accentAdapted(this, QColor::fromRgba(carouselAccentBlue)));
    _pullSpinner->setObjectName(QStringLiteral("carouselPullSpinner"));
    _pullSpinner->hide();
    auto* headerRow = new QHBoxLayout(_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_header, headerRow, 6);
    headerRow->addStretch(1);
    headerRow->addWidget(_prev);
    headerRow->addWidget(_monogram);
    headerRow->addWidget(_title);
    headerRow->addWidget(_next);
    headerRow->addWidget(_scope);
    headerRow->addStretch(1);
    _scope->setActiveColour(QColor::fromRgba(AppTheme::accent));
    _scope->setObjectName(QStringLiteral("carouselScopeButton"));
    connect(_scope, &ElegantIconButton::activated, this, &MobileWidgetCarousel::openScopeSwitcher);
    QFont font = _title->font();
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    Zoom::setFont(_title, font, 14);
    _title->setObjectName(QStringLiteral("carouselHeaderText"));
    for (QToolButton* chevron : { _prev, _next })
        Zoom::setFont(chevron, chevron->font(), 22);
    connect(_prev, &QToolButton::clicked, this, &MobileWidgetCarousel::goPrevious);
    connect(_next, &QToolButton::clicked, this, &MobileWidgetCarousel::goNext);
    for (QWidget* control :
        { static_cast<QWidget*>(_prev), static_cast<QWidget*>(_next), static_cast<QWidget*>(_scope) })
        control->installEventFilter(this);

    _body->addWidget(_skeleton);
    _body->addWidget(_pager);
    _pager->installEventFilter(this);
    _header->installEventFilter(this);
    _skeleton->installEventFilter(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 6);
    column->addWidget(_header);
    column->addWidget(_body, 1);

    _pageAnimation->setDuration(mobile_carousel::pageAnimationMs);
    _pageAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_pageAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setOffset(value.toDouble()); });

    _breath->setDuration(mobile_carousel::breathMs);
    _breath->setStartValue(0.3);
    _breath->setEndValue(1.0);
    _breath->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_breath, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        auto* mono = static_cast<CarouselMonogram*>(_monogram);
        mono->opacity = value.toDouble();
        mono->update();
    });
    // Forward and back without end while breathing.
    connect(_breath, &QVariantAnimation::finished, this, [this] {
        if (!isBreathing())
            return;
        _breath->setDirection(_breath->direction() == QAbstractAnimation::Forward
                ? QAbstractAnimation::Backward
                : QAbstractAnimation::Forward);
        _breath->start();
    });
    setInputs({});
}

bool MobileWidgetCarousel::isBreathing() const
{
    return _inputs.isLoading || _inputs.isRefreshing;
}

double MobileWidgetCarousel::monogramOpacity() const
{
    return isBreathing() ? static_cast<CarouselMonogram*>(_monogram)->opacity : 1.0;
}

QString MobileWidgetCarousel::headerLabel() const
{
    return _title->text();
}

bool MobileWidgetCarousel::showsSkeleton() const
{
    return _body->currentWidget() == _skeleton;
}

MobileCarouselCard* MobileWidgetCarousel::card(int index) const
{
    return index >= 0 && index < _cards.size() ? _cards.at(index) : nullptr;
}

void MobileWidgetCarousel::setInputs(MobileCarouselInputs inputs)
{
    _inputs = std::move(inputs);
    if (_pullWaiting) {
        if (_inputs.isRefreshing)
            _pullSawRefreshing = true;
        else if (_pullSawRefreshing)
            endPullSpinner();
    }
    if (_scopeSource != _inputs.scope) {
        if (_scopeSource)
            disconnect(_scopeSource, nullptr, this, nullptr);
        _scopeSource = _inputs.scope;
        if (_scopeSource)
            connect(_scopeSource, &ScopeContextViewModel::changed, this, &MobileWidgetCarousel::updateHeader);
    }
    _visible.clear();
    for (const HomeWidget& widget : std::as_const(_inputs.widgets)) {
        if (!_inputs.shouldRender || _inputs.shouldRender(widget))
            _visible << widget;
    }
    const int n = int(_visible.size());

    // Cards are kept by tile id, so a tile keeps its open sections.
    QHash<QString, MobileCarouselCard*> kept;
    _cards.clear();
    for (const HomeWidget& widget : std::as_const(_visible)) {
        MobileCarouselCard* card = _cardsById.take(widget.id);
        if (!card) {
            card = new MobileCarouselCard(_pager);
            card->setDragFilter(this);
            card->setBottomInset(_bottomInset);
        }
        card->setTile(widget, _inputs, _inputs.dismissingIds.contains(widget.id),
            _inputs.refreshingIds.contains(widget.id));
        card->show();
        kept.insert(widget.id, card);
        _cards << card;
    }
    for (MobileCarouselCard* gone : std::as_const(_cardsById)) {
        gone->hide();
        gone->deleteLater();
    }
    _cardsById = kept;

    updateBreathing();
    const bool empty = n == 0 && !_inputs.isLoading;
    setVisible(!empty);
    _body->setCurrentWidget(_inputs.isLoading && n == 0 ? _skeleton : _pager);

    // The pager keeps its index; a page past the end moves to the last.
    const int page = mobile_carousel::clampPage(_currentPage, n);
    if (page != _currentPage || _pageAnimation->state() == QAbstractAnimation::Running) {
        _pageAnimation->stop();
        jumpTo(page);
    } else {
        layoutPages();
    }
    updateHeader();
    updateCurrentCard();
}

void MobileWidgetCarousel::updateCurrentCard()
{
    QWidget* focused = QApplication::focusWidget();
    MobileCarouselCard* shown = card(_currentPage);
    MobileCarouselCard* holder = nullptr;
    for (MobileCarouselCard* each : std::as_const(_cards)) {
        if (focused && each->isAncestorOf(focused))
            holder = each;
        each->setCurrent(each == shown, _scope);
    }
    if (shown && holder && holder != shown)
        shown->focusTile(keyboardOrOtherReason());
}

bool MobileWidgetCarousel::handleKey(QWidget* focused, QKeyEvent* event)
{
    if (KitFocus::isChord(event))
        return false;
    MobileCarouselCard* shown = card(_currentPage);
    const bool inCard = shown && shown->isAncestorOf(focused);
    if (!inCard && !_header->isAncestorOf(focused))
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
        goPrevious();
        return true;
    case Qt::Key_Right:
        goNext();
        return true;
    case Qt::Key_Home:
        animateTo(0);
        return true;
    case Qt::Key_End:
        animateTo(int(_cards.size()) - 1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!inCard)
            return false;
        shown->stepFocus(focused, event->key() == Qt::Key_Down ? 1 : -1);
        return true;
    default:
        return false;
    }
}

void MobileWidgetCarousel::showPullSpinner(double pulled)
{
    // It comes down with the pull and rests 60 px from the top.
    const double share = std::clamp(pulled / pullDistance, 0.0, 1.0);
    const QSize size = _pullSpinner->sizeHint();
    const int y = int(std::lround(-size.height() + share * (60 + size.height() / 2.0)));
    _pullSpinner->setGeometry((width() - size.width()) / 2, y, size.width(), size.height());
    _pullSpinner->raise();
    _pullSpinner->show();
}

void MobileWidgetCarousel::endPullSpinner()
{
    _pullWaiting = false;
    _pullSawRefreshing = false;
    _pullSpinner->hide();
}

void MobileWidgetCarousel::updateBreathing()
{
    auto* mono = static_cast<CarouselMonogram*>(_monogram);
    const bool breathing = isBreathing();
    mono->breathing = breathing;
    if (breathing && _breath->state() != QAbstractAnimation::Running) {
        _breath->setDirection(QAbstractAnimation::Forward);
        _breath->start();
    } else if (!breathing && _breath->state() == QAbstractAnimation::Running) {
        _breath->stop();
    }
    if (!breathing)
        mono->opacity = 1.0;
    mono->update();
}

void MobileWidgetCarousel::updateHeader()
{
    const int n = int(_visible.size());
    const int position = n == 0 ? 0 : std::clamp(_currentPage + 1, 1, n);
    const bool compiling = _inputs.isLoading && n == 0;
    const bool refreshing = _inputs.isRefreshing && n > 0;
    _title->setText(mobile_carousel::headerText(position, n, compiling, refreshing));
    _title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::txtSecondary(this).name()));
    const bool canPrev = !compiling && n > 1 && position > 1;
    const bool canNext = !compiling && n > 1 && position < n;
    // A chevron that goes while it has the focus hands it to the other one
    // (or the tile), rather than to whatever follows in the Tab chain.
    QWidget* focused = QApplication::focusWidget();
    if ((focused == _prev && !canPrev) || (focused == _next && !canNext)) {
        QToolButton* other = focused == _prev ? _next : _prev;
        const bool otherStays = focused == _prev ? canNext : canPrev;
        if (otherStays) {
            other->setEnabled(true);
            other->setVisible(true);
            other->setFocus(keyboardOrOtherReason());
        } else if (MobileCarouselCard* shown = card(_currentPage)) {
            shown->focusTile(keyboardOrOtherReason());
        }
    }
    _prev->setVisible(canPrev);
    _next->setVisible(canNext);
    _prev->setEnabled(canPrev);
    _next->setEnabled(canNext);
    const QString chevronStyle
        = QStringLiteral("QToolButton { color: %1; border: none; }")
              .arg(AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.55).name(QColor::HexArgb));
    _prev->setStyleSheet(chevronStyle);
    _next->setStyleSheet(chevronStyle);
    // The scope button: only when the leader runs at least one subject.
    const bool scoped = !compiling && _scopeSource && !_scopeSource->availableSubjects().isEmpty();
    _scope->setVisible(scoped);
    if (scoped) {
        const std::optional<Subject> focused = _scopeSource->currentSubject();
        _scope->setActive(focused.has_value());
        _scope->setToolTip(
            mobile_carousel::scopeTooltip(focused ? std::optional<QString>(focused->name) : std::nullopt));
    }
}

void MobileWidgetCarousel::openScopeSwitcher()
{
    if (!_scopeSource || _scopeSource->availableSubjects().isEmpty())
        return;
    enum class ScopeChoice { everything, subject, addAnother };
    struct Chosen {
        ScopeChoice choice;
        QString subjectId;
    };
    const QPointer<MobileWidgetCarousel> self(this);
    const QPointer<ScopeContextViewModel> scope(_scopeSource);
    const QList<Subject> subjects = scope->availableSubjects();
    const std::optional<QString> current = scope->currentSubjectId();
    runDetached([](QPointer<MobileWidgetCarousel> carousel, QPointer<ScopeContextViewModel> scope,
                    QList<Subject> subjects, std::optional<QString> current) -> QCoro::Task<> {
        OverlayContent<Chosen> content
            = [subjects, current](const OverlayCloser<Chosen>& closer) -> QWidget* {
            ScopeSwitcherRows::Actions actions;
            actions.chooseAll = [closer] { closer.close(Chosen { ScopeChoice::everything, {} }); };
            actions.choose = [closer](const Subject& subject) {
                closer.close(Chosen { ScopeChoice::subject, subject.id });
            };
            actions.addAnother = [closer] { closer.close(Chosen { ScopeChoice::addAnother, {} }); };
            return new ScopeSwitcherRows(subjects, current, std::move(actions));
        };
        ElegantDraggableSheetOptions options;
        options.initialSize = 0.45;
        options.maxSize = 0.75;
        auto shown = showElegantDraggableSheet<Chosen>(carousel, std::move(content), options);
        const std::optional<Chosen> chosen = co_await std::move(shown);
        if (!chosen || !scope)
            co_return;
        switch (chosen->choice) {
        case ScopeChoice::everything:
            scope->setCurrent(std::nullopt);
            break;
        case ScopeChoice::subject:
            scope->setCurrent(chosen->subjectId);
            break;
        case ScopeChoice::addAnother:
            if (carousel && carousel->isVisible() && carousel->_inputs.onOpenRoute)
                carousel->_inputs.onOpenRoute(QStringLiteral("/profile/operates-subjects"));
            break;
        }
    }(self, scope, subjects, current));
}

void MobileCarouselCard::setBottomInset(int inset)
{
    _sections->setBottomInset(inset);
}

void MobileWidgetCarousel::setBottomInset(int inset)
{
    _bottomInset = inset;
    for (MobileCarouselCard* card : std::as_const(_cards))
        card->setBottomInset(inset);
}

int MobileWidgetCarousel::headerHeight() const
{
    return _header->sizeHint().height() + layout()->spacing();
}

double MobileWidgetCarousel::pageWidth() const
{
    return std::max(1.0, _pager->width() * mobile_carousel::viewportFraction);
}

void MobileWidgetCarousel::layoutPages()
{
    const double pw = pageWidth();
    const double lead = (_pager->width() - pw) / 2;
    for (int i = 0; i < _cards.size(); ++i) {
        const double x = lead + i * pw - _offset;
        _cards.at(i)->setGeometry(int(std::round(x + carouselPageGap)), 0,
            int(std::round(pw - 2 * carouselPageGap)), _pager->height());
    }
}

void MobileWidgetCarousel::setOffset(double offset)
{
    const double maxOffset = std::max(0.0, (int(_cards.size()) - 1) * pageWidth());
    _offset = std::clamp(offset, 0.0, maxOffset);
    layoutPages();
    // The header follows while the pager moves, switching at the halfway point.
    const int page = mobile_carousel::clampPage(int(std::lround(_offset / pageWidth())), int(_cards.size()));
    if (page != _currentPage) {
        _currentPage = page;
        updateHeader();
        updateCurrentCard();
        Q_EMIT currentPageChanged(page);
    }
}

void MobileWidgetCarousel::animateTo(int page)
{
    page = mobile_carousel::clampPage(page, int(_cards.size()));
    _pageAnimation->stop();
    _pageAnimation->setStartValue(_offset);
    _pageAnimation->setEndValue(page * pageWidth());
    _pageAnimation->start();
}

void MobileWidgetCarousel::jumpTo(int page)
{
    page = mobile_carousel::clampPage(page, int(_cards.size()));
    _offset = page * pageWidth();
    const bool moved = page != _currentPage;
    _currentPage = page;
    layoutPages();
    updateHeader();
    updateCurrentCard();
    if (moved)
        Q_EMIT currentPageChanged(page);
}

void MobileWidgetCarousel::goNext()
{
    if (_currentPage + 1 < _cards.size())
        animateTo(_currentPage + 1);
}

void MobileWidgetCarousel::goPrevious()
{
    if (_currentPage > 0)
        animateTo(_currentPage - 1);
}

void MobileWidgetCarousel::wheelEvent(QWheelEvent* event)
{
    const int dx = event->angleDelta().x();
    if (dx == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    if (dx < 0)
        goNext();
    else
        goPrevious();
    event->accept();
}

bool MobileWidgetCarousel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _pager && event->type() == QEvent::Resize) {
        _offset = _currentPage * pageWidth();
        layoutPages();
        return false;
    }
    // Dragging sideways anywhere over the cards pages, pulling down refreshes;
    // a drag that did either is not also a tap.
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* focused = qobject_cast<QWidget*>(watched);
        if (focused && focused->hasFocus() && handleKey(focused, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            _dragStartX = mouse->globalPosition().x();
            _dragStartY = mouse->globalPosition().y();
            _dragStartOffset = _offset;
            _pulled = false;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (_dragStartX >= 0 && (mouse->buttons() & Qt::LeftButton)) {
            const double dx = mouse->globalPosition().x() - _dragStartX;
            const double dy = mouse->globalPosition().y() - _dragStartY;
            const bool paging = std::abs(_offset - _dragStartOffset) > 0.5;
            if (_pulled)
                return true;
            if (!paging && dy > 10 && std::abs(dx) < pullDistance / 3 && _inputs.onRefresh)
                showPullSpinner(dy);
            if (!paging && dy > pullDistance && std::abs(dx) < pullDistance / 3) {
                _pulled = true;
                if (_inputs.onRefresh) {
                    _pullWaiting = true;
                    _pullSawRefreshing = false;
                    // However the refresh goes, the spinner does not stay for good.
                    QTimer::singleShot(15000, this, [this] {
                        if (_pullWaiting)
                            endPullSpinner();
                    });
                    _inputs.onRefresh();
                }
                return true;
            }
            if ((std::abs(dx) > 10 && std::abs(dx) > std::abs(dy)) || paging) {
                _pageAnimation->stop();
                setOffset(_dragStartOffset - dx);
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = std::abs(_offset - _dragStartOffset) > 0.5;
        const bool pulled = std::exchange(_pulled, false);
        _dragStartX = -1;
        if (!_pullWaiting)
            _pullSpinner->hide();
        if (pulled)
            return true;
        if (dragged) {
            animateTo(int(std::lround(_offset / pageWidth())));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
