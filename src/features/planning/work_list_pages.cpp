#include "features/planning/work_list_pages.h"

#include "base/async.h"

#include "features/planning/checkins_view_model.h"
#include "features/planning/follow_up_plans_view_model.h"
#include "features/planning/person_picker_sheet.h"
#include "features/planning/plan_detail_view_model.h"
#include "features/planning/planning_libraries.h"
#include "features/planning/projects_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/content/content_fonts.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The page frame of a simple list: the scaffold around a SetupListPage with
// a search bar and a "Browse library" action.
SetupListPage* buildListFrame(QWidget* owner, const QString& title, const PageIntroContent& intro,
    KitTextController* search, const QString& searchHint, std::function<void()> browse)
{
    auto* page = new SetupListPage(title, intro);
    ElegantListControls::Settings bar;
    bar.searchController = search;
    bar.searchHint = searchHint;
    if (browse) {
        auto* library = new TextActionButton(QStringLiteral("Browse library"));
        library->setIcon(KitIcon::sparkles);
        QObject::connect(library, &TextActionButton::activated, owner, [browse] { browse(); });
        bar.actions << library;
    }
    page->setControls(new ElegantListControls(bar), false);
    page->setSkeletonCount(5);
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppScaffold(title, page, options));
    return page;
}

// A drawn glyph before `text`, both in one row.
QHBoxLayout* glyphRow(KitIcon icon, QWidget* text, const KitInk& colour = ink(&AppTheme::txtSecondary))
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new KitIconView(icon, 16, colour), 0, Qt::AlignVCenter);
    row->addWidget(text, 1);
    return row;
}

// The icon of a project's linked item by its kind; a generic one for kinds
// the page does not know.
KitIcon memberKindIcon(const QString& kind)
{
    if (kind == u"note")
        return KitIcon::stickyNote;
    if (kind == u"routine")
        return KitIcon::alarmClock;
    if (kind == u"sequence")
        return KitIcon::workflow;
    if (kind == u"subject")
        return KitIcon::target;
    if (kind == u"task")
        return KitIcon::listChecks;
    return KitIcon::circleDot;
}

// The error card of a list: a warning icon with its title, the error text
// and "Try again".
QWidget* errorCard(const QString& title, const QString& message, std::function<void()> retry)
{
    auto* card = new ElegantCard;
    card->setAccentColour(AppTheme::warningClr(card));
    card->bodyLayout()->addLayout(glyphRow(
        KitIcon::alertTriangle, new KitLabel(title, KitText::captionSemiBold), ink(&AppTheme::warningClr)));
    card->bodyLayout()->addWidget(
        new KitLabel(message.isEmpty() ? QStringLiteral("Something went wrong.") : message, KitText::small,
            ink(&AppTheme::txtSecondary)));
    auto* again = new PrimaryButton(QStringLiteral("Try again"));
    QObject::connect(again, &PrimaryButton::activated, card, [retry] { retry(); });
    card->bodyLayout()->addWidget(again, 0, Qt::AlignRight);
    return card;
}

QWidget* emptyState(const QString& title, const QString& body, KitIcon icon, const QString& action,
    std::function<void()> onAction)
{
    TextActionButton* button = nullptr;
    if (!action.isEmpty()) {
        button = new TextActionButton(action);
        QObject::connect(button, &TextActionButton::activated, button, [onAction] { onAction(); });
    }
    return new ElegantEmptyState({ title, body, icon, {} }, button);
}

QWidget* noMatchLine()
{
    return new KitLabel(
        QStringLiteral("Nothing matches your search."), KitText::body, ink(&AppTheme::txtSecondary));
}

