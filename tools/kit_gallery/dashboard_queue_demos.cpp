// dashboard_queue_gallery [--dark] [--width W] [--height H] [--page queue|memory|ccc]
// [--screenshot FILE]: the action queue card with each kind of row, the
// "Keep this?" memory review sheet, or the command centre page, fed by sample
// data and answered locally; with --screenshot the page is rendered into
// FILE and the program quits.

#include "buses/area_freshness_bus.h"
#include "buses/menu_counts_bus.h"
#include "features/dashboard/action_queue_card.h"
#include "features/dashboard/ccc_page.h"
#include "ui/kit/kit_label.h"
#include "ui/memory_review/memory_review_sheet.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class QueueGalleryGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bg(this));
    }
};

ActionQueue sampleQueue()
{
    const Json channels = Json::array({ Json { { "channel", "whatsapp" }, { "label", "WhatsApp" } },
        Json { { "channel", "email" }, { "label", "Email" } },
        Json { { "channel", "voice" }, { "artifactKind", "call_note" }, { "label", "Call" } } });
    const QString now = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).toString(Qt::ISODate);
    const std::string at = now.toStdString();
    return ActionQueue::fromJson(Json {
        { "items",
            Json::array({
                Json { { "id", "legacy" }, { "source", "Priya Shah" }, { "sourceTimestamp", at },
                    { "context", "Asked whether Saturday is still on" },
                    { "draft", "Yes, Saturday at 10 is still on." }, { "payload", { { "vip", true } } } },
                Json { { "id", "options" }, { "source", "Northwind Ltd" }, { "sourceTimestamp", at },
                    { "phase", "options" }, { "situation", "Invoice #88 is 30 days overdue" },
                    { "options", channels } },
                Json { { "id", "drafted" }, { "source", "Sam Okafor" }, { "sourceTimestamp", at },
                    { "phase", "drafted" }, { "situation", "Follow up on the catering quote" },
                    { "chosenChannel", "email" }, { "options", channels },
                    { "draftSubject", "Your catering quote" },
                    { "draft", "Hi Sam, just checking whether the quote works for you." },
                    { "recipientName", "Sam Okafor" }, { "recipientContactId", "contact-sam" },
                    { "recipientSuggestions",
                        Json::array({ Json { { "source", "google_workspace" }, { "label", "Sam (work)" },
                            { "email", "sam@okafor.example" } } }) } },
                Json { { "id", "call" }, { "source", "Dana Lee" }, { "sourceTimestamp", at },
                    { "phase", "drafted" }, { "situation", "Confirm the delivery slot" },
                    { "chosenChannel", "voice" }, { "options", channels },
                    { "draft", "Ask whether Thursday morning still works." }, { "recipientName", "Dana Lee" },
                    { "recipientPhone", "+919876543210" }, { "callDispatchAvailable", true } },
            }) },
        { "bulkOperators",
            Json::array({ Json { { "id", "ready" }, { "label", "Send the ready replies" },
                { "appliesTo", "sufficient-context" } } }) } });
}

ActionQueueCardServices localServices()
{
    ActionQueueCardServices s;
    s.compose = [](QString, QString) -> QCoro::Task<Json> { co_return Json::object(); };
    s.sendDrafted = [](QString, QString, std::optional<QString>) -> QCoro::Task<> { co_return; };
    s.hold = [](QString, QDateTime) -> QCoro::Task<> { co_return; };
    s.reopen = [](QString) -> QCoro::Task<> { co_return; };
    s.approveLegacy = [](QString) -> QCoro::Task<> { co_return; };
    s.reject = [](QString) -> QCoro::Task<> { co_return; };
    s.bulkApprove = [](QStringList) -> QCoro::Task<Json> { co_return Json(); };
    s.updateContact = [](QString, std::optional<QString>, std::optional<QString>,
                          std::optional<QString>) -> QCoro::Task<> { co_return; };
    s.hasPermission = [](const QString&) { return true; };
    return s;
}

