#include "features/planning/goal_library_page.h"

#include "features/planning/goal_library_view_model.h"
#include "features/planning/planning_frames.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QPointer>
#include <QVBoxLayout>

GoalLibraryPage::GoalLibraryPage(PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new GoalLibraryViewModel(std::move(services), this);
    QPointer<GoalLibraryViewModel> vm(_vm);

    TemplateLibrarySettings settings;
    settings.title = QStringLiteral("Goal library");
    settings.subtitle = QStringLiteral(
        "Goals other operators track. Pick one and we'll shape it to your business in chat.");
    settings.introId = QStringLiteral("goals.library");
    settings.searchHint = QStringLiteral("Search goals");
    settings.icon = KitIcon::target;
    TemplateLibraryScaffold<GoalLibraryEntry>::Accessors accessors;
    accessors.metaBuilder = [](const GoalLibraryEntry& e) -> QWidget* {
        const QString line = GoalLibraryViewModel::metaLine(e);
        if (line.isEmpty())
            return nullptr;
        return new KitLabel(line, KitText::small, ink(&AppTheme::txtSecondary));
    };
    accessors.trailingBuilder = [vm](const GoalLibraryEntry& e) -> QWidget* {
        auto* use = new TextActionButton(QStringLiteral("Use this goal"));
        use->setIcon(KitIcon::sparkles);
        QObject::connect(use, &TextActionButton::activated, use, [vm, e] {
            if (vm)
                vm->use(e);
        });
        return use;
    };
    _scaffold = planning_widgets::libraryScaffold<GoalLibraryEntry>(this, _vm, settings, accessors);

    connect(&_vm->library(), &LibraryControllerBase::changed, this, &GoalLibraryPage::render);
    render();
    _vm->library().load();
}

void GoalLibraryPage::render()
{
    LibraryController<GoalLibraryEntry>& library = _vm->library();
    _scaffold->setEntries(library.entries());
    _scaffold->show(library.loadState());
}