ElegantTone elegant(CheckinsViewModel::Tone tone)
{
    switch (tone) {
    case CheckinsViewModel::Tone::success:
        return ElegantTone::success;
    case CheckinsViewModel::Tone::warning:
        return ElegantTone::warning;
    case CheckinsViewModel::Tone::critical:
        return ElegantTone::critical;
    case CheckinsViewModel::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

ElegantTone elegant(FollowUpPlansViewModel::Tone tone)
{
    switch (tone) {
    case FollowUpPlansViewModel::Tone::info:
        return ElegantTone::info;
    case FollowUpPlansViewModel::Tone::success:
        return ElegantTone::success;
    case FollowUpPlansViewModel::Tone::warning:
        return ElegantTone::warning;
    case FollowUpPlansViewModel::Tone::critical:
        return ElegantTone::critical;
    case FollowUpPlansViewModel::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

// A row card: a gap below it, the title line with its chip and "Manage".
struct RowParts {
    QWidget* holder;
    ElegantCard* card;
    ElegantIconButton* manage;
};

RowParts rowCard(QWidget* context, const QString& title, const QString& chip, ElegantTone tone, bool withMenu)
{
    auto* holder = new QWidget;
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, ZoomScope::px(context, 12));
    auto* card = new ElegantCard;
    card->setAccessibleName(title);
    auto* line = new QHBoxLayout;
    auto* name = new KitLabel(title, KitText::subtitle);
    name->setMaxLines(2);
    line->addWidget(name, 1);
    line->addWidget(new ElegantToneChip(chip, tone), 0, Qt::AlignTop);
    ElegantIconButton* manage = nullptr;
    if (withMenu) {
        manage = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Manage"));
        manage->setFixedSize(ZoomScope::px(context, 32), ZoomScope::px(context, 32));
        line->addWidget(manage, 0, Qt::AlignTop);
    }
    card->bodyLayout()->addLayout(line);
    outer->addWidget(card);
    return { holder, card, manage };
}

void addDescription(ElegantCard* card, const std::optional<QString>& description)
{
    const QString text = description.value_or(QString()).trimmed();
    if (text.isEmpty())
        return;
    auto* label = new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary));
    label->setMaxLines(2);
    card->bodyLayout()->addWidget(label);
}

template<typename T, typename Act>
void showMenu(QWidget* anchor, const QStringList& entries, const T& item, QPointer<QObject> guard, Act act)
{
    if (entries.isEmpty())
        return;
    QList<ElegantPopupItem<QString>> items;
    for (const QString& entry : entries) {
        ElegantPopupItem<QString> row { entry, entry };
        row.destructive = entry == u"Remove" || entry == u"Archive" || entry == u"Stop";
        items << row;
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = 200;
    showElegantPopup<QString>(
        anchor, items,
        [guard, item, act](const QString& chosen) {
            if (guard)
                act(item, chosen);
        },
        options);
}

// "Add", a spinner while this entry is added, or "Added".
template<typename T>
QWidget* addAffordance(
    LibraryController<T>& library, const T& entry, const QString& tooltip, std::function<void()> add)
{
    if (library.isAdded(entry))
        return new ElegantToneChip(QStringLiteral("Added"), ElegantTone::success);
    if (library.isImporting(library.tagOf(entry))) {
        auto* spinner = new CircularLoader;
        spinner->setFixedSize(18, 18);
        return spinner;
    }
    auto* button = new TextActionButton(QStringLiteral("Add"));
    button->setIcon(KitIcon::plus);
    button->setToolTip(tooltip);
    button->setEnabled(!library.importing());
    button->setMinimumWidth(button->sizeHint().width()); // never elided in a narrow card
    QObject::connect(button, &TextActionButton::activated, button, [add] { add(); });
    return button;
}

} // namespace

CheckinsPage::CheckinsPage(PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new CheckinsViewModel(std::move(services), this);
    _search = new KitTextController(this);
    QPointer<CheckinsViewModel> vm(_vm);
    const PageIntroContent intro { QStringLiteral("routines"), QStringLiteral("Scheduled check-ins"),
        QStringLiteral("I run these check-ins for you automatically. Pause any of them whenever you want."),
        QStringLiteral("What are"),
        QStringLiteral("Every morning at 7, pull the overnight numbers and flag anything odd.") };
    _page = buildListFrame(this, QStringLiteral("Scheduled check-ins"), intro, _search,
        QStringLiteral("Search your check-ins"), [vm] {
            if (vm)
                vm->openLibrary();
        });
    _page->setErrorBuilder([vm](const QString& message) {
        return errorCard(QStringLiteral("I couldn't load your check-ins"), message, [vm] {
            if (vm)
                vm->list().reload();
        });
    });
    connect(_search, &KitTextController::textChanged, &_vm->list(), &ListControllerBase::setSearchText);
    connect(&_vm->list(), &ListControllerBase::changed, this,
        [this] { _page->setShowControls(_vm->controlsShown()); });
    _vm->list().bindPage(
        _page, [this](const Routine& r) { return buildRow(r); }, [] { return noMatchLine(); },
        [vm] {
            return emptyState(QStringLiteral("No check-ins running yet"),
                QStringLiteral("Ask me in chat to run something on a schedule and it will show up here."),
                KitIcon::alarmClock, QStringLiteral("Browse the check-in library"), [vm] {
                    if (vm)
                        vm->openLibrary();
                });
        });
    _vm->list().reload();
}

QWidget* CheckinsPage::buildRow(const Routine& routine)
{
    RowParts row = rowCard(this, routine.name, CheckinsViewModel::statusLabel(routine.status),
        elegant(CheckinsViewModel::statusTone(routine.status)), true);
    QPointer<ElegantIconButton> anchor(row.manage);
    connect(row.manage, &ElegantIconButton::activated, this, [this, anchor, routine] {
        if (anchor)
            openMenu(anchor, routine);
    });
    addDescription(row.card, routine.description);
    row.card->bodyLayout()->addWidget(
        new KitLabel(_vm->scheduleLine(routine), KitText::small, ink(&AppTheme::txtTertiary)));
    if (CheckinsViewModel::showsFailureNote(routine)) {
        auto* note
            = new KitLabel(CheckinsViewModel::failureNote(), KitText::small, ink(&AppTheme::warningClr));
        QFont font = note->font();
        font.setItalic(true);
        note->setFont(font);
        row.card->bodyLayout()->addWidget(note);
    }
    return row.holder;
}

void CheckinsPage::openMenu(QWidget* anchor, const Routine& routine)
{
    QPointer<CheckinsViewModel> vm(_vm);
    showMenu(anchor, _vm->list().menuFor(routine), routine, QPointer<QObject>(_vm),
        [vm](const Routine& r, const QString& action) {
            if (vm)
                vm->act(r, action);
        });
}

FollowUpPlansPage::FollowUpPlansPage(PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new FollowUpPlansViewModel(std::move(services), this);
    _search = new KitTextController(this);
    QPointer<FollowUpPlansViewModel> vm(_vm);
    const PageIntroContent intro { QStringLiteral("sequences"), QStringLiteral("Follow-up plans"),
        QStringLiteral(
            "Follow-up plans keep gentle pressure on the people you are waiting on. Every message waits "
            "for your approval before it goes out."),
        QStringLiteral("What are"),
        QStringLiteral("Nudge a prospect on day 0, day 3, and day 7 until they reply.") };
    _page = buildListFrame(this, QStringLiteral("Follow-up plans"), intro, _search,
        QStringLiteral("Search your follow-up plans"), [vm] {
            if (vm)
                vm->openLibrary();
        });
    _page->setErrorBuilder([vm](const QString& message) {
        return errorCard(QStringLiteral("I couldn't load your follow-up plans"), message, [vm] {
            if (vm)
                vm->list().reload();
        });
    });
    connect(_search, &KitTextController::textChanged, &_vm->list(), &ListControllerBase::setSearchText);
    connect(&_vm->list(), &ListControllerBase::changed, this,
        [this] { _page->setShowControls(_vm->controlsShown()); });
    _vm->list().bindPage(
        _page, [this](const Sequence& s) { return buildRow(s); }, [] { return noMatchLine(); },
        [vm] {
            return emptyState(QStringLiteral("No follow-up plans yet"),
                QStringLiteral(
                    "Ask me in chat to set up a follow-up plan for the people you are waiting on."),
                KitIcon::send, QStringLiteral("Browse the plan library"), [vm] {
                    if (vm)
                        vm->openLibrary();
                });
        });
    _vm->list().reload();
}

QWidget* FollowUpPlansPage::buildRow(const Sequence& plan)
{
    const QStringList menu = _vm->list().menuFor(plan);
    RowParts row = rowCard(this, plan.name, sequence_enums::label(plan.status),
        elegant(FollowUpPlansViewModel::statusTone(plan.status)), true);
    QPointer<ElegantIconButton> anchor(row.manage);
    row.manage->setEnabled(!menu.isEmpty());
    connect(row.manage, &ElegantIconButton::activated, this, [this, anchor, plan] {
        if (anchor)
            openMenu(anchor, plan);
    });
    row.card->setTappable(true);
    QPointer<FollowUpPlansViewModel> vm(_vm);
    connect(row.card, &ElegantCard::activated, this, [vm, plan] {
        if (vm)
            vm->openPlan(plan);
    });
    addDescription(row.card, plan.description);
    row.card->bodyLayout()->addWidget(
        new KitLabel(FollowUpPlansViewModel::summaryLine(plan), KitText::small, ink(&AppTheme::txtTertiary)));
    const QList<FollowUpPlansViewModel::LaneChip> chips = FollowUpPlansViewModel::laneChips(plan);
    if (!chips.isEmpty()) {
        auto* strip = new QWidget;
        auto* flow = new KitFlowLayout(strip, ZoomScope::px(this, 6), ZoomScope::px(this, 6));
        for (const FollowUpPlansViewModel::LaneChip& chip : chips)
            flow->addWidget(new ElegantToneChip(chip.text, elegant(chip.tone)));
        row.card->bodyLayout()->addWidget(strip);
    }
    return row.holder;
}

void FollowUpPlansPage::openMenu(QWidget* anchor, const Sequence& plan)
{
    QPointer<FollowUpPlansViewModel> vm(_vm);
    showMenu(anchor, _vm->list().menuFor(plan), plan, QPointer<QObject>(_vm),
        [vm](const Sequence& s, const QString& action) {
            if (vm)
                vm->act(s, action);
        });
}

ProjectsPage::ProjectsPage(PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new ProjectsViewModel(std::move(services), this);
    _search = new KitTextController(this);
    QPointer<ProjectsViewModel> vm(_vm);
    const PageIntroContent intro { QStringLiteral("projects"), QStringLiteral("Projects"),
        QStringLiteral(
            "Projects are bounded pieces of work with a clear finish line. Deliverables, launches, "
            "events. Anything you and I are working toward together that has a done state."),
        QStringLiteral("What are"), QStringLiteral("Redesign the product page by end of August.") };
    _page = buildListFrame(
        this, QStringLiteral("Projects"), intro, _search, QStringLiteral("Search your projects"), {});
    _page->setErrorBuilder([vm](const QString& message) {
        return errorCard(QStringLiteral("I couldn't load your projects"), message, [vm] {
            if (vm)
                vm->list().reload();
        });
    });
    connect(_search, &KitTextController::textChanged, &_vm->list(), &ListControllerBase::setSearchText);
    connect(&_vm->list(), &ListControllerBase::changed, this,
        [this] { _page->setShowControls(_vm->controlsShown()); });
    _vm->list().bindPage(
        _page, [this](const Project& p) { return buildRow(p); }, [] { return noMatchLine(); },
        [] {
            return emptyState(QStringLiteral("No projects yet"),
                QStringLiteral(
                    "Ask me in chat to set up a project for any piece of work you want to track to "
                    "completion."),
                KitIcon::files, QString(), {});
        });
    _vm->list().reload();
}

QWidget* ProjectsPage::buildRow(const Project& project)
{
    RowParts row = rowCard(this, project.name, ProjectsViewModel::statusLabel(project.status),
        ProjectsViewModel::statusTone(project.status) == ProjectsViewModel::Tone::success
            ? ElegantTone::success
            : ElegantTone::neutral,
        true);
    QPointer<ProjectsViewModel> vm(_vm);
    if (project.hasManuscript) {
        auto* studio = new ElegantIconButton(KitIcon::pencil, QStringLiteral("Open studio"));
        studio->setFixedSize(ZoomScope::px(this, 32), ZoomScope::px(this, 32));
        connect(studio, &ElegantIconButton::activated, this, [vm, project] {
            if (vm)
                vm->openStudio(project);
        });
        auto* line = static_cast<QHBoxLayout*>(row.card->bodyLayout()->itemAt(0)->layout());
        line->insertWidget(line->count() - 1, studio, 0, Qt::AlignTop);
    }
    QPointer<ElegantIconButton> anchor(row.manage);
    connect(row.manage, &ElegantIconButton::activated, this, [this, anchor, project, vm] {
        if (anchor && vm)
            showMenu(anchor, vm->list().menuFor(project), project, QPointer<QObject>(vm.data()),
                [vm](const Project& p, const QString& action) {
                    if (vm)
                        vm->act(p, action);
                });
    });
    row.card->setTappable(true);
    connect(row.card, &ElegantCard::activated, this, [vm, project] {
        if (vm)
            vm->openProject(project);
    });
    addDescription(row.card, project.brief);
    const QString meta = ProjectsViewModel::metaLine(project);
    if (!meta.isEmpty())
        row.card->bodyLayout()->addWidget(new KitLabel(meta, KitText::small, ink(&AppTheme::txtTertiary)));
    return row.holder;
}

CheckinLibraryPage::CheckinLibraryPage(PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new CheckinLibraryViewModel(std::move(services), this);
    QPointer<CheckinLibraryViewModel> vm(_vm);
    TemplateLibrarySettings settings;
    settings.title = QStringLiteral("Check-in library");
    settings.subtitle
        = QStringLiteral("Ready-made check-ins for your line of work. Add one and turn it on when "
                         "you're ready, and I'll handle the rest.");
    settings.introId = QStringLiteral("routines.library");
    settings.searchHint = QStringLiteral("Search check-ins");
    settings.icon = KitIcon::alarmClock;
    TemplateLibraryScaffold<CheckinLibraryEntry>::Accessors accessors;
    accessors.titleOf = [](const CheckinLibraryEntry& e) { return e.title; };
    accessors.descriptionOf = [](const CheckinLibraryEntry& e) { return e.summary; };
    accessors.categoryOf = [](const CheckinLibraryEntry& e) { return e.category; };
    accessors.metaBuilder = [](const CheckinLibraryEntry& e) -> QWidget* {
        return new KitLabel(e.cadenceLabel, KitText::small, ink(&AppTheme::txtTertiary));
    };
    accessors.trailingBuilder = [vm](const CheckinLibraryEntry& e) -> QWidget* {
        if (!vm)
            return nullptr;
        return addAffordance<CheckinLibraryEntry>(
            vm->library(), e, QStringLiteral("Add to my check-ins"), [vm, e] {
                if (vm)
                    vm->add(e);
            });
    };
    _scaffold = new TemplateLibraryScaffold<CheckinLibraryEntry>(settings, accessors);
    _scaffold->setRefresh([vm]() -> QCoro::Task<> {
        if (vm)
            co_await vm->library().loadNow(true);
    });
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppScaffold(settings.title, _scaffold, options));
    connect(&_vm->library(), &LibraryControllerBase::changed, this, &CheckinLibraryPage::render);
    render();
    _vm->library().load();
}

