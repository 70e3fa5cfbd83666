#include "features/onboarding_plan/review_plan_page.h"

#include "data/planning/schedule_wording.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/review_plan_view_model.h"
#include "features/onboarding_plan/review_schedule_chip.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/plan_divider.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A moment's bullet: a 5-pixel dot in the tertiary text colour, level with
// the first line of its text.
class MomentDot : public KitWidget {
public:
    MomentDot()
    {
        setObjectName(QStringLiteral("moment-dot"));
        setFixedSize(px(5), px(12));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::txtTertiary(this));
        painter.drawEllipse(QRectF(0, pxf(7), pxf(5), pxf(5)));
    }
};

// One moment: the dot, 8 pixels, then the line in the primary text colour.
QWidget* momentRow(const QString& line)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 8));
    layout->addWidget(new MomentDot, 0, Qt::AlignTop);
    layout->addWidget(new KitLabel(line, ElegantBulletRow::spec), 1);
    return row;
}

// The schedule's table while loading: a label bar, then three rows, each
// two stacked bars beside a chip-sized block, with dividers between them.
QWidget* skeletonTable(const PlanSkeletonLook& look)
{
    auto* card = new ElegantCard(CardStyles::form);
    card->bodyLayout()->setSpacing(ZoomScope::px(card, 12));
    card->bodyLayout()->addWidget(plan_beat::shimmerBlock({ 14, 120, 4 }, look), 0, Qt::AlignLeft);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            card->bodyLayout()->addWidget(plan_divider::make());
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("skeleton-table-row"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(ZoomScope::px(row, 12));
        line->addWidget(plan_beat::skeletonStack({ { 14, 180, 4 }, { 12, 260, 4 } }, look, 6), 1);
        line->addWidget(plan_beat::shimmerBlock({ 24, 96, 12 }, look), 0, Qt::AlignVCenter);
        card->bodyLayout()->addWidget(row);
    }
    return card;
}

// The moments card while loading: a label bar, four lines, a closing bar.
QWidget* skeletonMoments(const PlanSkeletonLook& look)
{
    return plan_beat::skeletonCard({ { 14, 140, 4 }, { 12, std::nullopt, 4 }, { 12, std::nullopt, 4 },
                                       { 12, std::nullopt, 4 }, { 12, std::nullopt, 4 }, { 12, 200, 4 } },
        look);
}

} // namespace

