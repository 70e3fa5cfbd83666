#include "features/reports/reports_hub_page.h"

#include "features/reports/report_page_parts.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/strip_palette.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace report_parts;

namespace {

constexpr TextSpec hubSemibold { 16, 600, 0.2, 1.4 };

// A thin vertical strip in a card's colour.
class ColourStrip : public QWidget {
public:
    ColourStrip(const QColor& colour, qreal opacity)
        : _colour(colour)
    {
        _colour.setAlphaF(opacity);
        Zoom::setFixedWidth(this, 4);
        Zoom::setMinimumHeight(this, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_colour);
        p.drawRoundedRect(rect(), 2, 2);
    }

private:
    QColor _colour;
};

// A thin horizontal rule in the theme's neutral border colour.
class QuietRule : public QWidget {
public:
    QuietRule() { Zoom::setFixedHeight(this, 9); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRectF(0, height() / 2.0, width(), 1), AppTheme::bdrNeutral(this));
    }
};

} // namespace

ReportsHubPage::ReportsHubPage(ReportsKind kind, ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new ReportsHubViewModel(kind, std::move(services), this);
    QVBoxLayout* column = nullptr;
    QWidget* body = pageBody(&column);
    QWidget* list = columnHost(&_column, 20);
    _rows = KeyedRows(_column);
    _faces = reportFaces(list, loadingFace(kind));
    connect(_faces, &LoadFaces::retryRequested, _viewModel, [vm = _viewModel] { vm->fetch(); });
    _faces->setEmptyContent(
        { QStringLiteral("NOTHING HERE YET"), _viewModel->texts().emptyText, KitIcon::none, {} });
    if (_viewModel->texts().compileAction) {
        _emptyCompile = compileButton();
        _faces->setEmptyAction(_emptyCompile);
    }
    column->addWidget(_faces);
    const ReportsHubTexts& t = _viewModel->texts();
    AppScaffoldOptions options;
    options.scrollable = true;
    options.maxContentWidth = 820;
    options.introCard = PageIntroContent { t.introId, ReportsHubViewModel::introTitle(), t.introDescription,
        ReportsHubViewModel::introEyebrow(), t.introExample };
    AppScaffold::fill(this, t.title, body, options);
    connect(_viewModel, &ViewModel::changed, this, &ReportsHubPage::render);
    installScreenContext(this);
    render();
    _viewModel->fetch();
}

QWidget* ReportsHubPage::content() const
{
    return _faces->currentFace();
}

QWidget* ReportsHubPage::loadingFace(ReportsKind kind)
{
    if (kind == ReportsKind::subjects)
        return skeletonCards(4, 3);
    QVBoxLayout* c = nullptr;
    QWidget* face = columnHost(&c, 20);
    for (int i = 0; i < 3; ++i) {
        auto* block = new ElegantCard(CardStyles::flat);
        Zoom::setFixedHeight(block, 140);
        c->addWidget(block);
    }
    c->addStretch(1);
    return face;
}

void ReportsHubPage::render()
{
    const ReportsHubState& s = _viewModel->state();
    if (!s.load.isLoaded()) {
        _faces->show(s.load, false);
        return;
    }
    if (_emptyCompile)
        showCompiling(_emptyCompile);
    QList<KeyedRows::Row> rows;
    switch (_viewModel->kind()) {
    case ReportsKind::subjects:
        rows = daysRows();
        break;
    case ReportsKind::goals:
        rows = goalsRows();
        break;
    default:
        rows = specialRows();
        break;
    }
    if (!rows.isEmpty())
        _rows.sync(rows);
    _faces->show(s.load, rows.isEmpty());
}

PrimaryButton* ReportsHubPage::compileButton()
{
    auto* button = new PrimaryButton(QString());
    button->setFillWidth(true);
    showCompiling(button);
    connect(button, &PrimaryButton::activated, this, [this, button] { pickPeriod(button); });
    return button;
}

void ReportsHubPage::showCompiling(PrimaryButton* button) const
{
    const bool compiling = _viewModel->state().compiling();
    button->setText(compiling ? QStringLiteral("Compiling…") : QStringLiteral("Compile mine now"));
    button->setEnabled(!compiling);
}