void CheckinLibraryPage::render()
{
    _scaffold->setEntries(_vm->library().entries());
    _scaffold->setErrorText(_vm->library().error());
    _scaffold->setLoading(_vm->library().isLoading());
}

PlanLibraryPage::PlanLibraryPage(PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new PlanLibraryViewModel(std::move(services), this);
    QPointer<PlanLibraryViewModel> vm(_vm);
    TemplateLibrarySettings settings;
    settings.title = QStringLiteral("Follow-up plan library");
    settings.subtitle = QStringLiteral(
        "Ready-made follow-up plans. Add one, then ask me in chat to enroll the people you are waiting on.");
    settings.introId = QStringLiteral("sequences.library");
    settings.searchHint = QStringLiteral("Search follow-up plans");
    settings.icon = KitIcon::send;
    TemplateLibraryScaffold<FollowUpPlanLibraryEntry>::Accessors accessors;
    accessors.titleOf = [](const FollowUpPlanLibraryEntry& e) { return e.title; };
    accessors.descriptionOf = [](const FollowUpPlanLibraryEntry& e) { return e.summary; };
    accessors.categoryOf = [](const FollowUpPlanLibraryEntry& e) { return e.category; };
    accessors.metaBuilder = [](const FollowUpPlanLibraryEntry& e) -> QWidget* {
        return new KitLabel(PlanLibraryViewModel::metaLine(e), KitText::small, ink(&AppTheme::txtTertiary));
    };
    accessors.trailingBuilder = [vm](const FollowUpPlanLibraryEntry& e) -> QWidget* {
        if (!vm)
            return nullptr;
        return addAffordance<FollowUpPlanLibraryEntry>(
            vm->library(), e, QStringLiteral("Add to my follow-up plans"), [vm, e] {
                if (vm)
                    vm->add(e);
            });
    };
    accessors.onOpen = [vm](const FollowUpPlanLibraryEntry& e) {
        if (vm)
            vm->open(e);
    };
    _scaffold = new TemplateLibraryScaffold<FollowUpPlanLibraryEntry>(settings, accessors);
    _scaffold->setRefresh([vm]() -> QCoro::Task<> {
        if (vm)
            co_await vm->library().loadNow(true);
    });
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppScaffold(settings.title, _scaffold, options));
    connect(&_vm->library(), &LibraryControllerBase::changed, this, &PlanLibraryPage::render);
    render();
    _vm->library().load();
}

