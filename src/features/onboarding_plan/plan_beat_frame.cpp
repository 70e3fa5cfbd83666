#include "features/onboarding_plan/plan_beat_frame.h"

#include "navigation/route_declarations.h"
#include "navigation/router.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/onboarding/onboarding_timers.h"
#include "ui/onboarding/plan_wording.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono_literals;

namespace plan_beat {

QString lockedInLine(
    bool alreadyCommitted, const std::optional<QString>& committedAt, const LockedInWords& words)
{
    if (alreadyCommitted)
        return words.already;
    if (committedAt) {
        if (const std::optional<QString> day = plan_wording::dayMonth(*committedAt))
            return QStringLiteral("Locked in on ") + *day + words.suffix;
    }
    return words.fallback;
}

void returnToWalkerSoon(QWidget* page, const OnboardingPlanServices& services)
{
    QPointer<QWidget> guard(page);
    const OnboardingPlanServices copy = services;
    services.clock().start(600ms, page, [guard, copy] {
        if (!guard || !copy.pathOf(guard).startsWith(QLatin1String("/onboarding/")))
            return;
        copy.navigationFor(guard).navigate(walkerRoute);
    });
}

std::function<void()> returnToWalkerLater(QWidget* page, const OnboardingPlanServices& services)
{
    QPointer<QWidget> self(page);
    const OnboardingPlanServices* own = &services;
    return [self, own] {
        if (self)
            returnToWalkerSoon(self, *own);
    };
}

PlanBeatFrame* fillPage(
    QWidget* page, PlanBeatTexts texts, const OnboardingPlanServices& services, const QString& routePath)
{
    auto* frame = new PlanBeatFrame(std::move(texts), services, routePath);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    return frame;
}

QVBoxLayout* pageHeader(const QWidget* page, const QString& title, const QString& lead)
{
    auto* header = new QVBoxLayout;
    header->setSpacing(ZoomScope::px(page, 6));
    header->addWidget(new KitLabel(title, KitText::figure));
    header->addWidget(new KitLabel(lead, KitText::small, ink(&AppTheme::txtSecondary)));
    return header;
}

void paintRowTint(QWidget* row, int position, qreal tint, qreal radius)
{
    const QColor ticked = AppTheme::withAlpha(AppTheme::accentAdapted(row, QColor(AppTheme::primary)), 0.05);
    const QColor unticked = position % 2 == 1 ? AppTheme::withAlpha(AppTheme::bgSecondary(row), 0.04)
                                              : AppTheme::withAlpha(ticked, 0);
    const QColor fill = AppTheme::mix(unticked, ticked, tint);
    if (fill.alpha() == 0)
        return;
    QPainter painter(row);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(row->rect(), ZoomScope::px(row, radius), ZoomScope::px(row, radius));
}

TextFieldStyle addFieldStyle()
{
    TextFieldStyle style = TextFieldStyles::standard;
    style.idleBorder = 0;
    style.prefixGap = 8;
    return style;
}
} // namespace plan_beat

