#include "features/dashboard/period_activity_report.h"

#include "base/async.h"
#include "data/core/format_utils.h"
#include "data/dashboard/home_widget.h"
#include "data/planning/memory_api.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Card colour, a 1-px border in the accent at 18 %, corners of 6, content
// inset 20 px at the sides and 24 px above and below.
constexpr CardStyle reportCardStyle { { 20, 24, 20, 24 }, 6, ElegantElevation::flat, ink(&AppTheme::bgCard),
    0.18 };

std::optional<QString> textIn(const Json* object, const char* key)
{
    if (!object || !object->is_object())
        return std::nullopt;
    const Json* value = json::find(*object, key);
    if (!value || !value->is_string() || value->get<std::string>().empty())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

const Json* metadataOf(const HomeWidget& tile)
{
    return tile.metadata && tile.metadata->is_object() ? &*tile.metadata : nullptr;
}

QLabel* reportLabel(const QString& text, int pixels, QFont::Weight weight, ThemeColor colour)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font(AppTheme::fontFamily());
    font.setWeight(weight);
    Zoom::setFont(label, font, pixels);
    followThemeInk(label, colour);
    return label;
}

} // namespace

QString briefingWindowLabel(BriefingTimeWindow window)
{
    switch (window) {
    case BriefingTimeWindow::today:
        break;
    case BriefingTimeWindow::yesterday:
        return QStringLiteral("Yesterday");
    case BriefingTimeWindow::lastWeek:
        return QStringLiteral("Last week");
    case BriefingTimeWindow::lastMonth:
        return QStringLiteral("Last month");
    }
    return QStringLiteral("Today");
}

std::optional<QString> briefingWindowWire(BriefingTimeWindow window)
{
    switch (window) {
    case BriefingTimeWindow::today:
        break;
    case BriefingTimeWindow::yesterday:
        return QStringLiteral("yesterday");
    case BriefingTimeWindow::lastWeek:
        return QStringLiteral("last_week");
    case BriefingTimeWindow::lastMonth:
        return QStringLiteral("last_month");
    }
    return std::nullopt;
}

PeriodActivityReport PeriodActivityReport::fromJson(const Json& data)
{
    const json::Reader read(json::requireObject(data, "activity report"));
    read.optString("window");
    read.optString("periodLabel");
    PeriodActivityReport report;
    report.status
        = read.optString("status") == u"ready" ? PeriodReportStatus::ready : PeriodReportStatus::empty;
    const std::optional<QString> scope = read.optString("scope");
    report.scope = scope == u"subject" ? PeriodReportScope::subject
        : scope == u"module"           ? PeriodReportScope::module
                                       : PeriodReportScope::global;
    if (const Json* at = read.raw("generatedAt"); at && at->is_string())
        report.generatedAt = json::parseDateTime(json::toQString(at->get<std::string>()));
    report.content = read.optString("content");
    report.title = read.optString("title");
    report.subjectName = read.optString("subjectName");
    return report;
}

PeriodActivityReport PeriodActivityReport::emptyForWindow(BriefingTimeWindow)
{
    PeriodActivityReport report;
    report.status = PeriodReportStatus::empty;
    report.scope = PeriodReportScope::subject;
    return report;
}