void PlanLibraryPage::render()
{
    _scaffold->setEntries(_vm->library().entries());
    _scaffold->setErrorText(_vm->library().error());
    _scaffold->setLoading(_vm->library().isLoading());
}

PlanReadPage::PlanReadPage(
    QString tag, std::optional<FollowUpPlanLibraryEntry> entry, PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new PlanReadViewModel(std::move(services), std::move(tag), std::move(entry), this);
    auto* body = new QWidget;
    _body = new QVBoxLayout(body);
    _body->setContentsMargins(
        ZoomScope::px(this, 24), ZoomScope::px(this, 16), ZoomScope::px(this, 24), ZoomScope::px(this, 32));
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    QPointer<PlanReadViewModel> vm(_vm);
    options.onBack = [vm] {
        if (vm)
            vm->back();
    };
    _scaffold = new AppScaffold(_vm->title(), body, options);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    for (const QKeySequence& key : { QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R) }) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [vm] {
            if (vm)
                vm->load(true);
        });
    }
    connect(_vm, &PlanReadViewModel::changed, this, &PlanReadPage::render);
    render();
    _vm->load();
}

void PlanReadPage::render()
{
    _scaffold->setTitle(_vm->title());
    delete _content;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 12));
    if (_vm->isLoading()) {
        column->addWidget(new ElegantRowSkeleton(1));
        column->addWidget(new ElegantRowSkeleton(3));
    } else if (_vm->error()) {
        auto* card = new ElegantCard;
        card->bodyLayout()->addWidget(
            new KitLabel(*_vm->error(), KitText::body, ink(&AppTheme::txtSecondary)));
        column->addWidget(card);
    } else {
        auto* top = new QHBoxLayout;
        top->addWidget(new ElegantToneChip(_vm->categoryLabel(), ElegantTone::neutral));
        top->addStretch();
        if (_vm->isAdded()) {
            top->addWidget(new ElegantToneChip(QStringLiteral("Added"), ElegantTone::success));
        } else {
            auto* add = new PrimaryButton(QStringLiteral("Add this plan"));
            if (_vm->isBusy()) {
                // A small white spinner in place of the label.
                add->setMinimumWidth(add->sizeHint().width());
                add->setText(QString());
                auto* spin = new QHBoxLayout(add);
                spin->setContentsMargins(0, 0, 0, 0);
                auto* spinner = new CircularLoader;
                spinner->setColour(QColor::fromRgba(AppTheme::inkOnFill));
                spinner->setFixedSize(ZoomScope::px(this, 16), ZoomScope::px(this, 16));
                spin->addWidget(spinner, 0, Qt::AlignCenter);
                add->setEnabled(false);
            }
            connect(add, &PrimaryButton::activated, _vm, &PlanReadViewModel::add);
            top->addWidget(add);
        }
        column->addLayout(top);
        const FollowUpPlanLibraryDetail& detail = *_vm->detail();
        if (!detail.summary.trimmed().isEmpty())
            column->addWidget(
                new KitLabel(detail.summary.trimmed(), KitText::body, ink(&AppTheme::txtSecondary)));
        auto* card = new ElegantCard;
        card->bodyLayout()->setSpacing(ZoomScope::px(this, 12));
        card->bodyLayout()->addWidget(new KitLabel(QStringLiteral("The plan"), KitText::captionSemiBold));
        if (detail.steps.isEmpty()) {
            card->bodyLayout()->addWidget(new KitLabel(
                QStringLiteral("This plan has no steps yet."), KitText::small, ink(&AppTheme::txtTertiary)));
        } else {
            auto* strip = new QWidget;
            auto* flow = new KitFlowLayout(strip, ZoomScope::px(this, 6), ZoomScope::px(this, 6));
            for (const FollowUpPlanLibraryStep& step : detail.steps)
                flow->addWidget(
                    new ElegantToneChip(PlanReadViewModel::dayLabel(step.offsetMinutes), ElegantTone::info));
            card->bodyLayout()->addWidget(strip);
            for (const FollowUpPlanLibraryStep& step : detail.steps) {
                auto* line = new QHBoxLayout;
                auto* day
                    = new KitLabel(PlanReadViewModel::dayLabel(step.offsetMinutes), KitText::captionSemiBold);
                day->setFixedWidth(ZoomScope::px(this, 64));
                line->addWidget(day, 0, Qt::AlignTop);
                line->addWidget(new KitLabel(PlanReadViewModel::stepBrief(step), KitText::body), 1);
                card->bodyLayout()->addLayout(line);
            }
        }
        auto* stop = new KitLabel(_vm->stopLine(), KitText::small, ink(&AppTheme::txtTertiary));
        QFont font = stop->font();
        font.setItalic(true);
        stop->setFont(font);
        card->bodyLayout()->addWidget(stop);
        column->addWidget(card);
    }
    column->addStretch();
    _body->addWidget(content);
    _content = content;
}