OnboardingReviewPlanPage::OnboardingReviewPlanPage(
    OnboardingPlanServices services, const QString& routePath, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingReviewPlanPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    QPointer<OnboardingReviewPlanPage> self(this);
    const auto goNow = [self] {
        if (self && self->_services.pathOf(self).startsWith(QLatin1String("/onboarding/")))
            self->_services.navigationFor(self).navigate(plan_beat::walkerRoute);
    };
    _model = new ReviewPlanViewModel(_services, goNow, plan_beat::returnToWalkerLater(this, _services), this);

    PlanBeatTexts texts;
    texts.beatId = QStringLiteral("review-plan");
    texts.showSkip = false;
    texts.loadErrorTitle = QStringLiteral("I had trouble loading your schedule.");
    // The theme's secondary surface with a fainter band of it, 1.6 s eased.
    texts.skeletonLook = { 1600, QEasingCurve::InOutSine, true };
    texts.skeletonHead = { { 28, 300, 4 }, { 16, std::nullopt, 4 }, { 16, 240, 4 } };
    texts.skeletonCardWidgets = [](const PlanSkeletonLook& look) {
        return QList<QWidget*> { skeletonTable(look), skeletonMoments(look) };
    };
    _frame = plan_beat::fillPage(this, texts, _services, routePath);
    connect(_frame, &PlanBeatFrame::retryRequested, _model, &ReviewPlanViewModel::bootstrap);
    connect(_frame, &PlanBeatFrame::commitRequested, _model, &ReviewPlanViewModel::activate);
    _frame->setCommitLabel(QStringLiteral("Start working"));

    QVBoxLayout* body = _frame->body();
    _content = new QWidget;
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(ZoomScope::px(this, 16));
    content->addLayout(plan_beat::pageHeader(this, QStringLiteral("What I will do to help with your Goals"),
        QStringLiteral("This is what happens on its own from here, and when. Nothing "
                       "leaves without your say-so.")));
    _blockers = new QWidget;
    auto* blockers = new QVBoxLayout(_blockers);
    blockers->setContentsMargins(0, 0, 0, 0);
    content->addWidget(_blockers);
    auto* tables = new QWidget;
    _tables = new QVBoxLayout(tables);
    _tables->setContentsMargins(0, 0, 0, 0);
    _tables->setSpacing(ZoomScope::px(this, 16));
    content->addWidget(tables);
    body->addWidget(_content);

    // The done view.
    _done = new QWidget;
    auto* done = new QVBoxLayout(_done);
    done->setContentsMargins(0, 0, 0, 0);
    done->setSpacing(ZoomScope::px(this, 12));
    auto* doneCard = new ElegantCard(CardStyles::form);
    doneCard->setAccentColour(QColor(AppTheme::successGreen));
    auto* doneRow = new QHBoxLayout;
    doneRow->setSpacing(ZoomScope::px(this, 10));
    doneRow->addWidget(
        new KitIconView(KitIcon::checkCircle, 22, fixedInk(AppTheme::successGreen)), 0, Qt::AlignTop);
    auto* doneText = new QVBoxLayout;
    _doneHeadline = new KitLabel(QStringLiteral("Everything is on."), KitText::subtitle.withWeight(700));
    doneText->addWidget(_doneHeadline);
    _doneNote = new KitLabel(
        QStringLiteral("I'll take it from here."), KitText::small, ink(&AppTheme::txtSecondary));
    doneText->addWidget(_doneNote);
    doneRow->addLayout(doneText, 1);
    doneCard->bodyLayout()->addLayout(doneRow);
    done->addWidget(doneCard);
    _failuresBox = new QWidget;
    auto* failures = new QVBoxLayout(_failuresBox);
    failures->setContentsMargins(0, 0, 0, 0);
    failures->setSpacing(ZoomScope::px(this, 8));
    _retry = new TextActionButton(QStringLiteral("Try these again"), nullptr, TextActionButtonStyles::accent);
    connect(_retry, &TextActionButton::activated, _model, &ReviewPlanViewModel::retryFailedSources);
    failures->addWidget(_retry, 0, Qt::AlignLeft);
    done->addWidget(_failuresBox);
    _continue = new PrimaryButton(QStringLiteral("Continue"));
    connect(_continue, &PrimaryButton::activated, _model, &ReviewPlanViewModel::continueToWalker);
    done->addWidget(_continue, 0, Qt::AlignRight);
    body->addWidget(_done);

    connect(_model, &ReviewPlanViewModel::changed, this, &OnboardingReviewPlanPage::render);
    render();
    _model->bootstrap();
}

QString OnboardingReviewPlanPage::doneHeadline() const
{
    return _doneHeadline->text();
}

bool OnboardingReviewPlanPage::showsDone() const
{
    return !_done->isHidden() && _frame->view() == PlanBeatFrame::View::body;
}

bool OnboardingReviewPlanPage::showsBlockers() const
{
    return !_blockers->isHidden();
}

QString OnboardingReviewPlanPage::progressLine() const
{
    return _frame->commitNote();
}

QString OnboardingReviewPlanPage::chipLabel(const QString& goalId) const
{
    return _chipLabels.value(goalId);
}