void ReportsHubPage::pickPeriod(QWidget* anchor)
{
    if (_viewModel->state().compiling())
        return;
    QList<ElegantPopupItem<QString>> items;
    for (const auto& [text, period] : ReportsHubViewModel::compilePeriods())
        items.append({ period, text, KitIcon::sparkles });
    QPointer<ReportsHubViewModel> vm(_viewModel);
    ElegantPopupOptions options;
    options.menuWidth = 260;
    options.align = PopupAlign::end;
    showElegantPopup<QString>(
        anchor, items,
        [vm](const QString& period) {
            if (vm)
                vm->compileSelfDossier(period);
        },
        options);
}

QList<KeyedRows::Row> ReportsHubPage::daysRows()
{
    const ReportsHubState& s = _viewModel->state();
    if (!s.days || s.days->days.isEmpty())
        return {};
    QList<KeyedRows::Row> rows;
    QPointer<ReportsHubViewModel> vm(_viewModel);
    for (const DayListEntry& entry : _viewModel->dayEntries()) {
        if (entry.kind == DayListEntry::Kind::quietGap) {
            const QString text = entry.quietText;
            rows.append({ QStringLiteral("gap:") + text, [text] {
                             auto* line = new QWidget;
                             auto* r = new QHBoxLayout(line);
                             r->setContentsMargins(0, 0, 0, 0);
                             r->addWidget(new QuietRule, 1);
                             r->addWidget(label(text, KitText::captionLight, &AppTheme::txtTertiary));
                             r->addWidget(new QuietRule, 1);
                             return line;
                         } });
            continue;
        }
        const DayReportSummary day = s.days->days[entry.dayIndex];
        QStringList key { QStringLiteral("day"), day.reportId, day.date,
            day.generatedAt ? day.generatedAt->toString(Qt::ISODateWithMs) : QString(), day.summary };
        for (const ReportHighlight& h : day.highlights)
            key << h.label << h.value;
        rows.append({ key.join(QChar(0x1f)), [this, vm, day] {
                         auto* card = new ElegantCard(CardStyles::standard);
                         card->setTappable(true);
                         QVBoxLayout* inner = nullptr;
                         QWidget* body = columnHost(&inner, 6);
                         const std::optional<QDateTime> parsed = day.parsedDate();
                         inner->addWidget(label(
                             parsed ? report_formats::dayTitle(parsed->date()) : day.date, KitText::title));
                         if (day.generatedAt)
                             inner->addWidget(label(QStringLiteral("Generated at ")
                                     + report_formats::formatGeneratedAt(*day.generatedAt),
                                 KitText::captionLight, &AppTheme::txtTertiary));
                         if (const QString summary = day.summary.trimmed(); !summary.isEmpty())
                             inner->addWidget(label(summary, KitText::small, &AppTheme::txtSecondary));
                         if (!day.highlights.isEmpty())
                             inner->addWidget(highlightChips(day.highlights));
                         card->setChild(body);
                         connect(card, &ElegantCard::activated, this, [vm, day] {
                             if (vm)
                                 vm->openDay(day);
                         });
                         return card;
                     } });
    }
    if (const std::optional<QString> older = _viewModel->olderDaysText()) {
        const QString text = s.loadingOlder() ? QStringLiteral("Loading…") : *older;
        const bool enabled = !s.loadingOlder();
        rows.append({ QStringLiteral("older:") + text,
            [this, vm, text, enabled] {
                auto* button = new TextActionButton(text);
                button->setEnabled(enabled);
                connect(button, &TextActionButton::activated, this, [vm] {
                    if (vm)
                        vm->loadOlderDays();
                });
                return button;
            },
            Qt::AlignHCenter });
    }
    return rows;
}

QList<KeyedRows::Row> ReportsHubPage::goalsRows()
{
    const ReportsHubState& s = _viewModel->state();
    QList<KeyedRows::Row> rows;
    QPointer<ReportsHubViewModel> vm(_viewModel);
    for (const GoalReportRow& goal : s.list.goals) {
        const QList<GoalStripRow> strips = ReportsHubViewModel::goalStrips(goal);
        QStringList key { QStringLiteral("goal"), goal.goalId, goal.goalName, goal.anchorSubjectName };
        for (const GoalStripRow& strip : strips)
            key << strip.label << strip.text << strip.reportId.value_or(QString())
                << QString::number(strip.active);
        const QColor colour = stripColorFor(goal.goalId);
        const QString name = goal.goalName;
        const QString anchor = goal.anchorSubjectName;
        rows.append({ key.join(QChar(0x1f)), [this, vm, strips, colour, name, anchor] {
                         auto* card = new ElegantCard(CardStyles::standard);
                         QVBoxLayout* inner = nullptr;
                         QWidget* body = columnHost(&inner, 8);
                         inner->addWidget(label(name, KitText::title));
                         if (!anchor.isEmpty())
                             inner->addWidget(label(
                                 QStringLiteral("on ") + anchor, KitText::small, &AppTheme::txtSecondary));
                         for (const GoalStripRow& strip : strips)
                             inner->addWidget(goalStrip(strip, colour, vm));
                         card->setChild(body);
                         return card;
                     } });
    }
    return rows;
}