QStringList PeriodActivityReport::nonEmptyLines() const
{
    QStringList lines;
    if (!content || content->trimmed().isEmpty())
        return lines;
    for (const QString& line : content->split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

bool PeriodActivityReport::isBulletedContent() const
{
    const QStringList lines = nonEmptyLines();
    if (lines.isEmpty())
        return false;
    return std::all_of(
        lines.cbegin(), lines.cend(), [](const QString& l) { return l.startsWith(u"\u2022 "); });
}

QStringList PeriodActivityReport::bulletLines() const
{
    QStringList out;
    if (!isBulletedContent())
        return out;
    for (const QString& line : nonEmptyLines()) {
        QString rest = line.mid(2);
        while (!rest.isEmpty() && rest.front().isSpace())
            rest.remove(0, 1);
        out << rest;
    }
    return out;
}

namespace period_report {

QString moduleIdFromShapeId(const HomeWidget& tile)
{
    const std::optional<QString> shape = textIn(metadataOf(tile), "shapeId");
    if (!shape)
        return tile.id;
    const qsizetype dot = shape->lastIndexOf(u'.');
    QString module = dot < 0 ? *shape : shape->mid(dot + 1);
    module.replace(u'-', u'_');
    return module;
}

QString readModuleId(const HomeWidget& tile)
{
    return textIn(metadataOf(tile), "module").value_or(moduleIdFromShapeId(tile));
}

std::optional<QString> readSubjectId(const HomeWidget& tile)
{
    const Json* meta = metadataOf(tile);
    return textIn(meta ? json::find(*meta, "widgetInstance") : nullptr, "subjectId");
}

std::optional<QString> readSubjectName(const HomeWidget& tile)
{
    const Json* meta = metadataOf(tile);
    return textIn(meta ? json::find(*meta, "subject") : nullptr, "name");
}

bool widgetHasModuleActivityDigest(const HomeWidget& tile)
{
    std::optional<QString> module = textIn(metadataOf(tile), "module");
    if (module && module->trimmed().isEmpty())
        module.reset();
    const QString derived = module.value_or(moduleIdFromShapeId(tile));
    if (derived == u"goals")
        return false;
    if (module)
        return true;
    return readSubjectId(tile).has_value();
}

QCoro::Task<PeriodActivityReport> fetchModuleActivityReport(
    HomeWidget tile, BriefingTimeWindow window, const MemoryApi* api)
{
    const std::optional<QString> wire = briefingWindowWire(window);
    if (!wire)
        throw std::invalid_argument("fetchModuleActivityReport does not serve BriefingTimeWindow.today");
    const std::optional<QString> subject = readSubjectId(tile);
    const std::optional<QString> module = subject ? std::nullopt : std::optional<QString>(readModuleId(tile));
    static const MemoryApi shared(&DioClient::instance());
    const MemoryApi& memory = api ? *api : shared;
    std::optional<Json> data;
    try {
        data = co_await memory.getActivityReport(*wire, module, subject);
    } catch (const HttpError& e) {
        if (subject && e.status() == 404)
            co_return PeriodActivityReport::emptyForWindow(window);
        throw;
    }
    co_return PeriodActivityReport::fromJson(*data);
}

QString relativeTime(const QDateTime& then, const QDateTime& now)
{
    return formatRelativeTime(then, now, RelativeTimeStyle::words);
}

} // namespace period_report

QString PeriodReportCard::errorText()
{
    return QStringLiteral("Couldn't load this report. Tap to retry.");
}

QString PeriodReportCard::emptyExplanation(BriefingTimeWindow window)
{
    switch (window) {
    case BriefingTimeWindow::today:
        break;
    case BriefingTimeWindow::yesterday:
        return QStringLiteral(
            "No report for yesterday yet. I compile these overnight, so tomorrow morning will have one.");
    case BriefingTimeWindow::lastWeek:
        return QStringLiteral("No report for last week yet. I put these together once the week wraps up, so "
                              "check back after it closes out.");
    case BriefingTimeWindow::lastMonth:
        return QStringLiteral("Your first monthly report lands after the month closes.");
    }
    return QString();
}

QString PeriodReportCard::headingFor(const PeriodActivityReport& report, BriefingTimeWindow window)
{
    if (report.scope == PeriodReportScope::global)
        return QStringLiteral("Your overall activity");
    if (report.title && !report.title->isEmpty())
        return *report.title;
    return briefingWindowLabel(window) + QStringLiteral(" report");
}

std::optional<QString> PeriodReportCard::contextLine(
    const PeriodActivityReport& report, const QString& moduleTitle, const std::optional<QString>& subjectName)
{
    if (report.scope == PeriodReportScope::global)
        return QStringLiteral("This is your overall activity, not just ") + moduleTitle + u'.';
    std::optional<QString> context;
    if (report.scope == PeriodReportScope::module)
        context = moduleTitle;
    else if (report.subjectName && !report.subjectName->isEmpty())
        context = report.subjectName;
    else
        context = subjectName;
    if (!context || context->isEmpty())
        return std::nullopt;
    return QStringLiteral("For ") + *context;
}

PeriodReportCard::PeriodReportCard(BriefingTimeWindow window, const QColor& accent,
    std::optional<ReportLoad> load, QString moduleTitle, std::optional<QString> subjectName, QWidget* parent)
    : ElegantCard(reportCardStyle, parent)
{
    setObjectName(QStringLiteral("periodReportCard"));
    setAccentColour(accent);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!load || !load->isSettled()) {
        _kind = QStringLiteral("skeleton");
        const struct {
            qreal height;
            std::optional<qreal> width;
            int gap;
        } bars[] = { { 16, 160, 0 }, { 14, std::nullopt, 12 }, { 14, std::nullopt, 8 }, { 14, 220, 8 } };
        for (const auto& bar : bars) {
            Zoom::addSpacing(body, column, bar.gap);
            auto* shimmer = new ShimmerLoader(bar.height);
            shimmer->setBlockWidth(bar.width);
            shimmer->setBorderRadius(4);
            column->addWidget(shimmer, 0, bar.width ? Qt::AlignLeft : Qt::Alignment());
        }
    } else if (load->hasFailed()) {
        _kind = QStringLiteral("error");
        auto* line = new QHBoxLayout;
        Zoom::setSpacing(body, line, 8);
        line->addWidget(new KitIconView(KitIcon::alertCircle, 16, ink(&AppTheme::txtSecondary)));
        line->addWidget(reportLabel(errorText(), 14, QFont::Normal, &AppTheme::txtSecondary), 1);
        column->addLayout(line);
        setTappable(true);
        connect(this, &ElegantCard::activated, this, &PeriodReportCard::retryRequested);
    } else if (!load->value() || load->value()->status != PeriodReportStatus::ready) {
        _kind = QStringLiteral("empty");
        column->addWidget(reportLabel(briefingWindowLabel(window) + QStringLiteral(" report"), 16,
            QFont::DemiBold, &AppTheme::txtPrimary));
        Zoom::addSpacing(body, column, 8);
        column->addWidget(reportLabel(emptyExplanation(window), 14, QFont::Normal, &AppTheme::txtSecondary));
    } else {
        _kind = QStringLiteral("ready");
        const PeriodActivityReport& report = *load->value();
        column->addWidget(
            reportLabel(headingFor(report, window), 16, QFont::DemiBold, &AppTheme::txtPrimary));
        if (const std::optional<QString> context = contextLine(report, moduleTitle, subjectName)) {
            Zoom::addSpacing(body, column, 4);
            column->addWidget(reportLabel(*context, 13, QFont::Normal, &AppTheme::txtTertiary));
        }
        if (report.content && !report.content->isEmpty()) {
            Zoom::addSpacing(body, column, 8);
            if (report.isBulletedContent()) {
                const QStringList bullets = report.bulletLines();
                for (int i = 0; i < bullets.size(); ++i) {
                    if (i > 0)
                        Zoom::addSpacing(body, column, 4);
                    column->addWidget(new ElegantBulletRow(bullets.at(i)));
                }
            } else {
                column->addWidget(reportLabel(*report.content, 14, QFont::Normal, &AppTheme::txtSecondary));
            }
        }
        if (report.generatedAt) {
            Zoom::addSpacing(body, column, 12);
            column->addWidget(reportLabel(QStringLiteral("Compiled ")
                    + period_report::relativeTime(*report.generatedAt, QDateTime::currentDateTime()),
                12, QFont::Normal, &AppTheme::txtTertiary));
        }
    }
    setChild(body);
}

WidgetDigestSheetBody::WidgetDigestSheetBody(
    const HomeWidget& tile, BriefingTimeWindow window, QColor accent, Fetch fetcher, QWidget* parent)
    : QWidget(parent)
    , _tile(std::make_unique<HomeWidget>(tile))
    , _window(window)
    , _accent(std::move(accent))
    , _fetch(std::move(fetcher))
    , _layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("widgetDigestSheetBody"));
    _layout->setContentsMargins(0, 0, 0, 0);
    fetch();
}