namespace {

ElegantTone elegant(plan_timeline::Tone tone)
{
    switch (tone) {
    case plan_timeline::Tone::success:
        return ElegantTone::success;
    case plan_timeline::Tone::warning:
        return ElegantTone::warning;
    case plan_timeline::Tone::info:
        return ElegantTone::info;
    case plan_timeline::Tone::critical:
        return ElegantTone::critical;
    case plan_timeline::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

// One chip of the person strip: a label, the accent look while selected and an
// optional small dot in a person's tone before the label.
class ScopeChip : public KitWidget {
public:
    ScopeChip(QString label, bool selected, std::optional<QColor> dot, std::function<void(QWidget*)> onTap)
        : _label(std::move(label))
        , _selected(selected)
        , _dot(std::move(dot))
        , _onTap(std::move(onTap))
    {
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(_label);
        if (_selected)
            setAccessibleDescription(QStringLiteral("selected"));
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(labelFont());
        const int dot = _dot ? px(6) + px(6) : 0;
        return QSize(px(12) + dot + fm.horizontalAdvance(_label) + px(12), fm.height() + px(12));
    }

protected:
    void clicked() override
    {
        if (_onTap)
            _onTap(this);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::accent));
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = _selected ? AppTheme::withAlpha(accent, 0.12) : QColor(Qt::transparent);
        if (!_selected && isHovered())
            fill = AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.05);
        p.setPen(QPen(_selected ? AppTheme::withAlpha(accent, 0.5) : AppTheme::bdrNeutral(this), 1));
        p.setBrush(fill);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        qreal x = px(12);
        if (_dot) {
            const qreal d = pxf(6);
            p.setPen(Qt::NoPen);
            p.setBrush(*_dot);
            p.drawEllipse(QRectF(x, (height() - d) / 2, d, d));
            x += d + px(6);
        }
        p.setFont(labelFont());
        p.setPen(_selected ? accent : AppTheme::txtPrimary(this));
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
    }

private:
    QFont labelFont() const
    {
        return ContentFonts::pixelFont(px(13), _selected ? QFont::DemiBold : QFont::Medium);
    }

    QString _label;
    bool _selected = false;
    std::optional<QColor> _dot;
    std::function<void(QWidget*)> _onTap;
};

// A timeline step's dot, a circle of 12 pixels: a solid disc in the tone's
// colour (filled), the tone at 35 % inside a 1.5-pixel ring of it (half), or
// an empty 1.5-pixel ring in the border colour at 60 % (hollow).
class StepDot : public KitWidget {
public:
    StepDot(plan_timeline::Dot look, ElegantTone tone)
        : _look(look)
        , _tone(tone)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { px(12), px(12) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal ring = pxf(1.5);
        const QRectF circle = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
        const QColor colour = ElegantSurface::toneColour(_tone);
        switch (_look) {
        case plan_timeline::Dot::filled:
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(rect()));
            return;
        case plan_timeline::Dot::half:
            p.setPen(QPen(colour, ring));
            p.setBrush(AppTheme::withAlpha(colour, 0.35));
            p.drawEllipse(circle);
            return;
        case plan_timeline::Dot::hollow:
            break;
        }
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::bdrMedium(this), 0.6), ring));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    }

private:
    plan_timeline::Dot _look;
    ElegantTone _tone;
};

// The "View someone…" sheet over `anchor`; the person tapped is focused.
QCoro::Task<> focusPicked(QPointer<QWidget> anchor, QPointer<PlanDetailViewModel> vm)
{
    if (!vm)
        co_return;
    const QList<SequenceEnrollment> people = vm->enrollments();
    const std::optional<QString> picked = co_await PersonPickerSheet::pick(anchor, people);
    if (vm && picked)
        vm->focusOn(*picked);
}

} // namespace

