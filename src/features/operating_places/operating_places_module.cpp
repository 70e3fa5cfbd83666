#include "features/operating_places/operating_places_module.h"

#include "account_state/scope_context_view_model.h"
#include "features/operating_places/operating_places_pages.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule operatingPlacesModule()
{
    FeatureModule module;
    module.name = QStringLiteral("operating_places");
    module.registerRoutes = [] {
        RouteRegistry::setPage(QStringLiteral("/profile/operates-subjects"),
            [](const RouteState&) -> QWidget* { return new OperatesSubjectsPage; });
        RouteRegistry::setPage(
            QStringLiteral("/profile/operates-subjects/add"), [](const RouteState& state) -> QWidget* {
                const QString* category = state.extra.get<QString>();
                return new BranchFormPage(
                    category ? *category : QStringLiteral("ORGANIZATION"), std::nullopt);
            });
        RouteRegistry::setPage(
            QStringLiteral("/profile/operates-subjects/:id/edit"), [](const RouteState& state) -> QWidget* {
                std::optional<Subject> subject;
                if (const Subject* given = state.extra.get<Subject>())
                    subject = *given;
                if (!subject) {
                    const QString id = state.pathParameters.value(QStringLiteral("id"));
                    for (const Subject& s : ScopeContextViewModel::instance().availableSubjects()) {
                        if (s.id == id)
                            subject = s;
                    }
                }
                if (!subject)
                    return new OperatesSubjectsPage;
                return new BranchFormPage(subject->category, subject);
            });
    };
    return module;
}