QWidget* cccPage()
{
    MenuCountsBus::instance().setFetchForTesting([]() -> QCoro::Task<Json> {
        co_return Json { { "status", "ok" },
            { "data", { { "stalled", 3 }, { "broadcastsPending", 1 }, { "tasks", 6 } } } };
    });
    AreaFreshnessBus::instance().setSourcesForTesting(
        []() -> QCoro::Task<std::optional<FreshnessBeacon>> { co_return std::nullopt; },
        []() -> std::optional<QString> { return QStringLiteral("demo"); });
    CCCServices s;
    const auto item = [](const char* label, const char* route, const char* icon) {
        MenuItem m;
        m.label = QString::fromUtf8(label);
        m.route = QString::fromUtf8(route);
        m.iconAsset = QString::fromUtf8(icon);
        return m;
    };
    s.notificationsSections = [item] {
        return QList<MenuSection> { MenuSection { QStringLiteral("INBOX"),
            { item("Approvals", "/approvals", "check.svg"),
                item("Notifications", "/notifications", "notification.svg") },
            std::nullopt, std::nullopt } };
    };
    s.commandCenterSections = [item] {
        return QList<MenuSection> { MenuSection { QStringLiteral("MARKETING"),
            { item("Posts", "/posts", "content.svg"), item("Campaigns", "/ads", "megaphone.svg") },
            QStringLiteral("/insight/area.marketing"), QStringLiteral("marketing") } };
    };
    s.settingsSections = [item] {
        return QList<MenuSection> { MenuSection { QStringLiteral("SUPPORT"),
            { item("Help", "/help", "help.svg"), item("Copy IDs", "/settings/diagnostics/copy", "copy.svg") },
            std::nullopt, std::nullopt } };
    };
    s.connectedPlatforms
        = []() -> QCoro::Task<QSet<QString>> { co_return QSet<QString> { QStringLiteral("twitter") }; };
    s.latestAudit = []() -> QCoro::Task<std::optional<AuditReport>> {
        AuditReport report;
        report.platforms = { QStringLiteral("Instagram"), QStringLiteral("X") };
        report.startDate = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
        report.endDate = QDateTime(QDate(2025, 4, 6), QTime(0, 0));
        report.dashboardTeaser = QStringLiteral("Engagement rose 12 % on Instagram while X went quiet.");
        co_return report;
    };
    s.isTeamMember = [] { return false; };
    s.hasPermission = [](const QString&) { return true; };
    s.actingForName = []() -> std::optional<QString> { return std::nullopt; };
    s.push = [](const QString&) {};
    s.go = [](const QString&) {};
    s.homeRoute = [] { return QStringLiteral("/unified-home"); };
    s.signOut = []() -> QCoro::Task<> { co_return; };
    s.resetOnboarding = []() -> QCoro::Task<> { co_return; };
    s.copyDiagnostics = [](QWidget*) {};
    return new CCCPage(s);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dark(QStringLiteral("dark"));
    const QCommandLineOption width(
        QStringLiteral("width"), QStringLiteral("width"), QStringLiteral("w"), QStringLiteral("1280"));
    const QCommandLineOption height(
        QStringLiteral("height"), QStringLiteral("height"), QStringLiteral("h"), QStringLiteral("800"));
    const QCommandLineOption page(
        QStringLiteral("page"), QStringLiteral("page"), QStringLiteral("name"), QStringLiteral("queue"));
    const QCommandLineOption shot(
        QStringLiteral("screenshot"), QStringLiteral("file"), QStringLiteral("file"));
    parser.addOptions({ dark, width, height, page, shot });
    parser.process(app);
    ThemeController::instance().setDark(parser.isSet(dark), false);

    auto* ground = new QueueGalleryGround;
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    ActionQueueCardState* state = nullptr;
    const QString which = parser.value(page);
    if (which == u"ccc") {
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(cccPage());
    } else if (which == u"memory") {
        auto* sheet = new MemoryReviewSheet(
            { QStringLiteral("m1"), QStringLiteral("Your daughter's name is Maya"),
                QStringLiteral("The leader's daughter is called Maya; she starts school in September."),
                QStringLiteral("Family") },
            MemoryReviewCalls {});
        auto* editing = new MemoryReviewSheet(
            { QStringLiteral("m2"), QStringLiteral("Prefers calls before 10"),
                QStringLiteral("Calls are best before 10 in the morning."), std::nullopt },
            MemoryReviewCalls {});
        editing->toggleEdit();
        column->addWidget(new KitLabel(QStringLiteral("Keep this?"), KitText::title));
        column->addWidget(sheet);
        column->addSpacing(24);
        column->addWidget(new KitLabel(QStringLiteral("Keep this? (editing)"), KitText::title));
        column->addWidget(editing);
        column->addStretch(1);
    } else {
        state = new ActionQueueCardState(sampleQueue(), localServices(), ground);
        state->toggleExpand(QStringLiteral("drafted"));
        state->toggleExpand(QStringLiteral("call"));
        state->toggleExpand(QStringLiteral("legacy"));
        column->addWidget(new KitLabel(QStringLiteral("What I would do next"), KitText::title));
        column->addWidget(new ActionQueueCard(state, QColor(0xFFC2410C), [](const QString&) {}));
        column->addStretch(1);
    }

    QScrollArea window;
    window.setWidgetResizable(true);
    window.setFrameShape(QFrame::NoFrame);
    window.setWidget(ground);
    window.resize(parser.value(width).toInt(), parser.value(height).toInt());
    window.show();
    if (parser.isSet(shot)) {
        QTimer::singleShot(900, &window, [&] {
            QApplication::processEvents();
            const QImage image = window.grab().toImage();
            QApplication::exit(image.save(parser.value(shot)) ? 0 : 1);
        });
    }
    return app.exec();
}