QWidget* OnboardingReviewPlanPage::rowsCard(
    const QString& label, const QString& caption, const QList<ReviewPlanRow>& rows)
{
    auto* card = new ElegantCard(CardStyles::form);
    QVBoxLayout* column = card->bodyLayout();
    column->setSpacing(ZoomScope::px(this, 8));
    column->addWidget(new ElegantSectionLabel(label));
    column->addWidget(new KitLabel(caption, KitText::smallLight.withSize(13), ink(&AppTheme::txtTertiary)));
    const std::optional<QString>& saving = _model->state().savingGoalId;
    QPointer<OnboardingReviewPlanPage> self(this);
    for (int i = 0; i < rows.size(); ++i) {
        const ReviewPlanRow& row = rows.at(i);
        if (i > 0)
            column->addWidget(plan_divider::make());
        auto* line = new QHBoxLayout;
        line->setSpacing(ZoomScope::px(this, 12));
        auto* text = new QVBoxLayout;
        text->setSpacing(ZoomScope::px(this, 2));
        text->addWidget(
            new KitLabel(row.goalName, KitText::small.withWeight(600), ink(&AppTheme::txtPrimary)));
        if (!row.line.isEmpty())
            text->addWidget(new KitLabel(row.line, KitText::smallLight, ink(&AppTheme::txtSecondary)));
        line->addLayout(text, 1);
        const QString cronLabel = schedule_wording::cronToLabel(row.cron);
        auto* chip = new ReviewScheduleChip(cronLabel);
        auto* place = new QGridLayout;
        place->setContentsMargins(0, 0, 0, 0);
        place->setAlignment(Qt::AlignTop);
        place->addWidget(chip, 0, 0);
        line->addLayout(place);
        if (saving == row.goalId) {
            // The spinner stands in the chip's place while the schedule
            // saves; the hidden chip keeps its room, so the row keeps its
            // size and nothing under it moves.
            QSizePolicy keep = chip->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            chip->setSizePolicy(keep);
            chip->hide();
            CircularLoaderStyle ring = CircularLoaderStyles::standard;
            ring.size = 16;
            auto* loader = new CircularLoader(nullptr, ring);
            // It stands in the chip's place for the keyboard too: the focus
            // waits on it (no key does anything there) and goes back to the
            // chip once the schedule is saved, however many chips follow.
            loader->setObjectName(QStringLiteral("review-schedule-") + row.goalId);
            loader->setFocusPolicy(Qt::ClickFocus);
            place->addWidget(loader, 0, 0, Qt::AlignCenter);
        } else {
            _chipLabels.insert(row.goalId, cronLabel);
            chip->setObjectName(QStringLiteral("review-schedule-") + row.goalId);
            chip->setToolTip(schedule_wording::cronTooltip(row.cron));
            const QString goalId = row.goalId;
            const QString cron = row.cron;
            connect(chip, &ReviewScheduleChip::activated, this, [self, chip, goalId, cron] {
                if (!self || self->_model->state().savingGoalId)
                    return;
                QList<ElegantPopupItem<QString>> items;
                for (const ReviewPlanViewModel::Preset& preset : ReviewPlanViewModel::schedulePresets()) {
                    ElegantPopupItem<QString> item { preset.cron, preset.label, KitIcon::clock };
                    item.selected = cron.trimmed() == preset.cron;
                    items << item;
                }
                showElegantPopup<QString>(chip, items, [self, goalId, cron](const QString& chosen) {
                    if (self)
                        self->_model->chooseSchedule(goalId, cron, chosen);
                });
            });
        }
        column->addLayout(line);
    }
    return card;
}