namespace {

// The band's stops sit 0.3 of the width either side of the eased value, each
// held within the block.
class PlanShimmerBlock : public KitWidget {
public:
    PlanShimmerBlock(const PlanSkeletonBlock& block, const PlanSkeletonLook& look)
        : _block(block)
        , _look(look)
        , _sweep(new KitAnimation(this))
    {
        setObjectName(QStringLiteral("skeleton-block"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(_block.width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return { px(_block.width.value_or(0)), px(_block.height) }; }
    QSize minimumSizeHint() const override { return _block.width ? sizeHint() : QSize(0, px(_block.height)); }

protected:
    void showEvent(QShowEvent* event) override
    {
        _sweep->startLoop(_look.periodMs, _look.easing);
        KitWidget::showEvent(event);
    }
    void hideEvent(QHideEvent* event) override
    {
        _sweep->stop();
        KitWidget::hideEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        const QColor base
            = _look.themed ? AppTheme::bgSecondary(this) : QColor::fromRgba(AppTheme::planSkeletonFill);
        const QColor light
            = _look.themed ? AppTheme::withAlpha(base, 0.4) : QColor::fromRgba(AppTheme::planSkeletonBand);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const qreal v = _sweep->value();
        QLinearGradient band(box.topLeft(), box.topRight());
        band.setColorAt(std::clamp(v - 0.3, 0.0, 1.0), base);
        band.setColorAt(std::clamp(v + 0.3, 0.0, 1.0), base);
        band.setColorAt(std::clamp(v, 0.0, 1.0), light);
        painter.fillPath(KitPaint::roundedRect(box, pxf(_block.radius)), band);
    }

private:
    PlanSkeletonBlock _block;
    PlanSkeletonLook _look;
    KitAnimation* _sweep;
};

} // namespace

namespace plan_beat {

QWidget* shimmerBlock(const PlanSkeletonBlock& block, const PlanSkeletonLook& look)
{
    return new PlanShimmerBlock(block, look);
}

QWidget* skeletonStack(const QList<PlanSkeletonBlock>& blocks, const PlanSkeletonLook& look, int gap)
{
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(stack, gap));
    for (const PlanSkeletonBlock& block : blocks)
        layout->addWidget(shimmerBlock(block, look), 0, block.width ? Qt::AlignLeft : Qt::Alignment());
    return stack;
}

QWidget* skeletonCard(const QList<PlanSkeletonBlock>& blocks, const PlanSkeletonLook& look)
{
    auto* card = new ElegantCard(CardStyles::form);
    card->bodyLayout()->setSpacing(ZoomScope::px(card, 10));
    for (const PlanSkeletonBlock& block : blocks)
        card->bodyLayout()->addWidget(
            shimmerBlock(block, look), 0, block.width ? Qt::AlignLeft : Qt::Alignment());
    return card;
}

} // namespace plan_beat

PlanBeatFrame::PlanBeatFrame(
    PlanBeatTexts texts, const OnboardingPlanServices& services, const QString& routePath, QWidget* parent)
    : QWidget(parent)
    , _texts(std::move(texts))
    , _underOnboarding(routePath.startsWith(QLatin1String("/onboarding/")))
{
    setObjectName(QStringLiteral("PlanBeatFrame"));
    // What shows once the plan is read: the page's body, the done card and
    // the commit area; the faces stand in its place before.
    auto* loaded = new QWidget;
    auto* column = new QVBoxLayout(loaded);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 16));

    // The skeleton: header blocks, the working line, the cards.
    _skeleton = new QWidget;
    auto* skeleton = new QVBoxLayout(_skeleton);
    skeleton->setContentsMargins(0, 0, 0, 0);
    skeleton->setSpacing(ZoomScope::px(this, 12));
    QList<PlanSkeletonBlock> head = _texts.skeletonHead;
    if (head.isEmpty())
        head = { { 28, qreal(_texts.skeletonTitleWidth) }, { 16, std::nullopt },
            { 16, qreal(_texts.skeletonLineWidth) } };
    for (const PlanSkeletonBlock& block : std::as_const(head))
        skeleton->addWidget(plan_beat::shimmerBlock(block, _texts.skeletonLook), 0,
            block.width ? Qt::AlignLeft : Qt::Alignment());
    _generating = new KitLabel(_texts.generatingLine, KitText::small, _texts.generatingInk);
    skeleton->addWidget(_generating);
    QList<QList<PlanSkeletonBlock>> cards = _texts.skeletonCardShapes;
    if (cards.isEmpty()) {
        for (const int blocks : std::as_const(_texts.skeletonCards))
            cards << QList<PlanSkeletonBlock>(blocks, PlanSkeletonBlock {});
    }
    if (_texts.skeletonCardWidgets) {
        for (QWidget* card : _texts.skeletonCardWidgets(_texts.skeletonLook))
            skeleton->addWidget(card);
    } else {
        for (const QList<PlanSkeletonBlock>& blocks : std::as_const(cards))
            skeleton->addWidget(plan_beat::skeletonCard(blocks, _texts.skeletonLook));
    }
    skeleton->addStretch(1);

    _bodyWidget = new QWidget;
    _bodyLayout = new QVBoxLayout(_bodyWidget);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(ZoomScope::px(this, 16));
    column->addWidget(_bodyWidget);

