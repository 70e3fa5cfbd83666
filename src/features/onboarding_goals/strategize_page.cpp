#include "features/onboarding_goals/strategize_page.h"

#include "features/onboarding_goals/embedded_setup_canvas.h"
#include "features/onboarding_goals/strategize_view_model.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The header's collapse and expand toggles: an 18-px glyph, 4 px around it
// (they carry no text; the label's line stays below the glyph's height).
constexpr TextActionButtonStyle headerToggleStyle { KitInsets::all(4), 4, fixedInk(AppTheme::secondary, 0.15),
    fixedInk(AppTheme::primary, 0.10), TextSpec { 12, 500, 0.2, 1.4 }, ink(&AppTheme::txtSecondary), 18 };

// How a goal's dot looks at one moment: its size, colours, ring and how much
// of the active dot's shadow it casts (0 to 1).
struct GoalDotLook {
    qreal diameter = 32;
    QColor fill = Qt::transparent;
    QColor border;
    QColor glyph;
    qreal borderWidth = 1.5;
    qreal shadow = 0;

    bool operator==(const GoalDotLook&) const = default;
};

GoalDotLook blendDotLooks(const GoalDotLook& from, const GoalDotLook& to, qreal t)
{
    const auto between = [t](qreal a, qreal b) { return a + (b - a) * t; };
    return { between(from.diameter, to.diameter), AppTheme::mix(from.fill, to.fill, t),
        AppTheme::mix(from.border, to.border, t), AppTheme::mix(from.glyph, to.glyph, t),
        between(from.borderWidth, to.borderWidth), between(from.shadow, to.shadow) };
}

// One goal's dot: filled or hollow by its state, a glyph inside. A Tab
// stop: Enter, Return or Space pick its goal as a click does. A change of
// goal or of the active goal blends its size and decoration from the look
// it had over 200 ms ("change" runs from 0, the old look, to 1).
class StrategizeGoalDot : public KitWidget {
    Q_OBJECT
    Q_PROPERTY(qreal change READ change WRITE setChange)

public:
    static constexpr int changeMs = 200;

    explicit StrategizeGoalDot(std::function<void()> onTap)
        : _onTap(std::move(onTap))
    {
        setClickable(true);
        KitTooltip::setDelay(this, strategize::dotTipMs);
        _animation = new QPropertyAnimation(this, "change", this);
        _animation->setObjectName(QStringLiteral("strategize-dot-change"));
        _animation->setDuration(changeMs);
        _animation->setStartValue(0.0);
        _animation->setEndValue(1.0);
        _animation->setEasingCurve(QEasingCurve::InOutCubic);
        connect(_animation, &QAbstractAnimation::finished, this, [this] { fitSize(); });
    }

    // Shows the goal; a dot already showing one blends to it when it looks
    // different.
    void setGoal(const StrategizeGoalEntry& goal, bool active)
    {
        const bool first = !_shown;
        const GoalDotLook before = shown();
        _goal = goal;
        _active = active;
        _shown = true;
        setObjectName(QStringLiteral("strategize-dot-") + goal.goalId);
        setAccessibleName(goal.goalName);
        setToolTip(goal.goalName + QLatin1Char('\n') + strategize::stateLabel(goal.sessionStatus));
        const GoalDotLook after = target();
        if (first || before == after) {
            if (_animation->state() != QAbstractAnimation::Running) {
                _from = after;
                _change = 1;
            }
        } else {
            _from = before;
            _change = 0;
            _animation->stop();
            _animation->start();
        }
        fitSize();
        update();
    }