void OnboardingReviewPlanPage::render()
{
    const ReviewPlanState& state = _model->state();
    if (!_frame->showLoad(state.load, { .bodyOverFailure = state.plan.has_value() }))
        return;
    if (!state.plan) {
        _frame->setView(PlanBeatFrame::View::skeleton);
        return;
    }
    _content->setVisible(!state.activated);
    _done->setVisible(state.activated);
    _frame->setCommitShown(!state.activated);
    if (state.activated) {
        // The note keeps the room it took while Continue waits under it: a
        // retry that brings sources back shortens or ends the note, and
        // Continue would move up under the pointer.
        if (_failuresBox->isVisible())
            _failuresBox->setMinimumHeight(std::max(_failuresBox->minimumHeight(), _failuresBox->height()));
        const bool keepsRoom = state.waitsForContinue && _failuresBox->minimumHeight() > 0;
        _failuresBox->setVisible(!state.failedSources.isEmpty() || keepsRoom);
        _retry->setVisible(!state.failedSources.isEmpty());
        // Once a retry brought every source back, the note goes and
        // Continue stays: the page does not leave by itself after a retry.
        _continue->setVisible(state.waitsForContinue);
        // Said as it is: what failed is named below, so the headline does not
        // say everything is on.
        const bool allOn = state.failedSources.isEmpty();
        _doneHeadline->setText(
            allOn ? QStringLiteral("Everything is on.") : QStringLiteral("The rest is on."));
        _doneNote->setText(allOn
                ? QStringLiteral("I'll take it from here.")
                : QStringLiteral("I'll take it from here; what I could not set up is below."));
        delete _failures;
        _failures = nullptr;
        if (!state.failedSources.isEmpty()) {
            _failures = new ElegantAdvisoryCard(
                QStringLiteral("Could not set these up"), _model->failuresNote(), ElegantTone::warning);
            static_cast<QVBoxLayout*>(_failuresBox->layout())->insertWidget(0, _failures);
        }
        _retry->setText(state.retrying ? QStringLiteral("Trying again") : QStringLiteral("Try these again"));
        _retry->setEnabled(!state.retrying);
        // "Start working" pressed from the keyboard: the done view's first
        // control takes the focus it held.
        if (_frame->holdsCommitFocus() && !state.failedSources.isEmpty())
            (_retry->isEnabled() ? static_cast<QWidget*>(_retry) : _continue)->setFocus(Qt::TabFocusReason);
        return;
    }
    const ReviewPlanResponse& plan = *state.plan;
    while (QLayoutItem* item = _blockers->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!plan.blockers.isEmpty())
        _blockers->layout()->addWidget(new ElegantAdvisoryCard(QStringLiteral("A couple of things first"),
            plan.blockers.join(QLatin1Char('\n')), ElegantTone::warning));
    _blockers->setVisible(!plan.blockers.isEmpty());

    // The tables are made again: a schedule chosen from the keyboard keeps
    // the focus on its goal's chip (on the spinner in its place while it
    // saves).
    const KitLayouts::FocusPlace focus(_tables->parentWidget());
    // The focused chip goes with its card, and Qt would hand the focus on to
    // the next Tab stop, "Start working" under the tables, which the view
    // then scrolls into sight: the page would move under the pointer. The
    // focus is let go instead until it is back in its place.
    if (!focus.path().isEmpty())
        QApplication::focusWidget()->clearFocus();
    KitLayouts::clear(_tables, KitLayouts::Removal::later);
    _chipLabels.clear();
    const QList<ReviewPlanRow> inward = _model->inwardRows();
    if (!inward.isEmpty())
        _tables->addWidget(rowsCard(QStringLiteral("What I will do for you"),
            QStringLiteral("Checks and summaries. You are the only one who sees these."), inward));
    const QList<ReviewPlanRow> outward = _model->outwardRows();
    if (!outward.isEmpty())
        _tables->addWidget(rowsCard(QStringLiteral("What goes out under your name"),
            QStringLiteral("These reach other people. Each one still asks you before it sends."), outward));
    const QStringList moments = _model->momentLines();
    if (!moments.isEmpty()) {
        auto* card = new ElegantCard(CardStyles::form);
        card->bodyLayout()->setSpacing(ZoomScope::px(this, 6));
        auto* heading = new QHBoxLayout;
        heading->setSpacing(ZoomScope::px(this, 6));
        heading->addWidget(
            new KitIconView(KitIcon::bell, 14, ink(&AppTheme::txtSecondary)), 0, Qt::AlignVCenter);
        heading->addWidget(new ElegantSectionLabel(QStringLiteral("What that looks like")), 1);
        card->bodyLayout()->addLayout(heading);
        for (const QString& line : moments)
            card->bodyLayout()->addWidget(momentRow(line));
        card->bodyLayout()->addWidget(new KitLabel(QStringLiteral("All of it arrives as app notifications."),
            KitText::small, ink(&AppTheme::txtSecondary)));
        _tables->addWidget(card);
    }
    focus.restore();
    // While it switches on, the sentence stands before the button on its row.
    _frame->setCommitNote(
        state.activating ? std::optional<QString>(
            QStringLiteral("Switching everything on. This takes a minute or two — you can leave this open."))
                         : std::nullopt);
    _frame->setCommitError(state.activateError);
    _frame->setCommitBusy(state.activating);
    _frame->setCommitEnabled(plan.blockers.isEmpty());
}