PlanDetailPage::PlanDetailPage(QString id, PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new PlanDetailViewModel(std::move(services), std::move(id), this);
    auto* body = new QWidget;
    _body = new QVBoxLayout(body);
    _body->setContentsMargins(
        ZoomScope::px(this, 24), ZoomScope::px(this, 16), ZoomScope::px(this, 24), ZoomScope::px(this, 32));
    _status = new ElegantToneChip(QString(), ElegantTone::neutral);
    _actions = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Plan actions"));
    QPointer<PlanDetailViewModel> vm(_vm);
    connect(_actions, &ElegantIconButton::activated, this, [this, vm] {
        if (!vm || !_actions)
            return;
        QList<ElegantPopupItem<QString>> items;
        for (const QString& entry : vm->planMenu()) {
            ElegantPopupItem<QString> item { entry, entry };
            item.destructive = entry == u"Archive";
            items << item;
        }
        if (items.isEmpty())
            return;
        ElegantPopupOptions options;
        options.align = PopupAlign::end;
        options.menuWidth = 200;
        showElegantPopup<QString>(
            _actions, items,
            [vm](const QString& action) {
                if (vm)
                    vm->actOnPlan(action);
            },
            options);
    });
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.actions << _status.data() << _actions.data();
    _scaffold = new AppScaffold(_vm->title(), body, options);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    for (const QKeySequence& key : { QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R) }) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, _vm, &PlanDetailViewModel::load);
    }
    connect(_vm, &PlanDetailViewModel::changed, this, &PlanDetailPage::render);
    render();
    _vm->load();
}

void PlanDetailPage::render()
{
    _scaffold->setTitle(_vm->title());
    const bool shown = !_vm->isLoading() && _vm->plan();
    if (_status) {
        _scaffold->setActionShown(_status, shown);
        if (shown) {
            _status->setText(sequence_enums::label(_vm->plan()->status));
            _status->setTone(elegant(FollowUpPlansViewModel::statusTone(_vm->plan()->status)));
        }
    }
    if (_actions)
        _scaffold->setActionShown(_actions, shown);
    delete _content;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 12));
    QPointer<PlanDetailViewModel> vm(_vm);
    if (_vm->isLoading()) {
        for (int i = 0; i < 5; ++i)
            column->addWidget(new ElegantRowSkeleton(i == 0 ? 3 : 2));
    } else if (_vm->error()) {
        column->addWidget(errorCard(QStringLiteral("I couldn't load this plan"), *_vm->error(), [vm] {
            if (vm)
                vm->load();
        }));
    } else if (!_vm->plan()) {
        auto* card = new ElegantCard;
        card->setAccentColour(AppTheme::warningClr(card));
        card->bodyLayout()->addWidget(
            new KitLabel(QStringLiteral("I couldn't find this plan"), KitText::captionSemiBold));
        column->addWidget(card);
    } else {
        column->addWidget(buildContent());
    }
    column->addStretch();
    _body->addWidget(content);
    _content = content;
}

QWidget* PlanDetailPage::buildContent()
{
    const Sequence& plan = *_vm->plan();
    QPointer<PlanDetailViewModel> vm(_vm);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 12));

    ElegantCommandDeck::Settings deck;
    deck.fillWidth = true; // as wide as the steps under it
    for (const PlanDetailViewModel::Figure& figure : _vm->figures()) {
        DeckStat stat { QString::number(figure.value), figure.label };
        if (figure.attention)
            stat.colour = AppTheme::warningClr(this);
        deck.stats << stat;
    }
    column->addWidget(new ElegantCommandDeck(deck));
    const QString description = plan.description.value_or(QString()).trimmed();
    if (!description.isEmpty())
        column->addWidget(new KitLabel(description, KitText::body, ink(&AppTheme::txtSecondary)));

    if (!_vm->enrollments().isEmpty()) {
        // One row that scrolls sideways.
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(ZoomScope::px(this, 6));
        for (const PlanDetailViewModel::Chip& chip : _vm->strip()) {
            std::optional<QColor> dot;
            if (chip.dot)
                dot = ElegantSurface::toneColour(elegant(*chip.dot));
            const std::optional<int> target = chip.enrollment;
            row->addWidget(new ScopeChip(chip.label, chip.selected, dot, [vm, target](QWidget* self) {
                if (!vm)
                    return;
                if (!target) {
                    vm->focusOn(std::nullopt);
                } else if (*target >= 0) {
                    vm->focusOn(vm->enrollments().at(*target).id);
                } else {
                    // Everyone on the plan, searchable.
                    const QPointer<QWidget> over(self);
                    runDetached(focusPicked(over, vm));
                }
            }));
        }
        row->addStretch();
        auto* scroller = new QScrollArea;
        scroller->setObjectName(QStringLiteral("personStrip"));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroller->viewport()->setAutoFillBackground(false);
        scroller->setWidget(strip);
        scroller->setFixedHeight(
            strip->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
        column->addWidget(scroller);
    }

    const QList<plan_timeline::Cell> cells = _vm->cells();
    if (cells.isEmpty()) {
        auto* card = new ElegantCard;
        card->bodyLayout()->addWidget(new KitLabel(
            QStringLiteral("This plan has no steps yet."), KitText::small, ink(&AppTheme::txtTertiary)));
        column->addWidget(card);
    }
    for (const plan_timeline::Cell& cell : cells)
        column->addWidget(buildCell(cell));
    auto* closing
        = new KitLabel(plan.stopOnReply ? QStringLiteral("Stops automatically for anyone who replies.")
                                        : QStringLiteral("Keeps going even after someone replies."),
            KitText::small, ink(&AppTheme::txtTertiary));
    QFont italic = closing->font();
    italic.setItalic(true);
    closing->setFont(italic);
    column->addWidget(closing);

    if (_vm->enrollments().isEmpty()) {
        auto* card = new ElegantCard;
        card->bodyLayout()->addWidget(new KitLabel(
            QStringLiteral("Nobody is on this plan yet. Ask me in chat to add someone."), KitText::small));
        column->addWidget(card);
        return holder;
    }
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(new KitLabel(QStringLiteral("Manage people"), KitText::subtitle), 1);
    headerRow->addWidget(new KitLabel(QString::number(_vm->enrollments().size()), KitText::small));
    // The rows are built once the section is opened (it starts closed).
    auto* people = new QWidget;
    auto* rows = new QVBoxLayout(people);
    for (int i = 0; _peopleOpen && i < _vm->enrollments().size(); ++i) {
        const SequenceEnrollment e = _vm->enrollments().at(i);
        if (i > 0)
            rows->addWidget(new ElegantDivider);
        auto* row = new QHBoxLayout;
        auto* words = new QVBoxLayout;
        auto* name = new KitLabel(e.displayContact(), KitText::captionSemiBold);
        name->setMaxLines(1);
        words->addWidget(name);
        const QString line = _vm->manageLine(e);
        if (!line.isEmpty())
            words->addWidget(new KitLabel(line, KitText::small, ink(&AppTheme::txtTertiary)));
        row->addLayout(words, 1);
        row->addWidget(new ElegantToneChip(
            PlanDetailViewModel::statusWords(e), elegant(PlanDetailViewModel::enrollmentTone(e))));
        auto* manage = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Manage"));
        QPointer<ElegantIconButton> anchor(manage);
        connect(manage, &ElegantIconButton::activated, this, [vm, anchor, e] {
            const QStringList entries = PlanDetailViewModel::enrollmentMenu(e);
            if (!vm || !anchor || entries.isEmpty())
                return;
            showMenu(anchor, entries, e, QPointer<QObject>(vm.data()),
                [vm](const SequenceEnrollment& who, const QString& action) {
                    if (vm)
                        vm->actOnEnrollment(who, action);
                });
        });
        row->addWidget(manage);
        rows->addLayout(row);
    }
    auto* accordion = new ElegantAccordion(header, people, _peopleOpen);
    connect(accordion, &ElegantAccordion::expansionChanged, this, [this](bool open) {
        const bool build = open && !_peopleOpen;
        _peopleOpen = open;
        if (build)
            QMetaObject::invokeMethod(this, &PlanDetailPage::render, Qt::QueuedConnection);
    });
    column->addWidget(accordion);
    return holder;
}

