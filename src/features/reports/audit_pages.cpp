#include "features/reports/audit_pages.h"

#include "base/async.h"
#include "features/reports/audit_analysis.h"
#include "features/reports/report_page_parts.h"
#include "shell/app_scaffold.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/status_pill.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace report_parts;

namespace {

constexpr TextSpec auditSemibold { 15, 600, 0.2, 1.35 };
constexpr TextSpec auditItalic { 13, 400, 0.2, 1.4 };

KitLabel* coloured(const QString& text, const TextSpec& spec, QRgb colour)
{
    auto* l = new KitLabel(text, spec);
    l->setInk(fixedInk(colour));
    return l;
}

QWidget* auditChip(const QString& text)
{
    auto* chip = new ElegantCard(CardStyles::flat);
    chip->setPadding(KitInsets::symmetric(8, 3));
    chip->setRadius(10);
    chip->setChild(label(text, KitText::captionLight, &AppTheme::txtSecondary));
    return chip;
}

QWidget* expandable(QWidget* content, const QString& title, bool initiallyExpanded = false)
{
    auto* card = new ElegantCard(CardStyles::standard);
    card->setRadius(16);
    card->setChild(new ElegantAccordion(label(title, KitText::title), content, initiallyExpanded));
    return card;
}

// A bar split in three parts by weight.
class SentimentBarView : public QWidget {
public:
    explicit SentimentBarView(std::array<int, 3> weights)
        : _weights(weights)
    {
        Zoom::setFixedHeight(this, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int total = _weights[0] + _weights[1] + _weights[2];
        if (total <= 0)
            return;
        const QRgb colours[] = { AppTheme::checkGreen, AppTheme::warningAmber, AppTheme::errorRed };
        qreal x = 0;
        QPainterPath clip;
        clip.addRoundedRect(rect(), 4, 4);
        p.setClipPath(clip);
        for (int i = 0; i < 3; ++i) {
            const qreal w = width() * qreal(_weights[i]) / total;
            if (w > 0)
                p.fillRect(QRectF(x, 0, w, height()), QColor(colours[i]));
            x += w;
        }
    }

private:
    std::array<int, 3> _weights;
};

QWidget* listOf(const Json* value, const std::function<QWidget*(const Json&)>& item, int spacing = 8)
{
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, spacing);
    if (value && value->is_array()) {
        for (const Json& entry : *value) {
            if (entry.is_object())
                c->addWidget(item(entry));
        }
    }
    return host;
}

QWidget* narratives(const Json& value)
{
    if (!value.is_array())
        return new QWidget;
    return listOf(&value, [](const Json& n) {
        auto* card = new ElegantCard(CardStyles::flat);
        QVBoxLayout* c = nullptr;
        QWidget* body = columnHost(&c, 4);
        auto* top = new QWidget;
        auto* t = new QHBoxLayout(top);
        t->setContentsMargins(0, 0, 0, 0);
        t->addWidget(label(audit_analysis::text(n, "narrative").value_or(QString()), auditSemibold), 1);
        const QString trend = audit_analysis::text(n, "engagementTrend").value_or(QString());
        if (const std::optional<QRgb> colour = audit_analysis::trendColour(trend))
            t->addWidget(coloured(trend, KitText::captionSemiBold, *colour));
        else
            t->addWidget(label(trend, KitText::captionSemiBold, &AppTheme::txtSecondary));
        c->addWidget(top);
        if (const auto d = audit_analysis::text(n, "description"))
            c->addWidget(label(*d, KitText::small, &AppTheme::txtSecondary));
        if (const auto r = audit_analysis::text(n, "recommendation"))
            c->addWidget(coloured(*r, auditItalic, AppTheme::accent));
        card->setChild(body);
        return card;
    });
}

QWidget* opportunities(const Json& value)
{
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 10);
    if (!value.is_object())
        return host;
    const std::pair<const char*, std::pair<const char*, QRgb>> groups[] = {
        { "captured", { "Captured", AppTheme::checkGreen } },
        { "missed", { "Missed", AppTheme::errorRed } },
        { "upcoming", { "Upcoming", AppTheme::warningAmber } },
    };
    for (const auto& [key, look] : groups) {
        const Json* list = json::find(value, key);
        if (!list || !list->is_array() || list->empty())
            continue;
        const QRgb colour = look.second;
        c->addWidget(coloured(QString::fromLatin1(look.first), KitText::captionSemiBold, colour));
        c->addWidget(listOf(list, [colour](const Json& o) {
            QVBoxLayout* inner = nullptr;
            QWidget* item = columnHost(&inner, 2);
            inner->addWidget(
                coloured(QStringLiteral("● ") + audit_analysis::text(o, "topic").value_or(QString()),
                    KitText::small, colour));
            if (const QString detail = audit_analysis::opportunityDetail(o); !detail.isEmpty())
                inner->addWidget(label(detail, KitText::small, &AppTheme::txtSecondary));
            return item;
        }));
    }
    return host;
}

