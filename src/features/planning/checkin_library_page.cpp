#include "features/planning/checkin_library_page.h"

#include "features/planning/library_add_affordance.h"
#include "features/planning/planning_frames.h"
#include "features/planning/planning_libraries.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"

#include <QPointer>
#include <QVBoxLayout>

CheckinLibraryPage::CheckinLibraryPage(PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new CheckinLibraryViewModel(std::move(services), this);
    TemplateLibrarySettings settings;
    settings.title = QStringLiteral("Check-in library");
    settings.subtitle
        = QStringLiteral("Ready-made check-ins for your line of work. Add one and turn it on when "
                         "you're ready, and I'll handle the rest.");
    settings.introId = QStringLiteral("routines.library");
    settings.searchHint = QStringLiteral("Search check-ins");
    settings.icon = KitIcon::alarmClock;
    TemplateLibraryScaffold<CheckinLibraryEntry>::Accessors accessors;
    accessors.metaBuilder = [](const CheckinLibraryEntry& e) -> QWidget* {
        return new KitLabel(e.cadenceLabel, KitText::small, ink(&AppTheme::txtTertiary));
    };
    accessors.trailingBuilder = planning_widgets::addAffordanceBuilder<CheckinLibraryEntry>(
        _vm, QStringLiteral("Add to my check-ins"));
    _scaffold = planning_widgets::libraryScaffold<CheckinLibraryEntry>(this, _vm, settings, accessors);
    connect(&_vm->library(), &LibraryControllerBase::changed, this, &CheckinLibraryPage::render);
    render();
    _vm->library().load();
}

void CheckinLibraryPage::render()
{
    _scaffold->setEntries(_vm->library().entries());
    _scaffold->show(_vm->library().loadState());
}
