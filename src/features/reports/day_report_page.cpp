#include "features/reports/day_report_page.h"

#include "base/async.h"
#include "features/reports/report_page_parts.h"
#include "shell/app_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace report_parts;

namespace {

constexpr TextSpec daySemibold { 15, 600, 0.2, 1.35 };

struct VerdictLook {
    KitIcon icon;
    ElegantTone tone;
};

VerdictLook verdictLook(DayReportGoalVerdict verdict)
{
    switch (verdict) {
    case DayReportGoalVerdict::advanced:
        return { KitIcon::trendingUp, ElegantTone::success };
    case DayReportGoalVerdict::setback:
        return { KitIcon::alertTriangle, ElegantTone::warning };
    default:
        return { KitIcon::circleDot, ElegantTone::neutral };
    }
}

QWidget* goalRowWidget(const DayReportGoal& goal)
{
    const VerdictLook look = verdictLook(goal.verdict);
    auto* row = new QWidget;
    auto* r = new QHBoxLayout(row);
    r->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, r, 8);
    const KitInk colour = look.tone == ElegantTone::neutral
        ? ink(&AppTheme::txtSecondary)
        : fixedInk(ElegantSurface::toneColour(look.tone).rgba());
    r->addWidget(new KitIconView(look.icon, 16, colour), 0, Qt::AlignTop);
    QVBoxLayout* text = nullptr;
    QWidget* textHost = columnHost(&text, 2);
    text->addWidget(label(goal.name, KitText::captionSemiBold));
    if (const QString note = goal.note.trimmed(); !note.isEmpty())
        text->addWidget(label(note, KitText::small, &AppTheme::txtSecondary));
    r->addWidget(textHost, 1);
    return row;
}

QWidget* goalsCallout(const QList<DayReportGoal>& goals)
{
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 8);
    c->addWidget(new ElegantSectionLabel(QStringLiteral("Where you stand")));
    const auto box = [](QWidget* child, std::optional<QColor> border) {
        auto* card = new ElegantCard(softBox);
        card->setPadding(KitInsets::all(12));
        card->setRadius(6);
        card->setAccentColour(border);
        card->setChild(child);
        return card;
    };
    if (goals.size() <= 3) {
        QVBoxLayout* inner = nullptr;
        QWidget* rows = columnHost(&inner, 8);
        for (int i = 0; i < goals.size(); ++i) {
            if (i > 0)
                inner->addWidget(new ElegantDivider(0.06));
            inner->addWidget(goalRowWidget(goals[i]));
        }
        c->addWidget(box(rows, std::nullopt));
    } else {
        for (const DayReportGoal& goal : goals) {
            const ElegantTone tone = verdictLook(goal.verdict).tone;
            c->addWidget(box(goalRowWidget(goal),
                tone == ElegantTone::neutral ? std::nullopt
                                             : std::optional(ElegantSurface::toneColour(tone))));
        }
    }
    return host;
}

} // namespace

DayReportPage::DayReportPage(
    QString date, std::optional<DayReportSummary> summary, ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new DayReportViewModel(std::move(date), std::move(summary), std::move(services), this);
    _body = columnHost(&_bodyColumn, 0);
    _faces = reportFaces(_body, skeletonCards(3, 3));
    // The faces take the body's width in every phase; the body itself is
    // laid out only while it shows.
    _faces->installEventFilter(this);
    _faces->setEmptyContent(
        { QStringLiteral("I couldn't find a report for this day."), {}, KitIcon::none, {} });
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &DayReportViewModel::load);
    AppScaffoldOptions options;
    options.showBack = true;
    _frame = AppScaffold::fill(this, _viewModel->title(), _faces, options);
    connect(_viewModel, &ViewModel::changed, this, &DayReportPage::render);
    render();
    _viewModel->load();
}

bool DayReportPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _faces && event->type() == QEvent::Resize)
        measured(static_cast<QResizeEvent*>(event)->size().width());
    if (_content && watched == _content
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QTimer::singleShot(0, this, [this] { measureOffsets(); });
    return QWidget::eventFilter(watched, event);
}