QWidget* contentEffectiveness(const Json& value)
{
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 10);
    if (!value.is_object())
        return host;
    const auto posts = [&](const char* key, const char* title, QRgb colour) {
        const Json* list = json::find(value, key);
        if (!list || !list->is_array() || list->empty())
            return;
        c->addWidget(coloured(QString::fromLatin1(title), KitText::captionSemiBold, colour));
        int shown = 0;
        for (const Json& post : *list) {
            if (shown++ >= 3)
                break;
            auto* card = new ElegantCard(CardStyles::flat);
            QVBoxLayout* inner = nullptr;
            QWidget* body = columnHost(&inner, 4);
            inner->addWidget(label(audit_analysis::postText(post), KitText::small, &AppTheme::txtPrimary, 2));
            if (const QString why = audit_analysis::postReason(post); !why.isEmpty())
                inner->addWidget(coloured(why, auditItalic, AppTheme::accent));
            card->setChild(body);
            c->addWidget(card);
        }
    };
    posts("bestPerformingPosts", "Best Performing", AppTheme::checkGreen);
    posts("underperformingPosts", "Underperforming", AppTheme::errorRed);
    if (const Json* mix = json::find(value, "contentMix")) {
        c->addWidget(label(QStringLiteral("Content Mix"), KitText::captionSemiBold));
        c->addWidget(label(
            mix->is_object() ? audit_analysis::text(*mix, "recommendation").value_or(QString()) : QString(),
            KitText::small, &AppTheme::txtSecondary));
    }
    return host;
}

QWidget* audience(const Json& value)
{
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 10);
    if (!value.is_object())
        return host;
    if (const auto profile = audit_analysis::text(value, "audienceProfile"))
        c->addWidget(label(*profile, KitText::small));
    if (const Json* breakdown = json::find(value, "sentimentBreakdown");
        breakdown && breakdown->is_object()) {
        if (const auto bar = audit_analysis::sentimentBar(*breakdown)) {
            c->addWidget(label(QStringLiteral("Sentiment"), KitText::captionSemiBold));
            c->addWidget(new SentimentBarView(bar->weights));
            auto* labels = new QWidget;
            auto* r = new QHBoxLayout(labels);
            r->setContentsMargins(0, 0, 0, 0);
            const char* words[] = { "Positive", "Neutral", "Negative" };
            const QRgb colours[] = { AppTheme::checkGreen, AppTheme::warningAmber, AppTheme::errorRed };
            for (int i = 0; i < 3; ++i)
                r->addWidget(coloured(QStringLiteral("■ ") + QString::fromLatin1(words[i]) + QLatin1Char(' ')
                        + QString::number(bar->percents[i]) + QLatin1Char('%'),
                    KitText::captionLight, colours[i]));
            r->addStretch(1);
            c->addWidget(labels);
        }
    }
    if (const Json* risks = json::find(value, "riskSignals"); risks && risks->is_array() && !risks->empty()) {
        c->addWidget(coloured(QStringLiteral("Risk Signals"), KitText::captionSemiBold, AppTheme::errorRed));
        for (const Json& signal : *risks)
            c->addWidget(
                coloured(QStringLiteral("⚠ ") + json::printed(signal), KitText::small, AppTheme::errorRed));
    }
    return host;
}

