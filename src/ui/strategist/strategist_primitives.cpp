#include "ui/strategist/strategist_primitives.h"

#include "base/async.h"
#include "base/soft_assert.h"
#include "data/planning/schedule_wording.h"
#include "data/planning/strategy.h"
#include "navigation/router.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/roving_focus_group.h"
#include "ui/kit/text_action_button.h"
#include "ui/strategist/strategist_cards.h"
#include "ui/strategist/strategist_chips.h"
#include "ui/strategist/strategy_draft_wording.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

KitLabel* primitiveText(
    const QString& value, const TextSpec& spec, const KitInk& colour = ink(&AppTheme::txtPrimary))
{
    return new KitLabel(value, spec, colour);
}

QWidget* primitiveButtons(QWidget* secondary, QWidget* primary)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 12));
    layout->addStretch(1);
    if (secondary)
        layout->addWidget(secondary);
    if (primary)
        layout->addWidget(primary);
    return row;
}

bool primitiveExpanded(const QWidget* widget)
{
    return layout_breakpoint::isExpanded(widget);
}

// Rebuilds `primitive` after the frame when the window crossed into or out
// of the expanded class since it was built.
template<typename Primitive> void refitPrimitive(Primitive* primitive, bool builtWide)
{
    if (primitiveExpanded(primitive) == builtWide)
        return;
    QPointer<Primitive> guard(primitive);
    QTimer::singleShot(0, primitive, [guard] {
        if (guard && primitiveExpanded(guard) != guard->builtWide())
            guard->relayout();
    });
}

// The mark before each thing the plan will do: a small accent dot level
// with the first line of its text.
class RatificationActionDot : public KitWidget {
public:
    QSize sizeHint() const override { return { px(5), px(12) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.65));
        p.drawEllipse(QRectF(0, pxf(7), pxf(5), pxf(5)));
    }
};

// The section glyphs, from the kit's drawn set.
KitIcon sectionGlyph(const QString& label)
{
    if (label == u"What I will track for you")
        return KitIcon::target;
    if (label == u"How often I will check")
        return KitIcon::alarmClock;
    if (label == u"What I will do")
        return KitIcon::checkCircle;
    return KitIcon::lightbulb;
}

} // namespace

// --- ratification ----------------------------------------------------------------

StrategyRatificationPrimitive::StrategyRatificationPrimitive(
    StrategyRatificationDisplay display, QWidget* parent)
    : QWidget(parent)
    , _display(std::move(display))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout_breakpoint::followWidthClass(this, [this] { refitPrimitive(this, _builtWide); });
    rebuild();
}

void StrategyRatificationPrimitive::setDisplay(StrategyRatificationDisplay display)
{
    _display = std::move(display);
    rebuild();
}

QStringList StrategyRatificationPrimitive::sectionLabels() const
{
    QStringList labels;
    if (!_display.accountGroups.isEmpty())
        labels << QStringLiteral("What I will track for you");
    labels << QStringLiteral("How often I will check");
    if (!_display.actions.isEmpty())
        labels << QStringLiteral("What I will do");
    labels << QStringLiteral("Why I think this will work");
    return labels;
}

void StrategyRatificationPrimitive::openSectionAt(int index)
{
    _open = _open == index ? -1 : index;
    // The sections stay in place, so opening one slides while the other closes.
    for (int i = 0; i < _accordions.size(); ++i) {
        if (_accordions[i])
            _accordions[i]->setControlledExpanded(i == _open);
    }
}