void DayReportPage::measured(int width)
{
    const bool wide = width >= wideFrom;
    if (_wide == wide)
        return;
    // Applied after the frame, so the new layout's own resize cannot loop.
    QTimer::singleShot(0, this, [this, wide] {
        if (_wide == wide)
            return;
        _wide = wide;
        if (_faces->phase() == LoadFaces::Phase::content)
            buildLayout();
    });
}

void DayReportPage::render()
{
    const DayReportState& s = _viewModel->state();
    const LoadState& load = s.report;
    const bool empty = !_viewModel->report();
    const bool loaded = load.isLoaded() && !empty;
    QPointer<DayReportViewModel> vm(_viewModel);
    _frame->setTitle(_viewModel->title());
    _frame->setActions(loaded ? (s.pdfBusy ? 2 : 1) : 0, [vm, loaded, busy = s.pdfBusy] {
        QList<QPointer<QWidget>> actions;
        if (!loaded)
            return actions;
        if (busy) {
            auto* box = new QWidget;
            Zoom::setFixedSize(box, 44, 44);
            auto* l = new QHBoxLayout(box);
            Zoom::setMargins(box, l, 13, 13, 13, 13);
            l->addWidget(new CircularLoader);
            actions << box;
        } else {
            auto* button = new ElegantIconButton(KitIcon::download, QStringLiteral("Save as PDF"));
            QObject::connect(button, &ElegantIconButton::activated, button, [vm] {
                if (vm)
                    vm->downloadPdf();
            });
            actions << button;
        }
        return actions;
    });

    // Every load shows the loading face first, so a report on show stays the
    // same report until the load changes.
    const bool same = _shownLoad && *_shownLoad == load && _shownEmpty == empty;
    if (same) {
        if (loaded && (s.railCollapsed != _shownCollapsed || s.activeChapter != _shownActive)) {
            if (s.railCollapsed != _shownCollapsed)
                buildLayout();
            else
                markActiveTile();
        }
        return;
    }
    _shownLoad = load;
    _shownEmpty = empty;
    _content = nullptr;
    _scroll = nullptr;
    _rail = nullptr;
    if (loaded) {
        buildContent();
        buildLayout();
    }
    _faces->show(load, empty);
    if (loaded)
        QTimer::singleShot(0, this, [this] {
            measureOffsets();
            updateActiveChapter();
        });
}

void DayReportPage::buildContent()
{
    const DayReportDetail& report = *_viewModel->report();
    QVBoxLayout* c = nullptr;
    _content = columnHost(&c, 20);
    Zoom::setMaximumWidth(_content, 820);
    _content->installEventFilter(this);
    _sections.clear();

    auto* top = new ElegantCard(CardStyles::standard);
    QVBoxLayout* inner = nullptr;
    QWidget* topBody = columnHost(&inner, 8);
    inner->addWidget(label(_viewModel->dayHeading(), KitText::heading));
    if (const std::optional<QString> generated = _viewModel->generatedLine())
        inner->addWidget(label(*generated, KitText::captionLight, &AppTheme::txtTertiary));
    if (const QString summary = report.summary.trimmed(); !summary.isEmpty())
        inner->addWidget(label(summary, KitText::body, &AppTheme::txtSecondary));
    if (!report.goals.isEmpty())
        inner->addWidget(goalsCallout(report.goals));
    if (!report.highlights.isEmpty())
        inner->addWidget(highlightChips(report.highlights));
    top->setChild(topBody);
    c->addWidget(top);

    if (report.chapters.isEmpty()) {
        auto* empty = new ElegantCard(CardStyles::standard);
        empty->setChild(label(QStringLiteral("This report doesn't have any chapters yet."), KitText::small,
            &AppTheme::txtSecondary));
        c->addWidget(empty);
    }
    QPointer<DayReportViewModel> vm(_viewModel);
    for (const DayReportChapter& chapter : report.chapters) {
        auto* card = new ElegantCard(CardStyles::standard);
        QVBoxLayout* ci = nullptr;
        QWidget* cb = columnHost(&ci, 8);
        ci->addWidget(label(chapter.title, KitText::title));
        if (!chapter.highlights.isEmpty())
            ci->addWidget(highlightChips(chapter.highlights));
        if (const QString summary = chapter.summary.trimmed(); !summary.isEmpty())
            ci->addWidget(label(summary, KitText::body, &AppTheme::txtSecondary));
        if (const std::optional<QString> note = DayReportViewModel::fullNoteId(chapter)) {
            auto* read = new TextActionButton(QStringLiteral("Read the full note"));
            const QString location = report_formats::reportLocation(*note);
            const ReportsServices services = _viewModel->services();
            connect(
                read, &TextActionButton::activated, this, [services, location] { services.open(location); });
            ci->addWidget(read, 0, Qt::AlignLeft);
        }
        card->setChild(cb);
        c->addWidget(card);
        _sections << card;
    }
    c->addStretch(1);
}