QWidget* recommendations(const Json& value)
{
    if (!value.is_array())
        return new QWidget;
    return listOf(&value, [](const Json& r) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(row, h, 10);
        const QString priority = json::printedAt(r, "priority").value_or(QString());
        const std::optional<QRgb> colour = audit_analysis::priorityColour(priority);
        if (colour)
            h->addWidget(new StatusPill(priority.toUpper(), QColor(*colour)), 0, Qt::AlignTop);
        else
            h->addWidget(label(priority.toUpper(), KitText::captionSemiBold, &AppTheme::txtSecondary), 0,
                Qt::AlignTop);
        QVBoxLayout* c = nullptr;
        QWidget* text = columnHost(&c, 2);
        c->addWidget(label(audit_analysis::text(r, "action").value_or(QString()), KitText::small));
        if (const auto rationale = audit_analysis::text(r, "rationale"))
            c->addWidget(label(*rationale, KitText::captionLight, &AppTheme::txtSecondary));
        h->addWidget(text, 1);
        return row;
    });
}

} // namespace

QWidget* buildAuditOverview(const Json& analysis)
{
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 12);
    if (const QString teaser
        = audit_analysis::text(analysis, "dashboardTeaser").value_or(QString()).trimmed();
        !teaser.isEmpty())
        c->addWidget(label(teaser, KitText::heading));
    c->addWidget(expandable(label(audit_analysis::text(analysis, "executiveBriefing")
                                      .value_or(QStringLiteral("No briefing available.")),
                                KitText::small),
        QStringLiteral("Executive Briefing"), true));
    if (const Json* competitive = json::find(analysis, "competitiveAnalysis");
        competitive && competitive->is_object()) {
        QVBoxLayout* inner = nullptr;
        QWidget* body = columnHost(&inner, 8);
        if (const auto verdict = audit_analysis::text(*competitive, "headToHeadVerdict"))
            inner->addWidget(label(*verdict, KitText::small));
        if (const Json* overlap = json::find(*competitive, "narrativeOverlap");
            overlap && overlap->is_array() && !overlap->empty()) {
            inner->addWidget(label(QStringLiteral("Narrative Overlap"), KitText::captionSemiBold));
            inner->addWidget(listOf(overlap, [](const Json& o) {
                auto* card = new ElegantCard(CardStyles::flat);
                QVBoxLayout* ci = nullptr;
                QWidget* b = columnHost(&ci, 2);
                ci->addWidget(label(audit_analysis::text(o, "topic").value_or(QString()), auditSemibold));
                if (const auto insight = audit_analysis::text(o, "insight"))
                    ci->addWidget(label(*insight, KitText::small, &AppTheme::txtSecondary));
                card->setChild(b);
                return card;
            }));
        }
        c->addWidget(expandable(body, QStringLiteral("Competitive Analysis")));
    }
    c->addStretch(1);
    return host;
}

QWidget* buildAuditPerUser(const Json& analysis, const QString& userId)
{
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 12);
    const std::pair<const char*, std::pair<const char*, QWidget* (*)(const Json&)>> sections[] = {
        { "narratives", { "Narratives", &narratives } },
        { "opportunities", { "Opportunities", &opportunities } },
        { "contentEffectiveness", { "Content Effectiveness", &contentEffectiveness } },
        { "audienceIntelligence", { "Audience Intelligence", &audience } },
        { "recommendations", { "Recommendations", &recommendations } },
    };
    for (const auto& [key, section] : sections) {
        if (const Json* value = audit_analysis::userValue(analysis, key, userId))
            c->addWidget(expandable(section.second(*value), QString::fromLatin1(section.first)));
    }
    c->addStretch(1);
    return host;
}

