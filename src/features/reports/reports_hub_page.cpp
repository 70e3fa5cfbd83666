#include "features/reports/reports_hub_page.h"

#include "features/reports/report_page_parts.h"
#include "features/reports/reports_frame.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/strip_palette.h"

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
        setFixedWidth(4);
        setMinimumHeight(18);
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
    QuietRule() { setFixedHeight(9); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRectF(0, height() / 2.0, width(), 1), AppTheme::bdrNeutral(this));
    }
};

QWidget* highlightRow(const QList<ReportHighlight>& highlights)
{
    auto* host = new QWidget;
    auto* flow = new KitFlowLayout(host, 8, 8);
    for (const ReportHighlight& h : highlights) {
        auto* chip = new ElegantCard(softBox);
        auto* line = new QWidget;
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(0);
        r->addWidget(label(h.label + QStringLiteral(": "), KitText::captionLight, &AppTheme::txtTertiary));
        r->addWidget(label(h.value, KitText::captionSemiBold));
        chip->setChild(line);
        flow->addWidget(chip);
    }
    return host;
}

} // namespace

ReportsHubPage::ReportsHubPage(ReportsKind kind, ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new ReportsHubViewModel(kind, std::move(services), this);
    QWidget* body = pageBody(&_column);
    const ReportsHubTexts& t = _viewModel->texts();
    AppScaffoldOptions options;
    options.scrollable = true;
    options.maxContentWidth = 820;
    options.introCard = PageIntroContent { t.introId, ReportsHubViewModel::introTitle(), t.introDescription,
        ReportsHubViewModel::introEyebrow(), t.introExample };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppScaffold(t.title, body, options));
    connect(_viewModel, &ViewModel::changed, this, &ReportsHubPage::render);
    installScreenContext(this);
    render();
    _viewModel->fetch();
}

void ReportsHubPage::render()
{
    const ReportsHubState& s = _viewModel->state();
    QPointer<ReportsHubViewModel> vm(_viewModel);
    if (s.loading) {
        if (_viewModel->kind() == ReportsKind::subjects) {
            _shown = skeletonCards(4, 3);
        } else {
            QVBoxLayout* c = nullptr;
            _shown = columnHost(&c, 20);
            for (int i = 0; i < 3; ++i) {
                auto* block = new ElegantCard(CardStyles::flat);
                block->setFixedHeight(140);
                c->addWidget(block);
            }
            c->addStretch(1);
        }
    } else if (s.error) {
        _shown = messageCard(
            QString(), QStringLiteral("I couldn't load your reports."), QStringLiteral("Try again"), [vm] {
                if (vm)
                    vm->fetch();
            });
    } else {
        switch (_viewModel->kind()) {
        case ReportsKind::subjects:
            _shown = daysBody();
            break;
        case ReportsKind::goals:
            _shown = goalsBody();
            break;
        default:
            _shown = specialBody();
            break;
        }
    }
    setContent(_column, _shown);
}

QWidget* ReportsHubPage::emptyState()
{
    auto* outer = new QWidget;
    auto* centre = new QHBoxLayout(outer);
    centre->setContentsMargins(0, 24, 0, 0);
    auto* card = new ElegantCard(CardStyles::standard);
    card->setMaximumWidth(480);
    QVBoxLayout* inner = nullptr;
    QWidget* body = columnHost(&inner, 10);
    inner->addWidget(new ElegantSectionLabel(QStringLiteral("NOTHING HERE YET")));
    inner->addWidget(label(_viewModel->texts().emptyText, KitText::small, &AppTheme::txtSecondary));
    if (_viewModel->texts().compileAction)
        inner->addWidget(compileButton());
    card->setChild(body);
    centre->addStretch(1);
    centre->addWidget(card, 10);
    centre->addStretch(1);
    return outer;
}

QWidget* ReportsHubPage::compileButton()
{
    const bool compiling = _viewModel->state().compiling;
    auto* button
        = new PrimaryButton(compiling ? QStringLiteral("Compiling…") : QStringLiteral("Compile mine now"));
    button->setFillWidth(true);
    button->setEnabled(!compiling);
    connect(button, &PrimaryButton::activated, this, [this, button] { pickPeriod(button); });
    return button;
}

