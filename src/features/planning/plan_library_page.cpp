#include "features/planning/plan_library_page.h"

#include "features/planning/library_add_affordance.h"
#include "features/planning/planning_libraries.h"
#include "shell/app_scaffold.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"

#include <QPointer>
#include <QVBoxLayout>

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
        return planning_widgets::addAffordance<FollowUpPlanLibraryEntry>(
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
    _scaffold->show(_vm->library().loadState());
}