AuditPage::AuditPage(ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new AuditViewModel(std::move(services), this);
    QVBoxLayout* column = nullptr;
    QWidget* body = pageBody(&column);
    _faces = reportFaces(columnHost(&_column, 0), skeletonCards(4, 3));
    column->addWidget(_faces);
    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("audit"), QStringLiteral("SM audit"),
            QStringLiteral(
                "A point-in-time scan of your social accounts and your competitors' — what's working, "
                "what's missing."),
            QStringLiteral("What is your"),
            QStringLiteral("your competitors are posting 4× more than you on Instagram; you're missing a "
                           "YouTube presence "
                           "entirely.") } };
    options.showBack = true;
    options.scrollable = true;
    options.maxContentWidth = 960;
    QPointer<AuditViewModel> vm(_viewModel);
    auto* refresh = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Refresh"));
    connect(refresh, &ElegantIconButton::activated, this, [vm] {
        if (vm)
            vm->fetchData();
    });
    options.actions << refresh;
    AppScaffold::fill(this, QStringLiteral("Competitive Intelligence"), body, options);
    connect(_viewModel, &ViewModel::changed, this, &AuditPage::render);
    installScreenContext(this);
    render();
    _viewModel->fetchData();
}

void AuditPage::render()
{
    if (!_viewModel->state().lists.isSettled()) {
        _faces->setLoading();
        return;
    }
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 20);
    c->addWidget(heroCard());
    c->addWidget(pastAudits());
    c->addStretch(1);
    setContent(_column, host);
    _faces->showContent();
}

