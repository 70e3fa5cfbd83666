#pragma once

#include "features/reports/audit_view_models.h"
#include "shell/screen_context_registrar.h"
#include "shell/single_entity_screen_context.h"

#include <QWidget>

class LoadFaces;
class QStackedWidget;
class QVBoxLayout;
class AppScaffold;

// "/audit": start a competitive-intelligence audit and see the past ones.
class AuditPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    explicit AuditPage(ReportsServices services = {}, QWidget* parent = nullptr);
    AuditViewModel* viewModel() const { return _viewModel; }

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override
    {
        return _viewModel->screenSnapshot();
    }

private:
    void render();
    QWidget* heroCard();
    QWidget* pastAudits();
    void pickDate(bool start);

    AuditViewModel* _viewModel;
    LoadFaces* _faces;
    QVBoxLayout* _column;
};

// "/audit/:reportId": one audit, waiting while it is produced, then its
// status and analysis with a tab per audited user when there are several.
class AuditReportPage : public QWidget, public SingleEntityScreenContext<AuditReport> {
    Q_OBJECT
public:
    explicit AuditReportPage(QString reportId, ReportsServices services = {}, QWidget* parent = nullptr);
    AuditReportViewModel* viewModel() const { return _viewModel; }

protected:
    QString moduleId() const override { return QStringLiteral("audit.detail"); }
    QString contextTitle() const override { return QStringLiteral("This audit"); }
    const AuditReport* entity() const override;
    Json serialize(const AuditReport& report) const override
    {
        return AuditReportViewModel::serialize(report);
    }

private:
    void render();
    AuditReportViewModel* _viewModel;
    AppScaffold* _frame;
    LoadFaces* _faces;
    QStackedWidget* _loading; // the loading face: the skeleton, or the wait for the audit
    QVBoxLayout* _column;
    std::optional<AuditReportViewModel::Body> _shownBody;
};

// The analysis sections of a completed audit: the overview, and the
// sections of one audited user.
QWidget* buildAuditOverview(const Json& analysis);
QWidget* buildAuditPerUser(const Json& analysis, const QString& userId);