    // The done card.
    auto* done = new ElegantCard(CardStyles::form);
    done->setAccentColour(QColor(AppTheme::successGreen));
    auto* doneRow = new QWidget;
    auto* doneLayout = new QHBoxLayout(doneRow);
    doneLayout->setContentsMargins(0, 0, 0, 0);
    doneLayout->setSpacing(ZoomScope::px(this, 10));
    doneLayout->addWidget(
        new KitIconView(KitIcon::checkCircle, 20, fixedInk(AppTheme::successGreen)), 0, Qt::AlignTop);
    _doneLabel = new KitLabel({}, KitText::small, ink(&AppTheme::txtPrimary));
    doneLayout->addWidget(_doneLabel, 1);
    done->setChild(doneRow);
    // Takes the focus from a commit made from the keyboard (no Tab stop).
    done->setFocusPolicy(Qt::ClickFocus);
    _done = done;
    column->addWidget(_done);

    // The commit area.
    _commitArea = new QWidget;
    auto* commit = new QVBoxLayout(_commitArea);
    commit->setContentsMargins(0, 0, 0, 0);
    commit->setSpacing(ZoomScope::px(this, 12));
    _errorSlot = new QWidget;
    auto* errorSlot = new QVBoxLayout(_errorSlot);
    errorSlot->setContentsMargins(0, 0, 0, 0);
    commit->addWidget(_errorSlot);
    _commit = new PrimaryButton;
    auto* spinnerHost = new QHBoxLayout(_commit);
    spinnerHost->setContentsMargins(0, 0, 0, 0);
    CircularLoaderStyle spinnerStyle = CircularLoaderStyles::standard;
    spinnerStyle.size = 18;
    spinnerStyle.colour = AppTheme::inkOnFill;
    _spinner = new CircularLoader(nullptr, spinnerStyle);
    spinnerHost->addWidget(_spinner, 0, Qt::AlignCenter);
    _spinner->hide();
    connect(_commit, &PrimaryButton::activated, this, [this] {
        if (!_busy && _enabled)
            Q_EMIT commitRequested();
    });
    auto* commitRow = new QHBoxLayout;
    commitRow->setContentsMargins(0, 0, 0, 0);
    commitRow->setSpacing(ZoomScope::px(this, 16));
    _note = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary));
    _note->hide();
    commitRow->addWidget(_note, 1, Qt::AlignVCenter);
    commitRow->addWidget(_commit, 0, Qt::AlignRight | Qt::AlignVCenter);
    commit->addLayout(commitRow);
    column->addWidget(_commitArea);
    column->addStretch(1);

    _faces = new LoadFaces(loaded);
    _faces->setLoadingFace(_skeleton);
    _faces->setFailedTitle(_texts.loadErrorTitle);
    // The no-goals face has no action: the goals are set on an earlier beat.
    _faces->setEmptyContent({ _texts.noGoalsTitle, _texts.noGoalsBody });
    connect(_faces, &LoadFaces::retryRequested, this, &PlanBeatFrame::retryRequested);
    auto* content = new QWidget;
    auto* outerColumn = new QVBoxLayout(content);
    outerColumn->setContentsMargins(0, 0, 0, 0);
    outerColumn->addWidget(_faces);
    outerColumn->addStretch(1);

    OnboardingProgressStrip::Options strip;
    strip.api = services.walkerApi();
    strip.userName = services.currentUserName();
    strip.beatId = _texts.beatId;
    OnboardingChromeShell::Options frame;
    frame.progressStrip = new OnboardingProgressStrip(strip);
    frame.showBack = _underOnboarding;
    frame.showSkipAction = _texts.showSkip;
    // Back steps to the plan page before this one (the walker's previous
    // revisitable beat), never to the walker, which would only open the
    // current beat again.
    frame.beatId = _texts.beatId;
    if (!_underOnboarding) {
        // A preview inside the shell: titled by its route, and Back leads
        // to the page it was opened from.
        frame.title = declaredRouteTitle(routePath);
        frame.showBack = true;
        frame.onBack = [this] {
            if (Router* router = routerFor(this))
                router->back();
        };
    }
    // 24 pixels at the sides, 32 above and below.
    auto* scroll = new CenteredScrollView(content, 1008, KitInsets::symmetric(24, 32));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new OnboardingChromeShell(scroll, frame, this));

    setView(View::skeleton);
    setDone(std::nullopt);
    setCommitShown(false);
}

