#include "features/reports/reports_module.h"

#include "features/reports/audit_pages.h"
#include "features/reports/day_report_page.h"
#include "features/reports/mentions_pages.h"
#include "features/reports/report_detail_page.h"
#include "features/reports/reports_hub_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule reportsModule()
{
    FeatureModule module;
    module.name = QStringLiteral("reports");
    module.registerRoutes = [] {
        const auto hub = [](ReportsKind kind) {
            return [kind](const RouteState&) -> QWidget* { return new ReportsHubPage(kind); };
        };
        RouteRegistry::setPage(QStringLiteral("/reports/by-subject"), hub(ReportsKind::subjects));
        RouteRegistry::setPage(QStringLiteral("/reports/by-goal"), hub(ReportsKind::goals));
        RouteRegistry::setPage(QStringLiteral("/reports/mentions"), hub(ReportsKind::mentions));
        RouteRegistry::setPage(QStringLiteral("/reports/social"), hub(ReportsKind::socialMedia));
        RouteRegistry::setPage(QStringLiteral("/reports/:reportId"), [](const RouteState& state) -> QWidget* {
            return new ReportDetailPage(state.pathParameter(QStringLiteral("reportId")));
        });
        RouteRegistry::setPage(QStringLiteral("/reports/day/:date"), [](const RouteState& state) -> QWidget* {
            std::optional<DayReportSummary> summary;
            if (const auto* args = state.extra.get<ReportDayViewArgs>())
                summary = args->summary;
            return new DayReportPage(state.pathParameter(QStringLiteral("date")), summary);
        });
        RouteRegistry::setPage(QStringLiteral("/mentions"),
            [](const RouteState&) -> QWidget* { return new DossierRequestPage; });
        RouteRegistry::setPage(QStringLiteral("/mentions/current"),
            [](const RouteState&) -> QWidget* { return new MentionsCurrentPage; });
        RouteRegistry::setPage(
            QStringLiteral("/mentions/reports/:reportId"), [](const RouteState& state) -> QWidget* {
                return new DossierReportPage(state.pathParameter(QStringLiteral("reportId")));
            });
        RouteRegistry::setPage(
            QStringLiteral("/audit"), [](const RouteState&) -> QWidget* { return new AuditPage; });
        RouteRegistry::setPage(QStringLiteral("/audit/:reportId"), [](const RouteState& state) -> QWidget* {
            return new AuditReportPage(state.pathParameter(QStringLiteral("reportId")));
        });
    };
    return module;
}
