#include "features/planning/plan_library_page.h"

#include "features/planning/library_add_affordance.h"
#include "features/planning/planning_frames.h"
#include "features/planning/planning_libraries.h"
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
    accessors.metaBuilder = [](const FollowUpPlanLibraryEntry& e) -> QWidget* {
        return new KitLabel(PlanLibraryViewModel::metaLine(e), KitText::small, ink(&AppTheme::txtTertiary));
    };
    accessors.trailingBuilder = planning_widgets::addAffordanceBuilder<FollowUpPlanLibraryEntry>(
        _vm, QStringLiteral("Add to my follow-up plans"));
    accessors.onOpen = [vm](const FollowUpPlanLibraryEntry& e) {
        if (vm)
            vm->open(e);
    };
    _scaffold = planning_widgets::libraryScaffold<FollowUpPlanLibraryEntry>(this, _vm, settings, accessors);
    connect(&_vm->library(), &LibraryControllerBase::changed, this, &PlanLibraryPage::render);
    render();
    _vm->library().load();
}

void PlanLibraryPage::render()
{
    _scaffold->setEntries(_vm->library().entries());
    _scaffold->show(_vm->library().loadState());
}