QWidget* PlanDetailPage::buildCell(const plan_timeline::Cell& cell)
{
    QPointer<PlanDetailViewModel> vm(_vm);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // One rail width for every dot, so the cards share one left edge.
    auto* railBox = new QWidget;
    railBox->setFixedWidth(ZoomScope::px(this, 24));
    auto* rail = new QVBoxLayout(railBox);
    rail->setContentsMargins(0, 0, 0, 0);
    rail->addWidget(
        new KitLabel(cell.number, KitText::small, ink(&AppTheme::txtTertiary)), 0, Qt::AlignHCenter);
    const plan_timeline::Dot look = plan_timeline::dot(cell.kind);
    rail->addWidget(new StepDot(look, elegant(plan_timeline::tone(cell.kind))), 0, Qt::AlignHCenter);
    rail->addStretch();
    row->addWidget(railBox);
    auto* card = new ElegantCard;
    auto* top = new QHBoxLayout;
    top->setSpacing(ZoomScope::px(this, 10));
    top->addWidget(new ElegantToneChip(cell.day, ElegantTone::info));
    auto* brief = new KitLabel(cell.brief, KitText::body);
    brief->setMaxLines(2);
    top->addWidget(brief, 1);
    top->addWidget(
        new ElegantToneChip(plan_timeline::chipText(cell.kind), elegant(plan_timeline::tone(cell.kind))));
    card->bodyLayout()->addLayout(top);
    if (!cell.line.isEmpty()) {
        const bool canOpen = !cell.people.isEmpty();
        auto* line = new TextActionButton(
            (canOpen ? (cell.expanded ? QStringLiteral("⌄ ") : QStringLiteral("› ")) : QString())
            + cell.line);
        line->setEnabled(canOpen);
        const qint64 order = cell.order;
        connect(line, &TextActionButton::activated, this, [vm, order] {
            if (vm)
                vm->toggle(order);
        });
        card->bodyLayout()->addWidget(line, 0, Qt::AlignLeft);
        if (canOpen && cell.expanded) {
            auto* chips = new QWidget;
            auto* flow = new KitFlowLayout(chips, ZoomScope::px(this, 6), ZoomScope::px(this, 6));
            for (int index : cell.people) {
                const SequenceEnrollment& e = _vm->enrollments().at(index);
                const QString id = e.id;
                flow->addWidget(new ScopeChip(e.displayContact(), false,
                    ElegantSurface::toneColour(elegant(PlanDetailViewModel::enrollmentTone(e))),
                    [vm, id](QWidget*) {
                        if (vm)
                            vm->focusOn(id);
                    }));
            }
            card->bodyLayout()->addWidget(chips);
        }
    }
    if (cell.output && _vm->focusedIndex()) {
        const plan_timeline::PersonOutput& out = *cell.output;
        const SequenceEnrollment person = _vm->enrollments().at(*_vm->focusedIndex());
        const qint64 order = cell.order;
        if (out.form == plan_timeline::PersonOutput::Form::failed) {
            auto* box = new ElegantCard;
            box->setAccentColour(ElegantSurface::toneColour(ElegantTone::critical));
            box->bodyLayout()->addWidget(new KitLabel(QStringLiteral("⚠ ") + out.text, KitText::small));
            card->bodyLayout()->addWidget(box);
            auto* again = new TextActionButton(out.action);
            connect(again, &TextActionButton::activated, this, [vm, person] {
                if (vm)
                    vm->actOnEnrollment(person, QStringLiteral("Try again"));
            });
            card->bodyLayout()->addWidget(again, 0, Qt::AlignLeft);
        } else if (out.chevron) {
            auto* toggle = new TextActionButton(
                (cell.expanded ? QStringLiteral("⌄ ") : QStringLiteral("› ")) + out.text);
            connect(toggle, &TextActionButton::activated, this, [vm, order] {
                if (vm)
                    vm->toggle(order);
            });
            card->bodyLayout()->addWidget(toggle, 0, Qt::AlignLeft);
        } else {
            auto* line = new KitLabel(out.text, out.ink ? KitText::captionSemiBold : KitText::small,
                out.ink ? fixedInk(ElegantSurface::toneColour(elegant(*out.ink)).rgba())
                        : ink(&AppTheme::txtTertiary));
            card->bodyLayout()->addWidget(line);
        }
        if (!out.detailSubject.isEmpty() || !out.detail.isEmpty()) {
            // The draft stands on the secondary surface, shaded against the
            // step's card in either theme.
            CardStyle shaded;
            shaded.fill = ink(&AppTheme::bgSecondary);
            auto* box = new ElegantCard(shaded);
            box->setObjectName(QStringLiteral("draftBox"));
            if (!out.detailSubject.isEmpty())
                box->bodyLayout()->addWidget(new KitLabel(out.detailSubject, KitText::captionSemiBold));
            if (!out.detail.isEmpty()) {
                auto* detail = new KitLabel(out.detail, KitText::small);
                detail->setMaxLines(6);
                box->bodyLayout()->addWidget(detail);
            }
            card->bodyLayout()->addWidget(box);
        }
        if (!out.location.isEmpty()) {
            QWidget* button = nullptr;
            const QString location = out.location;
            if (out.action == u"Review and send") {
                auto* primary = new PrimaryButton(out.action);
                connect(primary, &PrimaryButton::activated, this, [vm, location] {
                    if (vm)
                        vm->openLocation(location);
                });
                button = primary;
            } else {
                auto* text = new TextActionButton(out.action);
                connect(text, &TextActionButton::activated, this, [vm, location] {
                    if (vm)
                        vm->openLocation(location);
                });
                button = text;
            }
            card->bodyLayout()->addWidget(button, 0, Qt::AlignLeft);
        }
    }
    row->addWidget(card, 1);
    return holder;
}