    // The look the goal's state asks for, once any change has run.
    GoalDotLook target() const
    {
        // The warm subtle border is too faint to find the dot by; the medium
        // border keeps an open goal's ring visible in both themes.
        GoalDotLook look;
        look.diameter = _goal.isVigilance() ? 36 : 32;
        look.border = AppTheme::bdrMedium(this);
        look.glyph = AppTheme::txtSecondary(this);
        look.borderWidth = _active ? 2 : 1.5;
        look.shadow = _active ? 1 : 0;
        if (_goal.isRatified()) {
            look.fill = QColor(AppTheme::successGreen);
            look.border = look.fill;
            look.glyph = QColor(AppTheme::inkOnFill);
        } else if (_goal.isSkipped()) {
            look.border = AppTheme::withAlpha(QColor(AppTheme::accent), 0.45);
            look.glyph = QColor(AppTheme::accent);
        } else if (_active) {
            look.fill = QColor(AppTheme::accent);
            look.border = look.fill;
            look.glyph = QColor(AppTheme::inkOnFill);
        }
        return look;
    }
    // The look as painted now.
    GoalDotLook shown() const { return _change >= 1 ? target() : blendDotLooks(_from, target(), _change); }

    qreal change() const { return _change; }
    void setChange(qreal change)
    {
        _change = change;
        update();
        // The row paints the shadow under the dot.
        if (parentWidget())
            parentWidget()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const GoalDotLook look = shown();
        const qreal width = look.borderWidth;
        const QPointF c = QRectF(rect()).center();
        const qreal radius = pxf(look.diameter) / 2;
        p.setPen(QPen(look.border, width));
        p.setBrush(look.fill);
        p.drawEllipse(c, radius - width, radius - width);
        if (_goal.isVigilance()) {
            // A vigilance goal keeps its own glyph whatever its state.
            const qreal side = pxf(16);
            KitIcons::paint(
                p, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), KitIcon::alertCircle, look.glyph);
            return;
        }
        p.setPen(QPen(look.glyph, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal r = ZoomScope::px(this, 5);
        if (_goal.isRatified()) {
            p.drawPolyline(
                QPolygonF({ c + QPointF(-r, 0), c + QPointF(-r / 3, r * 0.7), c + QPointF(r, -r * 0.6) }));
        } else if (_goal.isSkipped()) {
            p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
        } else {
            p.setBrush(look.glyph);
            p.drawEllipse(c, r / 2.5, r / 2.5);
        }
    }
    void clicked() override
    {
        // The pick rebuilds the dots: it runs once this dot's event is over.
        if (auto tap = _onTap)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [tap] { tap(); }, Qt::QueuedConnection);
    }

private:
    // While a change runs the dot keeps the larger of its two sizes, so
    // the row does not move under it frame by frame.
    void fitSize()
    {
        const qreal diameter = _change >= 1 ? target().diameter : qMax(_from.diameter, target().diameter);
        const int side = px(diameter);
        if (size() != QSize(side, side))
            setFixedSize(side, side);
    }

    StrategizeGoalEntry _goal;
    bool _active = false;
    bool _shown = false;
    std::function<void()> _onTap;
    GoalDotLook _from;
    qreal _change = 1;
    QPropertyAnimation* _animation = nullptr;
};

ElegantTone strategizeTone(const QString& status)
{
    if (status == u"ratified")
        return ElegantTone::success;
    if (status == u"skipped")
        return ElegantTone::warning;
    if (status == u"in_progress")
        return ElegantTone::info;
    return ElegantTone::neutral;
}

void strategizeClear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

// The row of goal dots, one per goal in the page's order, 8 pixels apart;
// the active dot casts a soft shadow in its own colour. The page hands it
// its goals again on every change: the dot at each place stays and blends
// to its new look, so a dot picked from the keyboard keeps the focus.
class GoalDotsRow : public KitWidget {
public:
    GoalDotsRow()
    {
        setObjectName(QStringLiteral("strategize-dots"));
        _layout = new QHBoxLayout(this);
        Zoom::setMargins(this, _layout, 16, 8, 16, 8);
        Zoom::setSpacing(this, _layout, 8);
    }

