#pragma once

#include "features/reports/day_report_view_model.h"

#include <QPointer>
#include <QWidget>

class LoadFaces;
class QScrollArea;
class QVBoxLayout;
class AppScaffold;

// "/reports/day/:date": one day's report, its chapters beside a rail from
// 900 px of body width (a sheet below), the active chapter following the
// scroll, and the day's PDF.
class DayReportPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 900;

    DayReportPage(QString date, std::optional<DayReportSummary> summary, ReportsServices services = {},
        QWidget* parent = nullptr);
    DayReportViewModel* viewModel() const { return _viewModel; }
    bool isWide() const { return _wide.value_or(false); }
    QScrollArea* scrollArea() const { return _scroll; }
    QWidget* rail() const { return _rail; }
    // The chapters' tops in the content, as last measured.
    const QList<int>& chapterOffsets() const { return _offsets; }
    // Recomputes the active chapter from the cached offsets (what a scroll
    // step runs).
    void updateActiveChapter();
    void navigateToChapter(int index);
    void openChaptersSheet();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void buildContent();
    void buildLayout();
    void buildRail();
    void markActiveTile();
    void measureOffsets();
    void measured(int width);

    DayReportViewModel* _viewModel;
    AppScaffold* _frame;
    LoadFaces* _faces;
    QWidget* _body; // the faces' content
    QVBoxLayout* _bodyColumn;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr; // the top card and the chapters
    QList<QPointer<QWidget>> _sections;
    QList<QPointer<QWidget>> _tiles;
    QList<int> _offsets;
    QWidget* _rail = nullptr;
    std::optional<bool> _wide;
    // What the faces were last given.
    std::optional<LoadState> _shownLoad;
    bool _shownEmpty = false;
    bool _shownCollapsed = false;
    int _shownActive = -1;
};