QWidget* ReportsHubPage::goalStrip(
    const GoalStripRow& strip, const QColor& colour, const QPointer<ReportsHubViewModel>& vm)
{
    auto* rowCard = new ElegantCard(CardStyles::flat);
    rowCard->setPadding(KitInsets::symmetric(0, 4));
    auto* line = new QWidget;
    auto* r = new QHBoxLayout(line);
    r->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(line, r, 10);
    r->addWidget(new ColourStrip(colour, strip.active ? 1.0 : 0.35));
    const ThemeColor textRole = strip.active ? &AppTheme::txtPrimary : &AppTheme::txtTertiary;
    KitLabel* name
        = label(strip.label, KitText::captionSemiBold, strip.active ? &AppTheme::txtSecondary : textRole);
    Zoom::setFixedWidth(name, 100);
    r->addWidget(name);
    r->addWidget(label(strip.text, KitText::small, textRole, 2), 1);
    if (strip.reportId) {
        r->addWidget(new KitIconView(KitIcon::chevronRight, 16, ink(&AppTheme::txtTertiary)));
        rowCard->setTappable(true);
        const QString id = *strip.reportId;
        connect(rowCard, &ElegantCard::activated, this, [vm, id] {
            if (vm)
                vm->openReport(id);
        });
    }
    rowCard->setChild(line);
    return rowCard;
}

QList<KeyedRows::Row> ReportsHubPage::specialRows()
{
    const ReportsHubState& s = _viewModel->state();
    if (s.rows.isEmpty())
        return {};
    QList<KeyedRows::Row> rows;
    QPointer<ReportsHubViewModel> vm(_viewModel);
    if (_viewModel->texts().compileAction) {
        // Kept across renders; its button follows the compiling state.
        rows.append({ QStringLiteral("compile"), [this] {
                         auto* bar = new ElegantCard(CardStyles::standard);
                         QVBoxLayout* inner = nullptr;
                         QWidget* body = columnHost(&inner, 10);
                         inner->addWidget(
                             label(QStringLiteral("Want a fresh dossier on top of these?"), KitText::small));
                         _barCompile = compileButton();
                         inner->addWidget(_barCompile);
                         bar->setChild(body);
                         return bar;
                     } });
        if (_barCompile)
            showCompiling(_barCompile);
    }
    for (const SpecialReportItem& row : s.rows) {
        const QString key = QStringList { QStringLiteral("special"), row.id, row.capabilityLabel, row.title,
            row.subtitle.value_or(QString()) }
                                .join(QChar(0x1f));
        rows.append({ key,
            [this, vm, row] {
                auto* card = new ElegantCard(CardStyles::standard);
                card->setTappable(true);
                auto* line = new QWidget;
                auto* r = new QHBoxLayout(line);
                r->setContentsMargins(0, 0, 0, 0);
                Zoom::setSpacing(line, r, 12);
                r->addWidget(new ColourStrip(stripColorFor(row.id), 1.0));
                QVBoxLayout* text = nullptr;
                QWidget* textHost = columnHost(&text, 4);
                text->addWidget(label(row.capabilityLabel, KitText::captionSemiBold, &AppTheme::txtTertiary));
                text->addWidget(label(row.title, hubSemibold, &AppTheme::txtPrimary, 2));
                if (row.subtitle && !row.subtitle->isEmpty())
                    text->addWidget(label(*row.subtitle, KitText::small, &AppTheme::txtSecondary, 2));
                r->addWidget(textHost, 1);
                r->addWidget(new KitIconView(KitIcon::chevronRight, 16, ink(&AppTheme::txtTertiary)));
                card->setChild(line);
                connect(card, &ElegantCard::activated, this, [vm, row] {
                    if (vm)
                        vm->openSpecial(row);
                });
                return card;
            } });
    }
    return rows;
}