QWidget* AuditPage::heroCard()
{
    const AuditPageState& s = _viewModel->state();
    QPointer<AuditViewModel> vm(_viewModel);
    auto* card = new ElegantCard(CardStyles::form);
    QVBoxLayout* c = nullptr;
    QWidget* body = columnHost(&c, 12);
    auto* head = new QWidget;
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(head, h, 12);
    h->addWidget(new KitIconView(KitIcon::shieldCheck, 28, ink(&AppTheme::infoClr)));
    QVBoxLayout* titles = nullptr;
    QWidget* titleHost = columnHost(&titles, 2);
    titles->addWidget(label(QStringLiteral("New Intelligence Audit"), KitText::title));
    titles->addWidget(label(QStringLiteral("AI-powered competitive analysis across your social presence"),
        KitText::small, &AppTheme::txtSecondary));
    h->addWidget(titleHost, 1);
    c->addWidget(head);

    c->addWidget(label(QStringLiteral("Analysis Period"), KitText::captionSemiBold, &AppTheme::txtSecondary));
    auto* chips = new QWidget;
    auto* flow = new KitFlowLayout(chips, 8, 8);
    for (const auto& [text, key] : AuditViewModel::presets()) {
        auto* chip = new ElegantCard(CardStyles::flat);
        chip->setPadding(KitInsets::symmetric(12, 6));
        chip->setRadius(14);
        chip->setTappable(true);
        const bool selected = s.rangeKey == key;
        KitLabel* l = label(text, selected ? KitText::captionSemiBold : KitText::small);
        if (selected) {
            l->setInk(fixedInk(AppTheme::accent));
            chip->setAccentColour(QColor(AppTheme::accent));
        }
        chip->setChild(l);
        const QString k = key;
        connect(chip, &ElegantCard::activated, this, [vm, k] {
            if (!vm)
                return;
            if (k == u"custom")
                vm->chooseCustom();
            else
                vm->selectPreset(k);
        });
        flow->addWidget(chip);
    }
    c->addWidget(chips);
    if (s.customShown) {
        auto* dates = new QWidget;
        auto* r = new QHBoxLayout(dates);
        r->setContentsMargins(0, 0, 0, 0);
        auto* start = new TextActionButton(AuditViewModel::fieldDate(s.start));
        auto* end = new TextActionButton(AuditViewModel::fieldDate(s.end));
        connect(start, &TextActionButton::activated, this, [this] { pickDate(true); });
        connect(end, &TextActionButton::activated, this, [this] { pickDate(false); });
        r->addWidget(start);
        r->addWidget(label(QStringLiteral("—"), KitText::small, &AppTheme::txtTertiary));
        r->addWidget(end);
        r->addStretch(1);
        c->addWidget(dates);
    }
    auto* include = new ElegantCard(CardStyles::flat);
    include->setTappable(true);
    auto* ir = new QWidget;
    auto* irl = new QHBoxLayout(ir);
    irl->setContentsMargins(0, 0, 0, 0);
    irl->addWidget(label(QStringLiteral("Include competitor analysis"), KitText::small), 1);
    irl->addWidget(new KitIconView(s.includeCompetitors ? KitIcon::checkCircleFilled : KitIcon::circle, 20,
        s.includeCompetitors ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtTertiary)));
    include->setChild(ir);
    connect(include, &ElegantCard::activated, this, [vm] {
        if (vm)
            vm->toggleIncludeCompetitors();
    });
    c->addWidget(include);
    if (s.includeCompetitors) {
        if (_viewModel->competitors().isEmpty()) {
            c->addWidget(
                label(QStringLiteral("No competitors configured. All active competitors will be included "
                                     "automatically."),
                    auditItalic, &AppTheme::txtTertiary));
        } else {
            auto* box = new ElegantCard(CardStyles::flat);
            QVBoxLayout* b = nullptr;
            QWidget* boxBody = columnHost(&b, 8);
            auto* top = new QWidget;
            auto* t = new QHBoxLayout(top);
            t->setContentsMargins(0, 0, 0, 0);
            t->addWidget(label(QStringLiteral("Competitors"), KitText::captionSemiBold), 1);
            auto* all = new TextActionButton(_viewModel->selectAllLabel());
            connect(all, &TextActionButton::activated, this, [vm] {
                if (vm)
                    vm->toggleSelectAll();
            });
            t->addWidget(all);
            b->addWidget(top);
            auto* people = new QWidget;
            auto* pf = new KitFlowLayout(people, 6, 6);
            for (const Competitor& row : _viewModel->competitors()) {
                auto* chip = new ElegantCard(CardStyles::flat);
                chip->setPadding(KitInsets::symmetric(10, 5));
                chip->setRadius(12);
                chip->setTappable(true);
                const bool on = s.selected.contains(row.competitorUserId);
                auto* line = new QWidget;
                auto* l = new QHBoxLayout(line);
                l->setContentsMargins(0, 0, 0, 0);
                Zoom::setSpacing(line, l, 6);
                l->addWidget(new KitIconView(on ? KitIcon::checkCircleFilled : KitIcon::circle, 14,
                    on ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtTertiary)));
                l->addWidget(
                    label(row.name + QLatin1Char(' ') + row.platform.toLower(), KitText::captionLight));
                chip->setChild(line);
                const QString id = row.competitorUserId;
                connect(chip, &ElegantCard::activated, this, [vm, id] {
                    if (vm)
                        vm->toggleCompetitor(id);
                });
                pf->addWidget(chip);
            }
            b->addWidget(people);
            box->setChild(boxBody);
            c->addWidget(box);
        }
    }
    PrimaryButton* start = busyButton(QStringLiteral("Generate Intelligence Audit"), s.starting);
    connect(start, &PrimaryButton::activated, this, [vm] {
        if (vm)
            vm->triggerAudit();
    });
    c->addWidget(start);
    card->setChild(body);
    return card;
}