    void setGoals(
        const QList<StrategizeGoalEntry>& goals, int activeIndex, std::function<void(int)> onDotTapped)
    {
        _onDotTapped = std::move(onDotTapped);
        const KitLayouts::FocusPlace focus(this);
        while (_dots.size() > goals.size())
            delete _dots.takeLast();
        for (int i = int(_dots.size()); i < goals.size(); ++i) {
            auto* dot = new StrategizeGoalDot([this, i] {
                if (_onDotTapped)
                    _onDotTapped(i);
            });
            _dots << dot;
            _layout->addWidget(dot, 0, Qt::AlignVCenter);
        }
        for (int i = 0; i < goals.size(); ++i) {
            _dots.at(i)->setGoal(goals.at(i), i == activeIndex);
            // Shown at once, so the row's size counts it before the event
            // loop would show it: the scroller is fitted to that size.
            _dots.at(i)->show();
        }
        focus.restore();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (auto* dot : std::as_const(_dots)) {
            const GoalDotLook look = dot->shown();
            if (look.shadow <= 0)
                continue;
            QColor shade = look.fill.alpha() ? look.fill : look.border;
            shade.setAlphaF(0.28 * look.shadow);
            // The shadow: the dot's circle 2 pixels lower, blurred over 8.
            const qreal side = pxf(look.diameter);
            const QRectF circle(
                QRectF(dot->geometry()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
            BoxDecoration shadow;
            shadow.fill = Qt::transparent;
            shadow.setRadius(side / 2.0);
            shadow.shadows = { BoxShadow { shade, QPointF(0, pxf(2)), pxf(8), 0 } };
            paintDecoration(p, circle, shadow);
        }
    }

private:
    QHBoxLayout* _layout;
    QList<StrategizeGoalDot*> _dots;
    std::function<void(int)> _onDotTapped;
};

// The active goal's line: a vigilance glyph for a vigilance goal, the
// goal's name, the chip of its state and, while the goal is open, "Skip for
// now".
class ActiveGoalLabel : public QWidget {
public:
    ActiveGoalLabel()
    {
        setObjectName(QStringLiteral("strategize-active-goal"));
        _layout = new QHBoxLayout(this);
        Zoom::setMargins(this, _layout, 16, 4, 16, 4);
        _layout->setSpacing(0);
    }

    void setEntry(const StrategizeGoalEntry& goal, const std::function<void()>& onSkip)
    {
        strategizeClear(_layout);
        if (goal.isVigilance()) {
            _layout->addWidget(
                new KitIconView(KitIcon::alertCircle, 14, fixedInk(AppTheme::accent)), 0, Qt::AlignVCenter);
            Zoom::addSpacing(this, _layout, 4);
        }
        auto* name = new KitLabel(goal.goalName, KitText::subtitle.withWeight(600));
        name->setMaxLines(1);
        _layout->addWidget(name, 1, Qt::AlignVCenter);
        Zoom::addSpacing(this, _layout, 8);
        _layout->addWidget(new ElegantToneChip(strategize::stateLabel(goal.sessionStatus),
                               strategizeTone(goal.sessionStatus)),
            0, Qt::AlignVCenter);
        if (!goal.isResolved()) {
            Zoom::addSpacing(this, _layout, 4);
            auto* skip = new TextActionButton(QStringLiteral("Skip for now"));
            connect(skip, &TextActionButton::activated, this, [onSkip] {
                if (onSkip)
                    onSkip();
            });
            _layout->addWidget(skip, 0, Qt::AlignVCenter);
        }
    }

private:
    QHBoxLayout* _layout;
};

OnboardingStrategizePage::OnboardingStrategizePage(
    GoalsBeatServices services, const QString&, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingStrategizePage"));
    _services.presenter = _services.presenter.orKitOver(this);
    _vm = new StrategizeViewModel(_services, _services.navigationFor(this), this);

    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _content = new QWidget;
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    // The expanded header.
    _expanded = new QWidget;
    auto* expanded = new QVBoxLayout(_expanded);
    expanded->setContentsMargins(0, 0, 0, ZoomScope::px(this, 8));
    expanded->setSpacing(ZoomScope::px(this, 8));
    auto* greetingRow = new QHBoxLayout;
    greetingRow->setContentsMargins(
        ZoomScope::px(this, 16), ZoomScope::px(this, 12), ZoomScope::px(this, 16), 0);
    auto* greeting = new KitLabel(QStringLiteral("Let's plan how to reach your goals"), KitText::heading);
    greeting->setAlignment(Qt::AlignCenter);
    greetingRow->addWidget(greeting, 1);
    auto* collapse = new TextActionButton(QString(), nullptr, headerToggleStyle);
    collapse->setIcon(KitIcon::chevronDown);
    collapse->setAccessibleName(QStringLiteral("Collapse"));
    connect(collapse, &TextActionButton::activated, _vm, &StrategizeViewModel::toggleHeader);
    greetingRow->addWidget(collapse);
    expanded->addLayout(greetingRow);
    auto* chipRow = new QHBoxLayout;
    _chipRow = chipRow;
    chipRow->setSpacing(ZoomScope::px(this, 12));
    chipRow->addStretch(1);
    _chip = new ElegantToneChip({}, ElegantTone::neutral);
    chipRow->addWidget(_chip, 0, Qt::AlignVCenter);
    _dots = new GoalDotsRow;
    // Many goals scroll sideways rather than widen the page.
    _dotsScroll = new QScrollArea;
    _dotsScroll->setObjectName(QStringLiteral("strategize-dots-scroll"));
    _dotsScroll->setFrameShape(QFrame::NoFrame);
    _dotsScroll->setFocusPolicy(Qt::NoFocus);
    _dotsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _dotsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _dotsScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _dotsScroll->viewport()->setAutoFillBackground(false);
    _dotsScroll->setWidget(_dots);
    _dots->setAutoFillBackground(false); // the scroller turns it on: the header shows through
    _dotsScroll->setWidgetResizable(false);
    _dotsScroll->installEventFilter(this);
    chipRow->addWidget(_dotsScroll, 1);
    chipRow->addStretch(1);
    expanded->addLayout(chipRow);
    _activeLabel = new ActiveGoalLabel;
    expanded->addWidget(_activeLabel);
    content->addWidget(_expanded);

    // The collapsed header.
    _collapsed = new QWidget;
    auto* collapsedRow = new QHBoxLayout(_collapsed);
    collapsedRow->setContentsMargins(
        ZoomScope::px(this, 16), ZoomScope::px(this, 8), ZoomScope::px(this, 16), ZoomScope::px(this, 8));
    _collapsedLine = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    _collapsedLine->setMaxLines(1);
    collapsedRow->addWidget(_collapsedLine, 1);
    auto* expand = new TextActionButton(QString(), nullptr, headerToggleStyle);
    expand->setIcon(KitIcon::chevronRight);
    expand->setAccessibleName(QStringLiteral("Expand"));
    connect(expand, &TextActionButton::activated, _vm, &StrategizeViewModel::toggleHeader);
    collapsedRow->addWidget(expand);
    content->addWidget(_collapsed);

    _area = new QWidget;
    // The canvas follows the room it has when the window changes size.
    _area->installEventFilter(this);
    _areaLayout = new QVBoxLayout(_area);
    _areaLayout->setContentsMargins(0, 0, 0, 0);
    content->addWidget(_area, 1);

    // The footer.
    auto* footer = new QWidget;
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(
        ZoomScope::px(this, 16), ZoomScope::px(this, 8), ZoomScope::px(this, 16), ZoomScope::px(this, 16));
    footerLayout->setSpacing(ZoomScope::px(this, 8));
    _commitError = new KitLabel({}, KitText::small, fixedInk(AppTheme::criticalRed));
    footerLayout->addWidget(_commitError);
    _hint = new KitLabel(QStringLiteral("Finish planning or skip each goal to continue."),
        KitText::captionLight, ink(&AppTheme::txtSecondary));
    _hint->setAlignment(Qt::AlignCenter);
    footerLayout->addWidget(_hint);
    _continue = new PrimaryButton(QStringLiteral("Continue"));
    _continue->setFillWidth(true);
    connect(_continue, &PrimaryButton::activated, _vm, &StrategizeViewModel::onCommit);
    footerLayout->addWidget(_continue);
    content->addWidget(footer);
    _faces = new LoadFaces(_content);
    _faces->setLoadingFace(new OnboardingSkeleton);
    _faces->setRetryLabel(QStringLiteral("Retry"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &StrategizeViewModel::retry);
    column->addWidget(_faces, 1);

    OnboardingChromeShell::Options frame;
    frame.showProgress = true;
    frame.showBack = true;
    frame.showSkipAction = true;
    // Back steps to the beat before (the walker would only open the current
    // beat again, this one or a later plan page).
    frame.beatId = QStringLiteral("strategize");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new OnboardingChromeShell(root, frame, this));

    connect(_vm, &ViewModel::changed, this, &OnboardingStrategizePage::render);
    layout_breakpoint::followLayoutWidth(this, [this] {
        fitChipRow();
        fitDotsScroll();
    });
    render();
    _vm->start();
}

OnboardingStrategizePage::~OnboardingStrategizePage() = default;

void OnboardingStrategizePage::render()
{
    const StrategizeState& s = _vm->state();
    _faces->show(s.load, false);
    if (!s.load.isLoaded())
        return;
    renderHeader();
    renderBody();
    _commitError->setText(s.commitError.value_or(QString()));
    _commitError->setVisible(s.commitError.has_value());
    _hint->setVisible(!s.goals.isEmpty() && !_vm->allResolved());
    _continue->setBusy(s.committing);
    _continue->setEnabled(_vm->canCommit());
    // The dots and the body are made again on each change: Tab goes down
    // the page as it shows, header, body, Continue.
    KitLayouts::orderTabsByBlock({ _expanded, _collapsed, _area, _continue });
}

QWidget* OnboardingStrategizePage::shownHeader() const
{
    return _vm->state().headerCollapsed ? _collapsed : _expanded;
}

// The incoming header fades in where it stands while a picture of the
// outgoing one, laid over it, fades out; a toggle mid-fade starts afresh.
void OnboardingStrategizePage::crossFadeHeader(QWidget* outgoing, QWidget* incoming)
{
    delete _headerGhost;
    const QRect where = outgoing->geometry();
    const QPixmap picture = outgoing->grab();
    outgoing->hide();
    incoming->show();

    auto* ghost = new QLabel(_content);
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(picture);
    ghost->setGeometry(where);
    auto* ghostOpacity = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(ghostOpacity);
    ghost->show();
    ghost->raise();
    _headerGhost = ghost;
    auto* fadeOut = new QPropertyAnimation(ghostOpacity, "opacity", ghost);
    fadeOut->setDuration(headerFadeMs);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    connect(fadeOut, &QPropertyAnimation::finished, ghost, &QObject::deleteLater);
    fadeOut->start();

    auto* incomingOpacity = new QGraphicsOpacityEffect(incoming);
    incoming->setGraphicsEffect(incomingOpacity); // replaces a running fade's
    auto* fadeIn = new QPropertyAnimation(incomingOpacity, "opacity", incomingOpacity);
    fadeIn->setDuration(headerFadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    QPointer<QWidget> faded(incoming);
    connect(fadeIn, &QPropertyAnimation::finished, incoming, [faded, incomingOpacity] {
        if (faded && faded->graphicsEffect() == incomingOpacity)
            faded->setGraphicsEffect(nullptr);
    });
    fadeIn->start();
}

void OnboardingStrategizePage::renderHeader()
{
    const StrategizeState& s = _vm->state();
    if (_headerShownCollapsed && *_headerShownCollapsed != s.headerCollapsed && isVisible()) {
        crossFadeHeader(s.headerCollapsed ? _expanded : _collapsed, shownHeader());
    } else if (!_headerShownCollapsed || *_headerShownCollapsed != s.headerCollapsed) {
        _expanded->setVisible(!s.headerCollapsed);
        _collapsed->setVisible(s.headerCollapsed);
    }
    _headerShownCollapsed = s.headerCollapsed;
    _collapsedLine->setText(_vm->collapsedLine());
    const bool hasGoals = !s.goals.isEmpty();
    _chip->setVisible(hasGoals);
    _dotsScroll->setVisible(hasGoals);
    _chip->setText(_vm->chipText());
    _chip->setTone(_vm->allResolved() ? ElegantTone::success : ElegantTone::neutral);
    QPointer<StrategizeViewModel> vm(_vm);
    QList<StrategizeGoalEntry> shown;
    for (int i = 0; i < s.goals.size(); ++i)
        shown << _vm->shownEntry(i);
    _dots->setGoals(shown, s.activeIndex, [vm](int i) {
        if (vm)
            vm->onDotTapped(i);
    });
    fitChipRow();
    fitDotsScroll();
    _activeLabel->setVisible(_vm->activeValid());
    if (!_vm->activeValid())
        return;
    _activeLabel->setEntry(_vm->shownEntry(s.activeIndex), [vm] {
        if (vm)
            vm->skipActive();
    });
}

void OnboardingStrategizePage::fitDotsScroll()
{
    _dots->adjustSize();
    const QSize dots = _dots->sizeHint();
    const bool scrolls = _dotsScroll->width() < dots.width();
    _dotsScroll->setMaximumWidth(dots.width());
    // Stacked, the scroller is centred at its own width: as wide as the dots
    // or the page, whichever is less.
    const bool stacked = _chipRow->direction() == QBoxLayout::TopToBottom;
    _dotsScroll->setMinimumWidth(stacked ? qMin(dots.width(), width()) : 0);
    _dotsScroll->setFixedHeight(
        dots.height() + (scrolls ? _dotsScroll->horizontalScrollBar()->sizeHint().height() : 0));
}

void OnboardingStrategizePage::fitChipRow()
{
    const bool wide = layout_breakpoint::isExpanded(this);
    const QBoxLayout::Direction direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_chipRow->direction() == direction)
        return;
    _chipRow->setDirection(direction);
    _chipRow->setSpacing(ZoomScope::px(this, wide ? 12 : 8));
    _chipRow->setAlignment(_chip, wide ? Qt::AlignVCenter : Qt::AlignHCenter);
    _chipRow->setAlignment(_dotsScroll, wide ? Qt::Alignment() : Qt::AlignHCenter);
}

int OnboardingStrategizePage::canvasRoom() const
{
    return qMax(200, _area->height() > 0 ? _area->height() / ZoomScope::px(this, 1) - 8 : 600);
}

bool OnboardingStrategizePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _area && event->type() == QEvent::Resize && _canvas)
        _canvas->setAvailableHeight(canvasRoom());
    if (watched == _dotsScroll && event->type() == QEvent::Resize)
        fitDotsScroll();
    return QWidget::eventFilter(watched, event);
}