void StrategyRatificationPrimitive::rebuild()
{
    if (_content)
        _content->deleteLater();
    const bool wide = primitiveExpanded(this);
    _builtWide = wide;
    _accordions.clear();
    auto* surface = new StrategistSurface(wide ? 32 : 20, wide ? 40 : 28);
    QVBoxLayout* column = surface->column();
    column->setSpacing(ZoomScope::px(surface, 8));
    column->addWidget(primitiveText(_display.headline, KitText::figure));
    column->addWidget(primitiveText(_display.subtitle, KitText::body, ink(&AppTheme::txtSecondary)));
    column->addSpacing(ZoomScope::px(surface, 16));
    const QStringList labels = sectionLabels();
    for (int i = 0; i < labels.size(); ++i) {
        const QString& label = labels[i];
        auto* body = new QWidget;
        auto* bodyColumn = new QVBoxLayout(body);
        bodyColumn->setContentsMargins(0, 0, 0, 0);
        bodyColumn->setSpacing(ZoomScope::px(body, 8));
        std::optional<int> count;
        if (label == u"What I will track for you") {
            int total = 0;
            for (const RatificationAccountGroup& group : _display.accountGroups) {
                bodyColumn->addWidget(
                    primitiveText(group.label, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
                auto* chips = new QWidget;
                auto* flow = new KitFlowLayout(chips, ZoomScope::px(chips, 8), ZoomScope::px(chips, 12));
                for (const RatificationAccount& account : group.accounts) {
                    flow->addWidget(new StrategistPill(strategistAccountLook(account.kind, account.label)));
                    ++total;
                }
                bodyColumn->addWidget(chips);
            }
            if (total > 0)
                count = total;
        } else if (label == u"How often I will check") {
            bodyColumn->addWidget(primitiveText(
                _display.cadenceProse, TextSpec { 14, 400, 0.05, 1.6 }, ink(&AppTheme::txtSecondary)));
        } else if (label == u"What I will do") {
            bodyColumn->setSpacing(ZoomScope::px(body, 12));
            for (const RatificationAction& action : _display.actions) {
                auto* row = new QWidget;
                auto* rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(0, 0, 0, 0);
                rowLayout->setSpacing(ZoomScope::px(row, 12));
                rowLayout->addWidget(new RatificationActionDot, 0, Qt::AlignTop);
                rowLayout->addWidget(primitiveText(action.text, KitText::body), 1);
                bodyColumn->addWidget(row);
            }
            count = static_cast<int>(_display.actions.size());
        } else {
            bodyColumn->addWidget(primitiveText(
                _display.rationale, TextSpec { 14, 400, 0.05, 1.65 }, ink(&AppTheme::txtSecondary)));
        }
        auto* header
            = primitiveText(label.toUpper(), KitText::captionSemiBold, fixedInk(AppTheme::accentGradientEnd));
        AccordionStyle style;
        style.headerPadding = KitInsets::all(16);
        style.bodyPadding = KitInsets::all(16);
        auto* accordion = new ElegantAccordion(header, body, i == _open, nullptr, style);
        accordion->setControlledExpanded(i == _open);
        accordion->setLeading(
            new KitIconView(sectionGlyph(label), 16, fixedInk(AppTheme::accentGradientEnd)));
        _accordions << accordion;
        if (count)
            accordion->setTrailing(
                primitiveText(QString::number(*count), KitText::small, ink(&AppTheme::txtSecondary)));
        connect(accordion, &ElegantAccordion::expansionChanged, this, [this, i] { openSectionAt(i); });
        column->addWidget(accordion);
    }
    column->addSpacing(ZoomScope::px(surface, 24));
    auto* secondary = new TextActionButton(_display.secondaryActionLabel);
    auto* primary = new PrimaryButton(_display.primaryActionLabel);
    const auto onPrimary = _display.onPrimaryAction;
    const auto onSecondary = _display.onSecondaryAction;
    connect(primary, &PrimaryButton::activated, this, [onPrimary] {
        if (onPrimary)
            onPrimary();
    });
    connect(secondary, &TextActionButton::activated, this, [onSecondary] {
        if (onSecondary)
            onSecondary();
    });
    if (wide) {
        column->addWidget(primitiveButtons(secondary, primary));
    } else {
        primary->setFillWidth(true);
        column->addWidget(primary);
        column->addWidget(secondary, 0, Qt::AlignHCenter);
    }
    _content = surface;
    layout()->addWidget(surface);
}

// --- question ----------------------------------------------------------------------

QuestionCardPrimitive::QuestionCardPrimitive(QuestionCardDisplay display, QWidget* parent)
    : QWidget(parent)
    , _display(std::move(display))
    , _stops(new RovingFocusGroup(this))
{
    _stops->setPreferred([this]() -> QWidget* {
        const int chosen = effectiveChoice();
        return chosen >= 0 && chosen < _chips.size() ? _chips.at(chosen).data() : nullptr;
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout_breakpoint::followWidthClass(this, [this] { refitPrimitive(this, _builtWide); });
    rebuild();
}

void QuestionCardPrimitive::setDisplay(QuestionCardDisplay display)
{
    _display = std::move(display);
    rebuild();
}

void QuestionCardPrimitive::pick(int index)
{
    _picked = index;
    // The chips stay in place so the pick animates from one to the other.
    for (int i = 0; i < _chips.size(); ++i) {
        if (_chips[i])
            _chips[i]->setSelected(i == effectiveChoice());
    }
    _stops->sync();
}

QList<StrategistOptionChip*> QuestionCardPrimitive::optionChips() const
{
    QList<StrategistOptionChip*> out;
    for (const QPointer<StrategistOptionChip>& chip : _chips) {
        if (chip)
            out << chip;
    }
    return out;
}

void QuestionCardPrimitive::toggleReasoning()
{
    _reasoningOpen = !_reasoningOpen;
    if (_reasoningBox)
        _reasoningBox->setOpen(_reasoningOpen);
    if (_reasoningToggle)
        _reasoningToggle->setOpen(_reasoningOpen);
}

void QuestionCardPrimitive::useDefault()
{
    if (!_display.isBusy && _display.onUseDefault)
        _display.onUseDefault(_display.defaultIndex);
}

void QuestionCardPrimitive::continueWithChoice()
{
    // The card shows no text field: the free text is always empty.
    if (!_display.isBusy && _display.onContinue)
        _display.onContinue(effectiveChoice(), QString());
}

void QuestionCardPrimitive::rebuild()
{
    if (_content)
        _content->deleteLater();
    const bool wide = primitiveExpanded(this);
    _builtWide = wide;
    auto* surface = new StrategistSurface(wide ? 32 : 20, 40);
    QVBoxLayout* column = surface->column();
    column->setSpacing(ZoomScope::px(surface, 12));
    auto* heading = new QWidget;
    auto* headingColumn = new QVBoxLayout(heading);
    headingColumn->setContentsMargins(0, 0, 0, 0);
    headingColumn->setSpacing(ZoomScope::px(heading, 2));
    if (_display.eyebrow)
        headingColumn->addWidget(primitiveText(
            *_display.eyebrow, KitText::captionSemiBold, fixedInk(AppTheme::accentGradientEnd)));
    headingColumn->addWidget(primitiveText(_display.subtitle, KitText::small, ink(&AppTheme::txtSecondary)));
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(ZoomScope::px(header, 12));
    headerRow->addWidget(new StrategistAvatar, 0, Qt::AlignTop);
    headerRow->addWidget(heading, 1);
    column->addWidget(header);
    column->addWidget(primitiveText(_display.question, KitText::heading));
    auto* options = new QWidget;
    auto* flow = new KitFlowLayout(options, ZoomScope::px(options, 8), ZoomScope::px(options, 8));
    // The keyboard stays on the chip of the same place in the new ones.
    const int lastFocused = int(_chips.indexOf(qobject_cast<StrategistOptionChip*>(_stops->lastFocused())));
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused && _content && _content->isAncestorOf(focused);
    const int focusedChip = hadFocus ? int(_chips.indexOf(qobject_cast<StrategistOptionChip*>(focused))) : -1;
    enum class Focused { none, chip, reasoning, useDefault, next };
    const Focused was = !hadFocus     ? Focused::none
        : focusedChip >= 0            ? Focused::chip
        : focused == _reasoningToggle ? Focused::reasoning
        : focused == _useDefault      ? Focused::useDefault
        : focused == _next            ? Focused::next
                                      : Focused::none;
    // Parked while the old content goes (a button disabled while busy
    // cannot take it back; the card keeps it then).
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    _chips.clear();
    _stops->clear();
    for (int i = 0; i < _display.options.size(); ++i) {
        auto* chip = new StrategistOptionChip(
            _display.options[i], i == effectiveChoice(), i == _display.defaultIndex);
        connect(chip, &StrategistOptionChip::activated, this, [this, i] { pick(i); });
        flow->addWidget(chip);
        _chips << chip;
        _stops->add(chip);
    }
    if (lastFocused >= 0 && lastFocused < _chips.size())
        _stops->setLastFocused(_chips.at(lastFocused));
    _stops->sync();
    column->addWidget(options);
    _reasoningToggle = new StrategistReasoningToggle(_reasoningOpen);
    connect(_reasoningToggle, &StrategistReasoningToggle::activated, this, [this] { toggleReasoning(); });
    _reasoningBox = new StrategistReasoningBox(_display.reasoning, _display.reasoningSource, _reasoningOpen);
    auto* reasoning = new QWidget;
    auto* reasoningColumn = new QVBoxLayout(reasoning);
    reasoningColumn->setContentsMargins(0, 0, 0, 0);
    reasoningColumn->setSpacing(0);
    reasoningColumn->addWidget(_reasoningToggle, 0, Qt::AlignLeft);
    reasoningColumn->addWidget(_reasoningBox);
    column->addWidget(reasoning);
    auto* useDefaultLink = new TextActionButton(QStringLiteral("Use default"));
    auto* next = new PrimaryButton(QStringLiteral("Continue"));
    _useDefault = useDefaultLink;
    _next = next;
    next->setIcon(KitIcon::chevronRight);
    useDefaultLink->setEnabled(!_display.isBusy);
    next->setEnabled(!_display.isBusy);
    connect(useDefaultLink, &TextActionButton::activated, this, [this] { useDefault(); });
    connect(next, &PrimaryButton::activated, this, [this] { continueWithChoice(); });
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(useDefaultLink);
    rowLayout->addStretch(1);
    rowLayout->addWidget(next);
    column->addWidget(row);
    _content = surface;
    layout()->addWidget(surface);
    QWidget* again = was == Focused::chip && focusedChip < _chips.size() ? _chips.at(focusedChip).data()
        : was == Focused::reasoning                                      ? _reasoningToggle.data()
        : was == Focused::useDefault                                     ? useDefaultLink
        : was == Focused::next                                           ? static_cast<QWidget*>(next)
                                                                         : nullptr;
    if (again && again->isEnabled())
        again->setFocus(Qt::TabFocusReason);
}

StrategistRenderer::StrategistRenderer(StrategistDisplay display, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (auto* ratification = std::get_if<StrategyRatificationDisplay>(&display))
        _primitive = new StrategyRatificationPrimitive(std::move(*ratification));
    else
        _primitive = new QuestionCardPrimitive(std::get<QuestionCardDisplay>(std::move(display)));
    layout->addWidget(_primitive);
}

// --- strategy proposal card ----------------------------------------------------------

StrategyProposalCard::StrategyProposalCard(const Strategy& strategy, std::function<QCoro::Task<>()> onAccept,
    std::function<void()> onSkip, bool canAct, QWidget* parent)
    : QWidget(parent)
    , _onAccept(std::move(onAccept))
{
    using strategy_draft_wording::humanise;
    using strategy_draft_wording::pluralise;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* surface = new StrategistSurface(24, 20);
    layout->addWidget(surface);
    QVBoxLayout* column = surface->column();
    column->setSpacing(ZoomScope::px(surface, 10));
    auto* title = new QWidget;
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(ZoomScope::px(title, 8));
    titleRow->addWidget(new ElegantToneChip(QStringLiteral("Draft strategy"), ElegantTone::info));
    titleRow->addWidget(
        primitiveText(
            strategy.name.isEmpty() ? QStringLiteral("(Untitled strategy)") : strategy.name, KitText::title),
        1);
    column->addWidget(title);
    column->addWidget(primitiveText(QStringLiteral("Here's how I'd get you there"), KitText::captionSemiBold,
        ink(&AppTheme::txtSecondary)));
    column->addWidget(primitiveText(strategy.narrative.isEmpty()
            ? QStringLiteral("I'll fill the play in once you share more.")
            : strategy.narrative,
        KitText::body));
    auto* scope = new QWidget;
    auto* flow = new KitFlowLayout(scope, ZoomScope::px(scope, 8), ZoomScope::px(scope, 8));
    flow->addWidget(new ElegantToneChip(
        pluralise(strategy.goalIds.size(), QStringLiteral("goal"), QStringLiteral("goals")),
        ElegantTone::neutral));
    flow->addWidget(new ElegantToneChip(
        pluralise(strategy.subjectIds.size(), QStringLiteral("subject"), QStringLiteral("subjects")),
        ElegantTone::neutral));
    flow->addWidget(new ElegantToneChip(
        pluralise(strategy.playbookIds.size(), QStringLiteral("playbook"), QStringLiteral("playbooks")),
        ElegantTone::neutral));
    column->addWidget(scope);
    if (strategy.expectedTimeToFirstSignalMin)
        _cadenceLines << QStringLiteral("First signal expected in ")
                + humanise(*strategy.expectedTimeToFirstSignalMin);
    if (strategy.expectedTimeToOutcomeMin)
        _cadenceLines << QStringLiteral("Outcome expected in ")
                + humanise(*strategy.expectedTimeToOutcomeMin);
    if (strategy.reviewCronSchedule && !strategy.reviewCronSchedule->isEmpty())
        _cadenceLines << QStringLiteral("Review on ")
                + schedule_wording::cronToLabel(*strategy.reviewCronSchedule);
    if (!_cadenceLines.isEmpty()) {
        column->addWidget(primitiveText(
            QStringLiteral("When I'd check in"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        for (const QString& line : _cadenceLines)
            column->addWidget(primitiveText(QStringLiteral("• ") + line, KitText::body));
    }
    if (canAct) {
        _skip = new TextActionButton(QStringLiteral("Skip for now"));
        _accept = new PrimaryButton(QStringLiteral("Accept and run this"));
        connect(_skip, &TextActionButton::activated, this, [this, onSkip] {
            if (!_busy && onSkip)
                onSkip();
        });
        connect(_accept, &PrimaryButton::activated, this, [this] { runDetached(accept()); });
        column->addWidget(primitiveButtons(_skip, _accept));
    } else {
        column->addWidget(
            primitiveText(QStringLiteral("View only — ask the owner to accept or refine this draft."),
                KitText::small, ink(&AppTheme::txtSecondary)));
    }
}

QCoro::Task<> StrategyProposalCard::accept()
{
    if (_busy || !_onAccept)
        co_return;
    QPointer<StrategyProposalCard> self(this);
    _busy = true;
    _accept->setText(QStringLiteral("Starting…"));
    _accept->setEnabled(false);
    _skip->setEnabled(false);
    std::exception_ptr failure;
    try {
        auto onAccept = _onAccept;
        co_await onAccept();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _busy = false;
        _accept->setText(QStringLiteral("Accept and run this"));
        _accept->setEnabled(true);
        _skip->setEnabled(true);
    }
    // The caller's action reports its own outcome; the card only re-enables.
    if (failure)
        std::rethrow_exception(failure);
}

namespace strategist {

QCoro::Task<std::optional<QString>> showRestrategizeDialog(QWidget* page, QString goalId,
    std::optional<QString> goalLabel, std::optional<QString> existingStrategyId, RestrategizeSeams seams)
{
    QPointer<QWidget> guard(page);
    Json context = Json::object();
    context["goalId"] = json::toStd(goalId);
    if (existingStrategyId)
        context["existingStrategyId"] = json::toStd(*existingStrategyId);
    std::optional<QString> conversationId;
    try {
        VESK_ASSERT(seams.openSession, throw std::logic_error("no session opener"));
        auto open = seams.openSession;
        conversationId = co_await open(context);
        if (conversationId && conversationId->isEmpty())
            conversationId.reset();
    } catch (...) {
        conversationId.reset();
    }
    if (!conversationId) {
        const QString message
            = QStringLiteral("Couldn't start a Restrategize session — try again in a moment.");
        if (seams.notifyFailure)
            seams.notifyFailure(message);
        else if (guard)
            showError(guard, message);
        co_return std::nullopt;
    }
    if (!guard)
        co_return std::nullopt;
    QString prompt = QString::fromLatin1(
        QUrl::toPercentEncoding(strategy_draft_wording::restrategizePrompt(goalLabel), " "));
    prompt.replace(u' ', u'+');
    const QString location = QStringLiteral("/conversation/")
        + QString::fromLatin1(QUrl::toPercentEncoding(*conversationId)) + QStringLiteral("?query=") + prompt;
    if (seams.push)
        seams.push(location);
    else if (Router* router = appRouter())
        runDetached(router->push(location));
    co_return conversationId;
}

} // namespace strategist