void ReportsHubPage::pickPeriod(QWidget* anchor)
{
    if (_viewModel->state().compiling)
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

QWidget* ReportsHubPage::daysBody()
{
    const ReportsHubState& s = _viewModel->state();
    if (!s.days || s.days->days.isEmpty())
        return emptyState();
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 20);
    QPointer<ReportsHubViewModel> vm(_viewModel);
    for (const DayListEntry& entry : _viewModel->dayEntries()) {
        if (entry.kind == DayListEntry::Kind::quietGap) {
            auto* line = new QWidget;
            auto* r = new QHBoxLayout(line);
            r->setContentsMargins(0, 0, 0, 0);
            r->addWidget(new QuietRule, 1);
            r->addWidget(label(entry.quietText, KitText::captionLight, &AppTheme::txtTertiary));
            r->addWidget(new QuietRule, 1);
            c->addWidget(line);
            continue;
        }
        const DayReportSummary& day = s.days->days[entry.dayIndex];
        auto* card = new ElegantCard(CardStyles::standard);
        card->setTappable(true);
        QVBoxLayout* inner = nullptr;
        QWidget* body = columnHost(&inner, 6);
        const std::optional<QDateTime> parsed = day.parsedDate();
        inner->addWidget(label(parsed ? report_formats::dayTitle(parsed->date()) : day.date, KitText::title));
        if (day.generatedAt)
            inner->addWidget(
                label(QStringLiteral("Generated at ") + report_formats::formatGeneratedAt(*day.generatedAt),
                    KitText::captionLight, &AppTheme::txtTertiary));
        if (const QString summary = day.summary.trimmed(); !summary.isEmpty())
            inner->addWidget(label(summary, KitText::small, &AppTheme::txtSecondary));
        if (!day.highlights.isEmpty())
            inner->addWidget(highlightRow(day.highlights));
        card->setChild(body);
        const DayReportSummary copy = day;
        connect(card, &ElegantCard::activated, this, [vm, copy] {
            if (vm)
                vm->openDay(copy);
        });
        c->addWidget(card);
    }
    if (const std::optional<QString> older = _viewModel->olderDaysText()) {
        auto* button = new TextActionButton(s.loadingOlder ? QStringLiteral("Loading…") : *older);
        button->setEnabled(!s.loadingOlder);
        connect(button, &TextActionButton::activated, this, [vm] {
            if (vm)
                vm->loadOlderDays();
        });
        c->addWidget(button, 0, Qt::AlignHCenter);
    }
    c->addStretch(1);
    return host;
}

QWidget* ReportsHubPage::goalsBody()
{
    const ReportsHubState& s = _viewModel->state();
    if (s.list.goals.isEmpty())
        return emptyState();
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 20);
    QPointer<ReportsHubViewModel> vm(_viewModel);
    for (const GoalReportRow& goal : s.list.goals) {
        const QColor colour = stripColorFor(goal.goalId);
        auto* card = new ElegantCard(CardStyles::standard);
        QVBoxLayout* inner = nullptr;
        QWidget* body = columnHost(&inner, 8);
        inner->addWidget(label(goal.goalName, KitText::title));
        if (!goal.anchorSubjectName.isEmpty())
            inner->addWidget(label(
                QStringLiteral("on ") + goal.anchorSubjectName, KitText::small, &AppTheme::txtSecondary));
        for (const GoalStripRow& strip : ReportsHubViewModel::goalStrips(goal)) {
            auto* rowCard = new ElegantCard(CardStyles::flat);
            rowCard->setPadding(KitInsets::symmetric(0, 4));
            auto* line = new QWidget;
            auto* r = new QHBoxLayout(line);
            r->setContentsMargins(0, 0, 0, 0);
            r->setSpacing(10);
            r->addWidget(new ColourStrip(colour, strip.active ? 1.0 : 0.35));
            const ThemeColor textRole = strip.active ? &AppTheme::txtPrimary : &AppTheme::txtTertiary;
            KitLabel* name = label(
                strip.label, KitText::captionSemiBold, strip.active ? &AppTheme::txtSecondary : textRole);
            name->setFixedWidth(100);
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
            inner->addWidget(rowCard);
        }
        card->setChild(body);
        c->addWidget(card);
    }
    c->addStretch(1);
    return host;
}

QWidget* ReportsHubPage::specialBody()
{
    const ReportsHubState& s = _viewModel->state();
    if (s.rows.isEmpty())
        return emptyState();
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 20);
    QPointer<ReportsHubViewModel> vm(_viewModel);
    if (_viewModel->texts().compileAction) {
        auto* bar = new ElegantCard(CardStyles::standard);
        QVBoxLayout* inner = nullptr;
        QWidget* body = columnHost(&inner, 10);
        inner->addWidget(label(QStringLiteral("Want a fresh dossier on top of these?"), KitText::small));
        inner->addWidget(compileButton());
        bar->setChild(body);
        c->addWidget(bar);
    }
    for (const SpecialReportItem& row : s.rows) {
        auto* card = new ElegantCard(CardStyles::standard);
        card->setTappable(true);
        auto* line = new QWidget;
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(12);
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
        const SpecialReportItem copy = row;
        connect(card, &ElegantCard::activated, this, [vm, copy] {
            if (vm)
                vm->openSpecial(copy);
        });
        c->addWidget(card);
    }
    c->addStretch(1);
    return host;
}