void OnboardingStrategizePage::setBody(const QString& kind, QWidget* widget)
{
    if (_canvas && kind == u"canvas" && widget == _canvas)
        return;
    strategizeClear(_areaLayout);
    _body = widget;
    _bodyKind = kind;
    if (widget)
        _areaLayout->addWidget(widget);
}

QWidget* OnboardingStrategizePage::messageBody(
    const QString& text, const QString& action, std::function<void()> onAction, std::optional<QRgb> colour)
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    const int pad = ZoomScope::px(this, 24);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(ZoomScope::px(this, 12));
    layout->addStretch(1);
    auto* label = new KitLabel(text, KitText::body, colour ? fixedInk(*colour) : ink(&AppTheme::txtPrimary));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    if (!action.isEmpty()) {
        auto* button = new TextActionButton(action);
        connect(button, &TextActionButton::activated, body, [onAction] { onAction(); });
        layout->addWidget(button, 0, Qt::AlignCenter);
    }
    layout->addStretch(1);
    return body;
}

void OnboardingStrategizePage::renderBody()
{
    const StrategizeState& s = _vm->state();
    if (s.goals.isEmpty()) {
        if (_bodyKind == u"empty")
            return;
        auto* host = new QWidget;
        auto* layout = new QVBoxLayout(host);
        const int pad = ZoomScope::px(this, 16);
        layout->setContentsMargins(pad, pad, pad, pad);
        auto* card = new ElegantCard(CardStyles::standard);
        card->bodyLayout()->addWidget(new KitLabel(
            QStringLiteral("No goals to plan yet. Head back and add some goals first."), KitText::body));
        layout->addWidget(card);
        layout->addStretch(1);
        setBody(QStringLiteral("empty"), host);
        return;
    }
    if (!_vm->activeValid()) {
        setBody(QString(), nullptr);
        return;
    }
    const int index = s.activeIndex;
    GoalSessionController* controller = _vm->existingController(index);
    const StrategizeGoalEntry& goal = s.goals[index];
    QPointer<StrategizeViewModel> vm(_vm);
    const auto retry = [vm, index] {
        if (vm)
            vm->retrySession(index);
    };
    const GoalSessionState state = controller ? controller->state() : GoalSessionState::idle;
    QString kind;
    switch (state) {
    case GoalSessionState::idle:
    case GoalSessionState::loading:
    case GoalSessionState::fallbackLoading:
        kind = QStringLiteral("loading");
        break;
    case GoalSessionState::active:
        kind = controller->conversationId() && !controller->conversationId()->isEmpty()
            ? QStringLiteral("canvas")
            : QStringLiteral("error");
        break;
    case GoalSessionState::ratified:
        kind = QStringLiteral("ratified");
        break;
    case GoalSessionState::skipped:
        kind = QStringLiteral("skipped");
        break;
    case GoalSessionState::fallbackAvailable:
        kind = QStringLiteral("fallbackAvailable");
        break;
    case GoalSessionState::fallbackDone:
        kind = QStringLiteral("fallbackDone");
        break;
    case GoalSessionState::error:
        kind = QStringLiteral("error");
        break;
    }
    // The same body for the same goal, state and conversation stays as it is
    // (the setup chat keeps its engine).
    const QString key = goal.goalId + QLatin1Char('|') + kind + QLatin1Char('|')
        + (controller && controller->conversationId() ? *controller->conversationId() : QString())
        + QLatin1Char('|') + (controller ? controller->errorText().value_or(QString()) : QString());
    if (key == _bodyKey && _body)
        return;
    _bodyKey = key;

    if (kind == u"canvas") {
        EmbeddedSetupSessionCanvas::Inputs inputs;
        inputs.conversationId = *controller->conversationId();
        inputs.seedMessage = strategize::seedMessage(goal.goalName);
        inputs.availableHeight = canvasRoom();
        const QString goalId = goal.goalId;
        inputs.onRatified = [vm, goalId] {
            if (vm)
                vm->onGoalRatified(goalId);
        };
        QPointer<GoalSessionController> session(controller);
        inputs.onSessionNotFound = [session] {
            if (session)
                session->healSession();
        };
        inputs.onRetry = retry;
        auto* host = new QWidget;
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(
            ZoomScope::px(this, 16), 0, ZoomScope::px(this, 16), ZoomScope::px(this, 8));
        _canvas = new EmbeddedSetupSessionCanvas(inputs, _services);
        // As tall as the room allows, from the top: what its height cap
        // leaves over stays below it.
        layout->addWidget(_canvas, 1);
        layout->addStretch(0);
        setBody(kind, host);
        return;
    }
    if (kind == u"loading") {
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        const int pad = ZoomScope::px(this, 16);
        layout->setContentsMargins(pad, pad, pad, pad);
        layout->setSpacing(ZoomScope::px(this, 8));
        auto* first = new ShimmerLoader(14);
        first->setBlockWidth(220);
        first->setBorderRadius(8);
        layout->addWidget(first);
        auto* second = new ShimmerLoader(180);
        second->setBorderRadius(8);
        layout->addWidget(second);
        layout->addStretch(1);
        setBody(kind, body);
        return;
    }
    if (kind == u"ratified") {
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        const int pad = ZoomScope::px(this, 24);
        layout->setContentsMargins(pad, pad, pad, pad);
        layout->setSpacing(ZoomScope::px(this, 4));
        layout->addStretch(1);
        layout->addWidget(
            new KitIconView(KitIcon::checkCircle, 40, fixedInk(AppTheme::successGreen)), 0, Qt::AlignCenter);
        auto* locked
            = new KitLabel(QStringLiteral("Locked in"), KitText::heading, fixedInk(AppTheme::successGreen));
        locked->setAlignment(Qt::AlignCenter);
        layout->addWidget(locked);
        auto* name = new KitLabel(goal.goalName, KitText::body);
        name->setAlignment(Qt::AlignCenter);
        layout->addWidget(name);
        layout->addStretch(1);
        setBody(kind, body);
        return;
    }
    if (kind == u"skipped") {
        setBody(kind,
            messageBody(QStringLiteral("Skipped. Tap the dot above to plan this goal."),
                QStringLiteral("Plan this goal"), retry));
        return;
    }
    if (kind == u"fallbackAvailable") {
        QPointer<GoalSessionController> session(controller);
        setBody(kind,
            messageBody(
                QStringLiteral("The AI planning session isn't available right now. Try again in a moment or "
                               "use a quick draft."),
                QStringLiteral("Use a quick draft instead"), [session] {
                    if (session)
                        session->requestFallback();
                }));
        return;
    }
    if (kind == u"fallbackDone") {
        const QString goalId = goal.goalId;
        QWidget* body = messageBody(
            QStringLiteral("A starting draft has been created. Skip this goal for now and come back to "
                           "refine it later."),
            QStringLiteral("Skip this goal for now"), [vm, goalId] {
                if (vm)
                    vm->skipGoal(goalId);
            });
        // The draft's mark beside its sentence, in the draft blue.
        if (auto* column = qobject_cast<QVBoxLayout*>(body->layout())) {
            const int at = column->indexOf(body->findChild<KitLabel*>());
            if (QLayoutItem* item = at >= 0 ? column->takeAt(at) : nullptr) {
                auto* line = new QHBoxLayout;
                line->setSpacing(ZoomScope::px(this, 8));
                line->addStretch(1);
                line->addWidget(new KitIconView(KitIcon::checkCircle, 16, fixedInk(AppTheme::infoBlue)), 0,
                    Qt::AlignVCenter);
                line->addWidget(item->widget(), 0, Qt::AlignVCenter);
                line->addStretch(1);
                delete item;
                column->insertLayout(at, line);
            }
        }
        setBody(kind, body);
        return;
    }
    const QString text = controller && controller->errorText()
        ? *controller->errorText()
        : QStringLiteral("Something went wrong. Please try again.");
    setBody(
        QStringLiteral("error"), messageBody(text, QStringLiteral("Retry"), retry, AppTheme::criticalRed));
    if (auto* button = _body ? _body->findChild<TextActionButton*>() : nullptr)
        button->setIcon(KitIcon::refresh);
}

#include "strategize_page.moc"