QWidget* AuditPage::pastAudits()
{
    if (_viewModel->reports().isEmpty())
        return new ElegantEmptyState({ QStringLiteral("No audits yet"),
            QStringLiteral("Your intelligence reports will appear here.") });
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 12);
    c->addWidget(new ElegantSectionLabel(QStringLiteral("PAST AUDITS")));
    QPointer<AuditViewModel> vm(_viewModel);
    for (const AuditReport& report : _viewModel->reports()) {
        auto* card = new ElegantCard(CardStyles::standard);
        card->setTappable(true);
        QVBoxLayout* inner = nullptr;
        QWidget* body = columnHost(&inner, 6);
        auto* top = new QWidget;
        auto* t = new QHBoxLayout(top);
        t->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(top, t, 10);
        const AuditStatusLook look = AuditViewModel::statusLook(report.status);
        t->addWidget(new StatusPill(look.word, QColor(look.colour), KitIcon::circle));
        t->addWidget(label(AuditViewModel::periodText(report), KitText::small));
        if (report.userCount > 1) {
            t->addWidget(new KitIconView(KitIcon::users, 14, ink(&AppTheme::txtTertiary)));
            t->addWidget(
                label(QString::number(report.userCount), KitText::captionLight, &AppTheme::txtTertiary));
        }
        t->addStretch(1);
        t->addWidget(new KitIconView(KitIcon::chevronRight, 16, ink(&AppTheme::txtTertiary)));
        inner->addWidget(top);
        if (const std::optional<QString> summary = report.displaySummary())
            inner->addWidget(label(*summary, KitText::small, &AppTheme::txtSecondary, 2));
        if (!report.platforms.isEmpty()) {
            auto* chips = new QWidget;
            auto* flow = new KitFlowLayout(chips, 6, 6);
            for (const QString& platform : report.platforms)
                flow->addWidget(auditChip(platform.toLower()));
            inner->addWidget(chips);
        }
        card->setChild(body);
        const AuditReport copy = report;
        connect(card, &ElegantCard::activated, this, [vm, copy] {
            if (vm)
                vm->openReport(copy);
        });
        c->addWidget(card);
    }
    return host;
}

void AuditPage::pickDate(bool start)
{
    const AuditViewModel::PickerBounds bounds = start ? _viewModel->startBounds() : _viewModel->endBounds();
    QPointer<AuditViewModel> vm(_viewModel);
    QPointer<AuditPage> self(this);
    auto task = [](QPointer<AuditPage> page, QPointer<AuditViewModel> model, AuditViewModel::PickerBounds b,
                    bool isStart) -> QCoro::Task<> {
        const std::optional<QDate> day
            = co_await showElegantDatePicker(page.data(), b.earliest, b.initial, b.latest);
        if (!page || !model || !day)
            co_return;
        if (isStart)
            model->setCustomStart(*day);
        else
            model->setCustomEnd(*day);
    };
    runDetached(task(self, vm, bounds, start));
}

AuditReportPage::AuditReportPage(QString reportId, ReportsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new AuditReportViewModel(std::move(reportId), std::move(services), this);
    QVBoxLayout* column = nullptr;
    QWidget* body = pageBody(&column);
    // Loading is the skeleton at first, then the notice while the audit is
    // produced.
    _loading = new QStackedWidget;
    _loading->addWidget(skeletonCards(3, 3));
    auto* waiting = new WaitingFace;
    waiting->setLines(QStringLiteral("Generating audit..."),
        QStringLiteral("This may take a few minutes. The page will refresh automatically."));
    _loading->addWidget(waiting);
    _faces = reportFaces(columnHost(&_column, 0), _loading);
    // An audit that failed is the server's verdict; loading it again says the same.
    _faces->setRetryLabel(QString());
    _faces->setFailedTitle(QStringLiteral("Audit Failed"));
    _faces->setEmptyContent({ QStringLiteral("Report not found"), {}, KitIcon::search, {} });
    auto* back = new CleanButton(QStringLiteral("Go Back"));
    connect(back, &CleanButton::activated, this, [this] { _viewModel->services().close(); });
    _faces->setEmptyAction(back);
    column->addWidget(_faces);
    AppScaffoldOptions options;
    options.showBack = true;
    options.maxContentWidth = 960;
    _frame = AppScaffold::fill(this, QStringLiteral("Audit Report"), body, options);
    connect(_viewModel, &ViewModel::changed, this, &AuditReportPage::render);
    installScreenContext(this);
    render();
    _viewModel->fetchReport();
}