void PlanBeatFrame::setView(View view, bool generating)
{
    // A face that goes with the focus in it (the load failure's retry once
    // the plan reads) would hand it on to the top bar: the frame holds it
    // and passes it to the new face.
    if (view != _view && focusInColumn()) {
        _entering = true;
        setFocus(Qt::OtherFocusReason);
    }
    _view = view;
    _generating->setVisible(view == View::skeleton && generating && !_texts.generatingLine.isEmpty());
    // Only the face shown counts for the scroll height (the stack otherwise
    // takes the tallest, the skeleton or a long body).
    _skeleton->setSizePolicy(
        QSizePolicy::Preferred, view == View::skeleton ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    _faces->content()->setSizePolicy(
        QSizePolicy::Preferred, view == View::body ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    switch (view) {
    case View::skeleton:
        _faces->setLoading();
        break;
    case View::noGoals:
        _faces->setPhase(LoadFaces::Phase::empty);
        break;
    case View::loadError:
        _faces->setFailed(plan_beat::loadErrorBody);
        break;
    case View::body:
        _faces->showContent();
        break;
    }
    if (view != View::skeleton)
        enterColumnSoon();
    if (view != View::body) {
        _done->hide();
        _commitArea->hide();
    }
}

bool PlanBeatFrame::showLoad(const LoadState& load, const PlanLoadShow& show)
{
    if (!load.isSettled() || show.generating) {
        setView(View::skeleton, show.generating || (show.lineWhileLoading && !load.isSettled()));
        return false;
    }
    if (show.noGoals) {
        setView(View::noGoals);
        return false;
    }
    if (load.hasFailed() && !show.bodyOverFailure) {
        setView(View::loadError);
        return false;
    }
    setView(View::body);
    return true;
}

PrimaryButton* PlanBeatFrame::retryButton() const
{
    return _view == View::loadError ? _faces->currentFace()->findChild<PrimaryButton*>() : nullptr;
}

bool PlanBeatFrame::showsGeneratingLine() const
{
    return !_generating->isHidden() && !_skeleton->isHidden();
}

void PlanBeatFrame::setDone(const std::optional<QString>& line)
{
    _doneLabel->setText(line.value_or(QString()));
    _done->setVisible(line.has_value() && _view == View::body);
    keepFocusOnDone();
}

QString PlanBeatFrame::doneLine() const
{
    return _done->isHidden() ? QString() : _doneLabel->text();
}

bool PlanBeatFrame::showsDone() const
{
    return !_done->isHidden();
}

void PlanBeatFrame::setCommitShown(bool shown)
{
    const bool focusInCommit
        = (hasFocus() && !_entering) || _commitArea->isAncestorOf(QApplication::focusWidget());
    if (!shown && focusInCommit && !_done->isHidden()) {
        _done->setFocus(Qt::OtherFocusReason);
    } else if (!shown && _commitArea->isAncestorOf(QApplication::focusWidget())) {
        _entering = true;
        setFocus(Qt::OtherFocusReason);
        enterColumnSoon();
    }
    _commitArea->setVisible(shown && _view == View::body);
    keepFocusOnDone();
}

void PlanBeatFrame::keepFocusOnDone()
{
    if (_done->isHidden() || !_commitArea->isHidden() || !hasFocus() || _entering)
        return;
    _done->setFocus(Qt::OtherFocusReason);
}

void PlanBeatFrame::holdFocusOn(QWidget* card)
{
    QWidget* focus = QApplication::focusWidget();
    if (!card || !focus || !(focus == this || _faces->isAncestorOf(focus)))
        return;
    if (card->focusPolicy() == Qt::NoFocus)
        card->setFocusPolicy(Qt::ClickFocus);
    card->setFocus(Qt::OtherFocusReason);
}

void PlanBeatFrame::setCommitLabel(const QString& label)
{
    _commitLabel = label;
    _commit->setText(_busy ? QString() : label);
}

void PlanBeatFrame::setCommitEnabled(bool enabled)
{
    // A disabled button hands the focus on to the top bar: it waits on the
    // frame for the first control that shows.
    if (!enabled && _commit->hasFocus()) {
        _entering = true;
        setFocus(Qt::OtherFocusReason);
        enterColumnSoon();
    }
    _enabled = enabled;
    _commit->setEnabled(enabled && !_busy);
}

void PlanBeatFrame::setCommitBusy(bool busy)
{
    // The spinner stands where the label was: the button keeps its width.
    _commit->setMinimumWidth(busy && !_busy ? _commit->sizeHint().width()
            : busy                          ? _commit->minimumWidth()
                                            : 0);
    // A disabled button loses the focus, which Qt hands on to the next
    // control, the page's back step at the end of the column: it waits on
    // the frame instead.
    if (busy && _commit->hasFocus()) {
        _entering = false;
        setFocus(Qt::OtherFocusReason);
    }
    _busy = busy;
    _commit->setEnabled(!busy && _enabled);
    _commit->setText(busy ? QString() : _commitLabel);
    _spinner->setVisible(busy);
    if (!busy && holdsCommitFocus() && _commit->isEnabled() && _commit->isVisibleTo(this))
        _commit->setFocus(Qt::TabFocusReason);
}

bool PlanBeatFrame::holdsCommitFocus() const
{
    // (Held for the first control as the page opens, it is not the commit's.)
    return hasFocus() && !_entering;
}

void PlanBeatFrame::setCommitError(const std::optional<QString>& error)
{
    const QString text = error.value_or(QString());
    if (text == _error)
        return;
    _error = text;
    while (QLayoutItem* item = _errorSlot->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!text.isEmpty())
        _errorSlot->layout()->addWidget(
            new ElegantAdvisoryCard(QStringLiteral("Error"), text, ElegantTone::critical));
    _errorSlot->setVisible(!text.isEmpty());
}

void PlanBeatFrame::setCommitNote(const std::optional<QString>& note)
{
    _note->setText(note.value_or(QString()));
    _note->setVisible(note.has_value());
}

QString PlanBeatFrame::commitNote() const
{
    return _note->isHidden() ? QString() : _note->text();
}

bool PlanBeatFrame::showsCommit() const
{
    return !_commitArea->isHidden();
}

QString PlanBeatFrame::commitError() const
{
    return _error;
}

namespace {

// The window's focus chain as it stands, in order.
QList<const QWidget*> focusChainOf(const QWidget* window)
{
    QList<const QWidget*> chain;
    const QWidget* w = window;
    do {
        chain << w;
        w = w->nextInFocusChain();
    } while (w && w != window);
    return chain;
}

} // namespace

void PlanBeatFrame::orderTabs()
{
    // Ordering walks every layout of the page; a chain that has not changed
    // since it was last put in order (no widget made, removed or moved in
    // the chain) is in order still, and reading it is cheap.
    QList<const QWidget*> chain = focusChainOf(window());
    if (chain != _orderedChain) {
        KitLayouts::orderTabsByLayout(this);
        _orderedChain = focusChainOf(window());
    }
}

bool PlanBeatFrame::focusNextPrevChild(bool next)
{
    orderTabs();
    return QWidget::focusNextPrevChild(next);
}

bool PlanBeatFrame::focusInColumn() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && _faces->isAncestorOf(focus);
}

void PlanBeatFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // In place of the page that had the focus (the walker, the plan page
    // before), Qt hands it to the first Tab stop of the new page: the top
    // bar's back step. The frame holds it instead until the plan shows.
    if (event->spontaneous() || focusInColumn() || !window()->isActiveWindow())
        return;
    _entering = true;
    setFocus(Qt::OtherFocusReason);
    enterColumnSoon();
}

void PlanBeatFrame::enterColumnSoon()
{
    if (!_entering)
        return;
    // The page builds its body after the frame shows it, and the widgets it
    // adds to a shown layout show one turn of the event loop later: the
    // focus goes in on the turn after that.
    QMetaObject::invokeMethod(
        this, [this] { QMetaObject::invokeMethod(this, &PlanBeatFrame::enterColumn, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

void PlanBeatFrame::enterColumn()
{
    if (!_entering)
        return;
    if (QApplication::focusWidget() != this) {
        // Taken elsewhere meanwhile (a click, a Tab).
        _entering = false;
        return;
    }
    if (_view == View::skeleton)
        return;
    orderTabs();
    if (QWidget* first = KitLayouts::firstTabStopAfter(this, _faces)) {
        _entering = false;
        first->setFocus(Qt::TabFocusReason);
        return;
    }
    // A plan locked in earlier shows no control: its done card holds it.
    if (!_done->isHidden()) {
        _entering = false;
        _done->setFocus(Qt::OtherFocusReason);
    }
}
