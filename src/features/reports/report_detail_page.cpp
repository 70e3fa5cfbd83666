#include "features/reports/report_detail_page.h"

#include "features/reports/report_page_parts.h"
#include "features/reports/report_sections.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/load_faces.h"

#include <QVBoxLayout>

using namespace report_parts;

ReportDetailPage::ReportDetailPage(QString reportId, ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new ReportDetailViewModel(std::move(reportId), std::move(services), this);
    QVBoxLayout* column = nullptr;
    QWidget* body = pageBody(&column);
    _faces = reportFaces(columnHost(&_column, 0), skeletonCards(3, 4));
    _faces->setFailedTitle(QStringLiteral("I couldn't load this report."));
    connect(_faces, &LoadFaces::retryRequested, _viewModel, [vm = _viewModel] { vm->load(); });
    column->addWidget(_faces);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    _frame = AppScaffold::fill(this, _viewModel->title(), body, options);
    connect(_viewModel, &ViewModel::changed, this, &ReportDetailPage::render);
    installScreenContext(this);
    render();
    _viewModel->load();
}

const ReportDetail* ReportDetailPage::entity() const
{
    return _faces->phase() == LoadFaces::Phase::content ? _viewModel->report() : nullptr;
}

void ReportDetailPage::render()
{
    _frame->setTitle(_viewModel->title());
    const LoadState& load = _viewModel->state().report;
    const bool loaded = load.isLoaded() && _viewModel->report();
    // The sections are built once per loaded report: the view model tells a
    // change with a report on show only when an answer brought one.
    if (!loaded && _shownLoad == load)
        return;
    _shownLoad = load;
    if (loaded) {
        const ReportDetail& report = *_viewModel->report();
        QVBoxLayout* c = nullptr;
        _shown = columnHost(&c, 24);
        if (report.report) {
            c->addWidget(
                buildReportSections(report.period, *report.report, report.kind, _viewModel->services()));
        } else {
            auto* card = new ElegantCard(CardStyles::standard);
            QVBoxLayout* inner = nullptr;
            QWidget* cardBody = columnHost(&inner, 6);
            inner->addWidget(label(QStringLiteral("I couldn't read this report's body."), KitText::title));
            inner->addWidget(
                label(QStringLiteral("The metadata is here but the saved content didn't parse. The next "
                                     "scheduled run will fix this — nothing for you to do."),
                    KitText::small, &AppTheme::txtSecondary));
            card->setChild(cardBody);
            c->addWidget(card);
        }
        KitLabel* footer = label(_viewModel->generatedText(), KitText::captionLight, &AppTheme::txtTertiary);
        footer->setAlignment(Qt::AlignHCenter);
        c->addWidget(footer);
        c->addStretch(1);
        setContent(_column, _shown);
    }
    _faces->show(load, false);
}
