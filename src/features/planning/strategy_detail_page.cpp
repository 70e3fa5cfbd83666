#include "features/planning/strategy_detail_page.h"

#include "account_state/team_context_view_model.h"
#include "features/planning/planning_widgets.h"
#include "features/planning/strategy_detail_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/strategist/strategist_primitives.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const char* const kAccordionTitle = "accordionTitle";

KitLabel* sectionLabel(const QString& text)
{
    return new KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
}

// A card that takes taps, with a title, a text and a trailing arrow.
ElegantCard* linkCard(const QString& title, const QString& text, std::function<void()> onTap)
{
    auto* card = new ElegantCard;
    card->setTappable(true);
    auto* row = new QHBoxLayout;
    auto* words = new QVBoxLayout;
    if (!title.isEmpty())
        words->addWidget(new KitLabel(title, KitText::subtitle));
    words->addWidget(new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary)));
    row->addLayout(words, 1);
    row->addWidget(new KitLabel(QStringLiteral("›"), KitText::subtitle, ink(&AppTheme::txtTertiary)));
    card->bodyLayout()->addLayout(row);
    QObject::connect(card, &ElegantCard::activated, card, [onTap] { onTap(); });
    return card;
}

} // namespace

StrategyDetailPage::StrategyDetailPage(QString id, PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    services.dialogHost = this;
    _vm = new StrategyDetailViewModel(std::move(services), std::move(id), this);
    auto* body = new QWidget;
    auto* margins = new QVBoxLayout(body);
    margins->setContentsMargins(
        ZoomScope::px(this, 24), ZoomScope::px(this, 16), ZoomScope::px(this, 24), ZoomScope::px(this, 32));
    auto* shown = new QWidget;
    _body = new QVBoxLayout(shown);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->addStretch();
    _faces = new LoadFaces(shown);
    auto* skeleton = new QWidget;
    auto* skeletonColumn = new QVBoxLayout(skeleton);
    skeletonColumn->setContentsMargins(0, 0, 0, 0);
    auto* skeletonCard = new ElegantCard;
    skeletonCard->bodyLayout()->addWidget(new ElegantRowSkeleton(3));
    skeletonColumn->addWidget(skeletonCard);
    skeletonColumn->addStretch();
    _faces->setLoadingFace(skeleton);
    _faces->setFailedTitle(QStringLiteral("I had trouble loading this strategy"));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &StrategyDetailViewModel::load);
    _faces->setEmptyContent({ QStringLiteral("This strategy isn't here anymore"),
        QStringLiteral("It may have been archived or replaced."), KitIcon::none, {} });
    auto* back = new PrimaryButton(QStringLiteral("Back to strategies"));
    connect(back, &PrimaryButton::activated, _vm, &StrategyDetailViewModel::back);
    _faces->setEmptyAction(back);
    margins->addWidget(_faces);
    _actions = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Strategy actions"));
    connect(_actions, &ElegantIconButton::activated, this, &StrategyDetailPage::openMenu);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.actions << _actions.data();
    _scaffold = AppScaffold::fill(this, _vm->title(), body, options);
    connect(_vm, &StrategyDetailViewModel::changed, this, &StrategyDetailPage::render);
    connect(&TeamContextViewModel::instance(), &TeamContextViewModel::changed, _vm,
        &StrategyDetailViewModel::refreshPermissions);
    installScreenContext(this);
    render();
    _vm->load();
}

const Strategy* StrategyDetailPage::entity() const
{
    return _vm->strategy() ? &*_vm->strategy() : nullptr;
}

Json StrategyDetailPage::serialize(const Strategy& strategy) const
{
    return StrategyDetailViewModel::serialize(strategy);
}

void StrategyDetailPage::openMenu()
{
    if (!_actions)
        return;
    QPointer<StrategyDetailViewModel> vm(_vm);
    planning_widgets::showActionMenu(
        _actions, _vm->menuActions(),
        [vm](PlanningAction action) {
            if (vm)
                vm->run(action);
        },
        220);
}