void DayReportPage::buildLayout()
{
    if (!_content)
        return;
    _content->setParent(nullptr);
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(root, column, 8);
    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* centred = new QWidget;
    auto* centre = new QHBoxLayout(centred);
    Zoom::setMargins(centred, centre, 16, 8, 16, 24);
    centre->addStretch(1);
    centre->addWidget(_content, 100);
    centre->addStretch(1);
    _scroll->setWidget(centred);
    connect(
        _scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &DayReportPage::updateActiveChapter);
    const bool hasChapters = !_viewModel->report()->chapters.isEmpty();
    _rail = nullptr;
    _tiles.clear();
    if (isWide()) {
        auto* row = new QWidget;
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(row, r, 16);
        if (hasChapters) {
            _rail = new QWidget;
            auto* railLayout = new QVBoxLayout(_rail);
            Zoom::setMargins(_rail, railLayout, 16, 8, 0, 0);
            r->addWidget(_rail, 0);
        }
        r->addWidget(_scroll, 1);
        column->addWidget(row, 1);
    } else {
        if (hasChapters) {
            auto* chapters = new TextActionButton(QStringLiteral("Chapters"));
            chapters->setIcon(KitIcon::tableOfContents);
            connect(chapters, &TextActionButton::activated, this, &DayReportPage::openChaptersSheet);
            auto* top = new QWidget;
            auto* t = new QHBoxLayout(top);
            Zoom::setMargins(top, t, 16, 8, 16, 0);
            t->addWidget(chapters);
            t->addStretch(1);
            column->addWidget(top);
        }
        column->addWidget(_scroll, 1);
    }
    setContent(_bodyColumn, root, false);
    _shownCollapsed = _viewModel->state().railCollapsed;
    buildRail();
}

void DayReportPage::buildRail()
{
    _shownActive = _viewModel->state().activeChapter;
    if (!_rail) {
        _shownActive = _viewModel->state().activeChapter;
        return;
    }
    auto* layout = static_cast<QVBoxLayout*>(_rail->layout());
    QPointer<DayReportViewModel> vm(_viewModel);
    if (_viewModel->state().railCollapsed) {
        auto* show = new ElegantIconButton(KitIcon::panelLeftOpen, QStringLiteral("Show chapters"));
        connect(show, &ElegantIconButton::activated, this, [vm] {
            if (vm)
                vm->setRailCollapsed(false);
        });
        setContent(layout, show);
        layout->addStretch(1);
        Zoom::setFixedWidth(_rail, 52);
        return;
    }
    Zoom::setFixedWidth(_rail, 260);
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 4);
    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new ElegantSectionLabel(QStringLiteral("Chapters")), 1);
    auto* hide = new ElegantIconButton(KitIcon::panelLeftClose, QStringLiteral("Hide chapters"));
    connect(hide, &ElegantIconButton::activated, this, [vm] {
        if (vm)
            vm->setRailCollapsed(true);
    });
    h->addWidget(hide);
    c->addWidget(head);
    _tiles.clear();
    const QList<DayReportChapter>& chapters = _viewModel->report()->chapters;
    for (int i = 0; i < chapters.size(); ++i) {
        const bool active = i == _viewModel->state().activeChapter;
        auto* tile = new ElegantCard(CardStyles::flat);
        tile->setPadding(KitInsets::symmetric(10, 8));
        tile->setTappable(true);
        if (active)
            tile->setAccentColour(QColor(AppTheme::accent));
        KitLabel* title = label(chapters[i].title, daySemibold, &AppTheme::txtPrimary, 2);
        if (active)
            title->setInk(fixedInk(AppTheme::accent));
        tile->setChild(title);
        connect(tile, &ElegantCard::activated, this, [this, i] { navigateToChapter(i); });
        c->addWidget(tile);
        _tiles << tile;
    }
    c->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(host);
    setContent(layout, scroll, false);
}