ProjectDetailPage::ProjectDetailPage(QString id, PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new ProjectDetailViewModel(std::move(services), std::move(id), this);
    auto* body = new QWidget;
    _body = new QVBoxLayout(body);
    _body->setContentsMargins(
        ZoomScope::px(this, 24), ZoomScope::px(this, 16), ZoomScope::px(this, 24), ZoomScope::px(this, 32));
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    _scaffold = new AppScaffold(_vm->title(), body, options);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    for (const QKeySequence& key : { QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R) }) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, _vm, &ProjectDetailViewModel::load);
    }
    connect(_vm, &ProjectDetailViewModel::changed, this, &ProjectDetailPage::render);
    render();
    _vm->load();
}

void ProjectDetailPage::render()
{
    _scaffold->setTitle(_vm->title());
    delete _content;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 12));
    QPointer<ProjectDetailViewModel> vm(_vm);
    if (_vm->loadingProject()) {
        for (int i = 0; i < 3; ++i)
            column->addWidget(new ElegantRowSkeleton(2));
    } else if (_vm->error()) {
        column->addWidget(errorCard(QStringLiteral("I couldn't load this project"), *_vm->error(), [vm] {
            if (vm)
                vm->load();
        }));
    } else {
        if (const std::optional<Project>& project = _vm->project()) {
            auto* header = new ElegantCard;
            auto* line = new QHBoxLayout;
            line->addWidget(new KitLabel(project->name, KitText::title), 1);
            line->addWidget(
                new ElegantToneChip(ProjectsViewModel::statusLabel(project->status),
                    ProjectsViewModel::statusTone(project->status) == ProjectsViewModel::Tone::success
                        ? ElegantTone::success
                        : ElegantTone::neutral),
                0, Qt::AlignTop);
            header->bodyLayout()->addLayout(line);
            addDescription(header, project->brief);
            const QString due = project->targetDate.value_or(QString()).trimmed();
            if (!due.isEmpty())
                header->bodyLayout()->addLayout(glyphRow(KitIcon::calendar,
                    new KitLabel(QStringLiteral("Due ") + ProjectsViewModel::formatDate(due), KitText::small,
                        ink(&AppTheme::txtSecondary))));
            column->addWidget(header);
        }
        column->addWidget(new KitLabel(
            QStringLiteral("Linked items"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        if (_vm->loadingMembers()) {
            for (int i = 0; i < 3; ++i)
                column->addWidget(new ElegantRowSkeleton(1));
        } else if (_vm->groups().isEmpty()) {
            column->addWidget(new KitLabel(
                QStringLiteral(
                    "Nothing linked yet. Ask me in chat to add notes, check-ins, or topics to this project."),
                KitText::small, ink(&AppTheme::txtTertiary)));
        } else {
            for (const ProjectDetailViewModel::Group& group : _vm->groups()) {
                column->addWidget(new KitLabel(group.caption, KitText::small, ink(&AppTheme::txtTertiary)));
                for (const ProjectMember& member : group.members) {
                    auto* card = new ElegantCard;
                    auto* name = new KitLabel(member.memberName, KitText::body);
                    name->setMaxLines(1);
                    card->bodyLayout()->addLayout(glyphRow(memberKindIcon(group.kind), name));
                    if (member.role)
                        card->bodyLayout()->addWidget(
                            new KitLabel(*member.role, KitText::small, ink(&AppTheme::txtTertiary)));
                    column->addWidget(card);
                }
            }
        }
        if (_vm->loadingContext()) {
            column->addWidget(new KitLabel(
                QStringLiteral("Files"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
            column->addWidget(new ElegantRowSkeleton(1));
        } else if (_vm->context() && !_vm->context()->files.isEmpty()) {
            column->addWidget(new KitLabel(
                QStringLiteral("Files"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
            for (const ProjectContextFile& file : _vm->context()->files) {
                auto* card = new ElegantCard;
                auto* name = new KitLabel(file.name, KitText::body);
                name->setMaxLines(1);
                card->bodyLayout()->addLayout(glyphRow(KitIcon::fileText, name));
                column->addWidget(card);
            }
        }
    }
    column->addStretch();
    _body->addWidget(content);
    _content = content;
}