const AuditReport* AuditReportPage::entity() const
{
    const auto& report = _viewModel->state().report;
    return report ? &*report : nullptr;
}

void AuditReportPage::render()
{
    QPointer<AuditReportViewModel> vm(_viewModel);
    const bool pdf = _viewModel->canDownloadPdf();
    _frame->setActions(pdf ? 1 : 0, [vm, pdf] {
        return report_parts::pdfAndRefreshActions(
            pdf, KitIcon::fileText, vm.data(), [vm] { vm->downloadPdf(); }, [vm] { vm->fetchReport(); });
    });
    const AuditReportViewModel::Body body = _viewModel->body();
    // A waiting answer that changes nothing keeps what is shown.
    if (_shownBody == body && body == AuditReportViewModel::Body::waiting)
        return;
    _shownBody = body;
    QVBoxLayout* c = nullptr;
    switch (body) {
    case AuditReportViewModel::Body::loading:
        _loading->setCurrentIndex(0);
        _faces->setLoading();
        return;
    case AuditReportViewModel::Body::notFound:
        _faces->setPhase(LoadFaces::Phase::empty);
        return;
    case AuditReportViewModel::Body::waiting:
        _loading->setCurrentIndex(1);
        _faces->setLoading();
        return;
    case AuditReportViewModel::Body::failed:
        _faces->setFailed(_viewModel->state().report->errorMessage.value_or(QString()));
        return;
    case AuditReportViewModel::Body::shown:
        break;
    }
    const AuditReport& report = *_viewModel->state().report;
    QWidget* host = columnHost(&c, 16);
    auto* header = new QWidget;
    auto* h = new QHBoxLayout(header);
    Zoom::setMargins(header, h, 0, 8, 0, 0);
    Zoom::setSpacing(header, h, 12);
    h->addWidget(new StatusPill(report.status, QColor(AuditReportViewModel::statusColour(report.status))));
    h->addWidget(label(report.dateRangeLabel(), KitText::small, &AppTheme::txtSecondary));
    if (const QString users = _viewModel->usersText(); !users.isEmpty())
        h->addWidget(label(users, KitText::small, &AppTheme::txtSecondary));
    h->addStretch(1);
    c->addWidget(header);
    const Json analysis = report.aiAnalysis.value_or(Json::object());
    const auto scrolled = [](QWidget* content) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(content);
        return scroll;
    };
    if (_viewModel->state().tabCount == 0) {
        QVBoxLayout* inner = nullptr;
        QWidget* all = columnHost(&inner, 16);
        if (report.aiAnalysis) {
            inner->addWidget(buildAuditOverview(analysis));
            inner->addWidget(buildAuditPerUser(analysis, _viewModel->perUserIds().value(0)));
        }
        inner->addStretch(1);
        c->addWidget(scrolled(all), 1);
    } else {
        // One tab per audited user after the overview: the kit's segmented
        // control over a stack of the tab views.
        auto* stack = new QStackedWidget;
        QList<ElegantSegmentedOption> options;
        const QStringList labels = _viewModel->tabLabels();
        stack->addWidget(scrolled(buildAuditOverview(analysis)));
        options.append({ 0, labels.value(0) });
        const QStringList ids = _viewModel->perUserIds();
        for (int i = 0; i < ids.size(); ++i) {
            stack->addWidget(scrolled(buildAuditPerUser(analysis, ids[i])));
            options.append({ i + 1, labels.value(i + 1) });
        }
        auto* tabs = new ElegantSegmentedControl(options);
        tabs->setSelectedValue(0);
        connect(tabs, &ElegantSegmentedControl::valueChosen, stack, [stack, tabs](const QVariant& value) {
            tabs->setSelectedValue(value);
            stack->setCurrentIndex(value.toInt());
        });
        c->addWidget(tabs, 0, Qt::AlignLeft);
        c->addWidget(stack, 1);
    }
    setContent(_column, host, false);
    _faces->showContent();
}