WidgetDigestSheetBody::~WidgetDigestSheetBody() = default;

void WidgetDigestSheetBody::fetch()
{
    const LoadState::Ticket ticket = _load.begin();
    render();
    runDetached(doFetch(ticket));
}

QCoro::Task<> WidgetDigestSheetBody::doFetch(LoadState::Ticket ticket)
{
    QPointer<WidgetDigestSheetBody> self(this);
    std::optional<PeriodActivityReport> report;
    try {
        if (_fetch)
            report = co_await _fetch(*_tile, _window);
        else
            report = co_await period_report::fetchModuleActivityReport(*_tile, _window);
    } catch (const std::exception&) {
        report.reset();
    }
    if (!self || !_load.isCurrent(ticket))
        co_return;
    if (report)
        _load.set(std::move(*report));
    else
        _load.fail({});
    render();
}

void WidgetDigestSheetBody::render()
{
    if (_card)
        _card->deleteLater();
    _card
        = new PeriodReportCard(_window, _accent, _load, _tile->title, period_report::readSubjectName(*_tile));
    connect(_card, &PeriodReportCard::retryRequested, this, &WidgetDigestSheetBody::fetch);
    _layout->addWidget(_card);
}

QCoro::Task<> WidgetDigestSheetBody::show(
    const QWidget* context, HomeWidget tile, BriefingTimeWindow window, QColor accent, Fetch fetcher)
{
    ElegantSheetOptions options;
    options.title = briefingWindowLabel(window);
    options.scrollable = true;
    const OverlayContent<bool> content
        = [tile, window, accent, fetcher](const OverlayCloser<bool>&) -> QWidget* {
        return new WidgetDigestSheetBody(tile, window, accent, fetcher);
    };
    co_await showElegantSheet<bool>(context, content, options);
}