void StrategyDetailPage::render()
{
    _scaffold->setTitle(_vm->title());
    if (_actions)
        _scaffold->setActionShown(_actions, !_vm->isLoading() && _vm->strategy() && _vm->mayManage());
    const LoadState& state = _vm->loadState();
    const bool empty = !_vm->strategy();
    if (!state.isLoaded() || empty) {
        _faces->show(state, empty);
        return;
    }
    // The strategy is built again on every change: an accordion toggled
    // from the keyboard keeps the focus on its header.
    QString focusedAccordion;
    if (QWidget* focused = window()->focusWidget(); focused && _content && _content->isAncestorOf(focused))
        focusedAccordion = focused->property(kAccordionTitle).toString();
    // The old content goes once the event that changed it is over: an
    // accordion's header toggled by a click or a key is inside it.
    if (_content) {
        _body->removeWidget(_content);
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    QWidget* content = buildFull();
    _body->insertWidget(0, content);
    _content = content;
    _faces->show(state, false);
    if (!focusedAccordion.isEmpty()) {
        for (ElegantCard* header : content->findChildren<ElegantCard*>()) {
            if (header->property(kAccordionTitle).toString() == focusedAccordion) {
                header->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
}

QWidget* StrategyDetailPage::buildFull()
{
    const Strategy& s = *_vm->strategy();
    QPointer<StrategyDetailViewModel> vm(_vm);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 16));

    // What it tracks: three accordions and the check-in lines.
    auto* scope = new ElegantCard;
    scope->bodyLayout()->addWidget(sectionLabel(QStringLiteral("What I am tracking for you")));
    for (const StrategyDetailViewModel::Accordion& a : _vm->accordions()) {
        auto* header = new ElegantCard;
        header->setTappable(a.canOpen);
        header->setProperty(kAccordionTitle, a.title);
        auto* line = new QHBoxLayout;
        // The title, the smaller summary and the chevron share one centre line.
        line->addWidget(new KitLabel(a.title, KitText::body), 1, Qt::AlignVCenter);
        line->addWidget(new KitLabel(a.summary, KitText::small,
                            ink(a.empty ? &AppTheme::txtTertiary : &AppTheme::txtSecondary)),
            0, Qt::AlignVCenter);
        const bool open = a.canOpen && _vm->isOpen(a.title);
        if (a.canOpen)
            line->addWidget(new KitIconView(open ? KitIcon::chevronUp : KitIcon::chevronDown, 16,
                                ink(&AppTheme::txtSecondary)),
                0, Qt::AlignVCenter);
        header->bodyLayout()->addLayout(line);
        const QString title = a.title;
        connect(header, &ElegantCard::activated, this, [vm, title] {
            if (vm)
                vm->toggle(title);
        });
        if (open) {
            header->bodyLayout()->addWidget(new ElegantDivider);
            for (const StrategyReference& ref : a.rows) {
                auto* row = new TextActionButton(
                    (ref.name.isEmpty() ? QStringLiteral("(unnamed)") : ref.name) + QStringLiteral("  →"));
                const StrategyDetailViewModel::Accordion copy = a;
                connect(row, &TextActionButton::activated, this, [vm, copy, ref] {
                    if (vm)
                        vm->openRow(copy, ref);
                });
                header->bodyLayout()->addWidget(row, 0, Qt::AlignLeft);
            }
        }
        scope->bodyLayout()->addWidget(header);
    }
    const QList<StrategyDetailViewModel::CheckInLine> checkIns = _vm->checkInLines();
    if (!checkIns.isEmpty()) {
        // Clear of the last accordion, as the sections of the other cards are.
        scope->bodyLayout()->addSpacing(ZoomScope::px(this, 8));
        scope->bodyLayout()->addWidget(new ElegantDivider);
        scope->bodyLayout()->addSpacing(ZoomScope::px(this, 8));
        scope->bodyLayout()->addWidget(sectionLabel(QStringLiteral("When I'll check in")));
        for (const StrategyDetailViewModel::CheckInLine& checkIn : checkIns) {
            auto* line = new KitLabel(QStringLiteral("• ") + checkIn.text, KitText::small);
            line->setToolTip(checkIn.tooltip);
            scope->bodyLayout()->addWidget(line);
        }
    }

    if (_vm->showsProposal()) {
        auto* card = new StrategyProposalCard(
            s,
            [vm]() -> QCoro::Task<> {
                if (vm)
                    co_await vm->runNow(PlanningAction::activate);
            },
            [vm] {
                if (vm)
                    vm->back();
            },
            _vm->mayManage());
        column->addWidget(card);
        column->addWidget(scope);
        return holder;
    }

    auto* header = new QHBoxLayout;
    header->addWidget(
        new KitLabel(s.name.isEmpty() ? QStringLiteral("(Untitled strategy)") : s.name, KitText::title), 1);
    header->addWidget(new ElegantToneChip(strategy_enums::label(s.status),
                          planning_widgets::elegantTone(strategy_enums::tone(s.status))),
        0, Qt::AlignTop);
    column->addLayout(header);
    if (_vm->mayManage() && !s.goalIds.isEmpty()) {
        auto* link = new TextActionButton(
            QStringLiteral("Restrategize  →"), nullptr, TextActionButtonStyles::accent);
        connect(link, &TextActionButton::activated, this, [vm] {
            if (vm)
                vm->restrategize();
        });
        column->addWidget(link, 0, Qt::AlignLeft);
    }
    auto* narrative = new ElegantCard;
    narrative->bodyLayout()->addWidget(sectionLabel(QStringLiteral("Here's how I'm getting you there")));
    narrative->bodyLayout()->addWidget(new KitLabel(
        s.narrative.isEmpty() ? QStringLiteral("Narrative coming soon.") : s.narrative, KitText::body));
    column->addWidget(narrative);
    column->addWidget(scope);
    column->addWidget(linkCard(QStringLiteral("Approvals waiting"),
        QStringLiteral("I'll draft; you approve. Tap to see what's queued."), [vm] {
            if (vm)
                vm->openApprovals();
        }));
    auto* history = new ElegantCard;
    history->bodyLayout()->addWidget(sectionLabel(QStringLiteral("How it's tracking")));
    for (const QString& text : _vm->historyLines())
        history->bodyLayout()->addWidget(new KitLabel(QStringLiteral("• ") + text, KitText::small));
    column->addWidget(history);
    if (s.parentStrategyId) {
        column->addWidget(linkCard(
            {}, QStringLiteral("Replaces an earlier strategy. Tap to see what it looked like."), [vm] {
                if (vm)
                    vm->openReplaced();
            }));
    }
    if (_vm->showsControls()) {
        const StrategyDetailViewModel::Control control = *_vm->control();
        auto* button = new PrimaryButton(_vm->isBusy() ? control.busyLabel : control.label);
        button->setEnabled(!_vm->isBusy());
        const PlanningAction action = control.action;
        connect(button, &PrimaryButton::activated, this, [vm, action] {
            if (vm)
                vm->run(action);
        });
        column->addWidget(button, 0, Qt::AlignRight);
    }
    return holder;
}
