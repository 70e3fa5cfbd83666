#include "features/planning/checkin_library_page.h"

#include "features/planning/library_add_affordance.h"
#include "features/planning/planning_libraries.h"
#include "shell/app_scaffold.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"

#include <QPointer>
#include <QVBoxLayout>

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
        return planning_widgets::addAffordance<CheckinLibraryEntry>(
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
    _scaffold->show(_vm->library().loadState());
}