void DayReportPage::markActiveTile()
{
    // Only the two tiles whose state changes are restyled.
    const int active = _viewModel->state().activeChapter;
    for (int i : { _shownActive, active }) {
        if (i < 0 || i >= _tiles.size() || !_tiles[i])
            continue;
        auto* tile = static_cast<ElegantCard*>(_tiles[i].data());
        const bool on = i == active;
        tile->setAccentColour(on ? std::optional(QColor(AppTheme::accent)) : std::nullopt);
        if (auto* title = tile->findChild<KitLabel*>())
            title->setInk(on ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtPrimary));
    }
    _shownActive = active;
}

void DayReportPage::measureOffsets()
{
    _offsets.clear();
    if (!_content)
        return;
    for (const QPointer<QWidget>& section : _sections)
        _offsets << (section ? section->mapTo(_content, QPoint(0, 0)).y() : -1);
}

void DayReportPage::updateActiveChapter()
{
    if (!_scroll || _offsets.isEmpty())
        return;
    const int scrolled = _scroll->verticalScrollBar()->value();
    const int contentTop = _content->mapTo(_scroll->widget(), QPoint(0, 0)).y();
    QList<std::optional<int>> tops;
    tops.reserve(_offsets.size());
    for (int offset : _offsets)
        tops << (offset < 0 ? std::nullopt : std::optional(offset + contentTop - scrolled));
    _viewModel->setActiveChapter(DayReportViewModel::activeChapterFor(tops));
}

void DayReportPage::navigateToChapter(int index)
{
    if (!_viewModel->setActiveChapter(index) || !_scroll || index >= _offsets.size() || _offsets[index] < 0)
        return;
    const int contentTop = _content->mapTo(_scroll->widget(), QPoint(0, 0)).y();
    auto* animation = new QPropertyAnimation(_scroll->verticalScrollBar(), "value", this);
    animation->setDuration(280);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(qMin(_offsets[index] + contentTop, _scroll->verticalScrollBar()->maximum()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DayReportPage::openChaptersSheet()
{
    if (!_viewModel->report())
        return;
    const QList<DayReportChapter> chapters = _viewModel->report()->chapters;
    const int active = _viewModel->state().activeChapter;
    const OverlayContent<int> content = [chapters, active](const OverlayCloser<int>& closer) -> QWidget* {
        QVBoxLayout* c = nullptr;
        QWidget* host = columnHost(&c, 4);
        for (int i = 0; i < chapters.size(); ++i) {
            auto* tile = new ElegantCard(CardStyles::flat);
            tile->setTappable(true);
            tile->setPadding(KitInsets::symmetric(10, 10));
            KitLabel* title = label(chapters[i].title, i == active ? daySemibold : KitText::body);
            if (i == active)
                title->setInk(fixedInk(AppTheme::accent));
            tile->setChild(title);
            QObject::connect(tile, &ElegantCard::activated, tile, [closer, i] { closer.close(i); });
            c->addWidget(tile);
        }
        return host;
    };
    ElegantSheetOptions options;
    options.title = QStringLiteral("Chapters");
    options.scrollable = true;
    QPointer<DayReportPage> self(this);
    auto task = [](QPointer<DayReportPage> page, OverlayContent<int> body,
                    ElegantSheetOptions opts) -> QCoro::Task<> {
        const std::optional<int> chosen = co_await showElegantSheet<int>(page.data(), body, opts);
        if (page && chosen)
            page->navigateToChapter(*chosen);
    };
    runDetached(task(self, content, options));
}
