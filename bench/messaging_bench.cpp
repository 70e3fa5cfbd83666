// Prints how the messaging and inbox pages keep up with large lists: merging
// 10 accounts of 25 conversations as each answer arrives and painting the
// whole inbox; a keystroke in the search of 500 templates; a type-group
// toggle over 1,000 notifications; "Show older" reaching 600 mail threads; a
// 500-message thread painted after its data.
// Median and worst of each against its target. bench::Samples to watch; not a test.

#include "bench_loop.h"
#include "bench_report.h"
#include "fake_host.h"
#include "features/chat/thread_transcript.h"
#include "features/inbox/emails_view_model.h"
#include "features/inbox/inbox_pages.h"
#include "features/inbox/notifications_view_model.h"
#include "features/message_templates/template_library_page.h"
#include "features/message_templates/template_library_view_model.h"
#include "features/messaging/message_thread_page.h"
#include "features/messaging/messaging_inbox_view_model.h"
#include "features/messaging/messaging_page.h"
#include "signed_in_session.h"
#include "ui/kit/kit_text_controller.h"
#include "workspace/floating_composer_session.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int accounts = 10;
constexpr int perAccount = 25;
constexpr int rounds = 3;

class Gate : public QObject {
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

double since(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1.0e6;
}

QList<SocialConversation> conversationsOf(int account)
{
    QList<SocialConversation> out;
    for (int i = 0; i < perAccount; ++i) {
        const std::string id = "a" + std::to_string(account) + "-c" + std::to_string(i);
        const Json wire { { "id", id },
            { "snippet", "A message that is about as long as most of them " + id }, { "unread_count", i % 4 },
            { "updated_time",
                QDateTime::currentDateTimeUtc()
                    .addSecs(-60 * (i * accounts + account))
                    .toString(Qt::ISODate)
                    .toStdString() },
            { "participants",
                { { "data", Json::array({ Json { { "id", "c" + id }, { "name", "Contact " + id } } }) } } } };
        out.append(SocialConversation::fromJson(
            wire, QStringLiteral("p%1").arg(account), QStringLiteral("facebook"), std::nullopt));
    }
    return out;
}

void inboxMerge(bench::Samples& merges, bench::Samples& paints, bool withPage)
{
    QList<Gate*> gates;
    MessagingServices services;
    services.console = [](const QString&, const QString&) {};
    services.accounts = [](QString category) -> QCoro::Task<QList<SMAccount>> {
        QList<SMAccount> list;
        if (category == QLatin1String("SOCIAL")) {
            for (int a = 0; a < accounts; ++a)
                list.append(SMAccount::fromJson(Json { { "id", "sm" + std::to_string(a) },
                    { "platform", "FACEBOOK" }, { "platformUserId", "p" + std::to_string(a) },
                    { "displayName", "Page " + std::to_string(a) } }));
        }
        co_return list;
    };
    services.whatsAppConversations = []() -> QCoro::Task<QList<SocialConversation>> { co_return {}; };
    services.socialConversations = [&gates](QString, QString pageId,
                                       std::optional<QString>) -> QCoro::Task<QList<SocialConversation>> {
        auto* gate = new Gate;
        gates.append(gate);
        const int account = pageId.mid(1).toInt();
        co_await qCoro(gate, &Gate::opened);
        co_return conversationsOf(account);
    };
    std::unique_ptr<MessagingPage> page;
    std::unique_ptr<MessagingInboxViewModel> bare;
    MessagingInboxViewModel* vm = nullptr;
    if (withPage) {
        page = std::make_unique<MessagingPage>(services);
        page->resize(1280, 800);
        page->show();
        vm = page->viewModel();
    } else {
        bare = std::make_unique<MessagingInboxViewModel>(services);
        bare->loadAccounts();
        vm = bare.get();
    }
    bench::settleUntil([&] { return gates.size() == accounts; }, 5000);
    for (int a = 0; a < accounts; ++a) {
        QElapsedTimer t;
        t.start();
        gates.at(a)->open();
        bench::settleUntil(
            [&] { return vm->state().conversations().size() == (a + 1) * perAccount; }, 5000, 0);
        merges.add(since(t));
    }
    if (page) {
        QElapsedTimer t;
        t.start();
        (void)page->grab();
        paints.add(since(t));
    }
    qDeleteAll(gates);
}

void templateSearch(FakeHost& host, bench::Samples& keys)
{
    Json items = Json::array();
    for (int i = 0; i < 500; ++i)
        items.push_back(Json { { "id", std::to_string(i) },
            { "templateName", "template_" + std::to_string(i) }, { "status", i % 3 ? "APPROVED" : "DRAFT" },
            { "language", "en" }, { "category", "UTILITY" }, { "createdAt", "2026-03-01T10:00:00Z" } });
    host.onJson("GET", "/messaging/templates", 200, Json { { "data", { { "items", items } } } });
    host.onJson("POST", "/messaging/templates/sync", 200, Json { { "data", Json::object() } });
    TemplateLibraryPage page(TemplateLibrary::sms());
    page.resize(1280, 800);
    page.show();
    bench::settleUntil([&] { return page.viewModel()->state().templates.isSettled(); }, 5000);
    const QString typed = QStringLiteral("template_1");
    for (int r = 0; r < rounds; ++r) {
        for (int k = 1; k <= typed.size(); ++k) {
            QElapsedTimer t;
            t.start();
            page.search()->setText(typed.left(k));
            QCoreApplication::processEvents();
            keys.add(since(t));
        }
        page.search()->setText(QString());
    }
}

void notificationToggle(bench::Samples& toggles)
{
    QList<NotificationModel> list;
    for (int i = 0; i < 1000; ++i) {
        static const char* const types[] = { "NEW_TWEET", "ENGAGEMENT_ALERT", "INCOMING_DM", "ACCOUNT" };
        list.append(NotificationModel::fromJson(Json { { "id", std::to_string(i) },
            { "title", "Title " + std::to_string(i) }, { "body", "A body line" }, { "read", i % 2 == 0 },
            { "createdAt", "2026-03-01T10:00:00Z" }, { "data", { { "notificationType", types[i % 4] } } } }));
    }
    InboxServices services;
    services.notifications = [list](QStringList) -> QCoro::Task<QList<NotificationModel>> {
        const QList<NotificationModel> copy = list; // a capture named in co_return may be moved from
        co_return copy;
    };
    NotificationsPage page(services);
    page.resize(1280, 800);
    page.show();
    bench::settleUntil([&] { return page.viewModel()->state().notifications.isSettled(); }, 5000);
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        page.viewModel()->toggleGroup(QStringLiteral("messages"));
        QCoreApplication::processEvents();
        toggles.add(since(t));
        page.viewModel()->toggleGroup(QStringLiteral("messages"));
        QCoreApplication::processEvents();
    }
}

void showOlder(bench::Samples& older)
{
    for (int r = 0; r < rounds; ++r) {
        int served = 0;
        InboxServices services;
        services.listThreads = [&served](std::optional<QString>, std::optional<QString>,
                                   std::optional<QString> cursor) -> QCoro::Task<InboxThreadList> {
            InboxThreadList page;
            const int count = cursor ? 30 : 570;
            for (int i = 0; i < count; ++i, ++served)
                page.items.append(EmailThread::fromJson(Json { { "threadKey", "t" + std::to_string(served) },
                    { "subject", "Subject " + std::to_string(served) }, { "fromAddress", "a@x.test" },
                    { "snippet", "Preview text" }, { "receivedAt", "2026-03-01T10:00:00Z" } }));
            if (!cursor)
                page.nextCursor = QStringLiteral("c1");
            co_return page;
        };
        EmailsPage page(services);
        page.resize(1280, 800);
        page.show();
        bench::settleUntil([&] { return !page.viewModel()->state().loading(); }, 5000);
        QElapsedTimer t;
        t.start();
        page.viewModel()->loadMore();
        QCoreApplication::processEvents();
        older.add(since(t));
    }
}

// A 500-message thread: from the moment its answer is read to the page
// painted with the transcript at its end.
void longThread(FakeHost& host, bench::Samples& paints)
{
    Json data = Json::array();
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-3);
    for (int i = 499; i >= 0; --i) {
        const bool mine = i % 3 == 0;
        data.push_back(Json { { "id", "m" + std::to_string(i) },
            { "message",
                "Message number " + std::to_string(i)
                    + (i % 5 ? std::string(" with a line of text")
                             : std::string(", a longer one that wraps over a second line in the bubble on "
                                           "most widths")) },
            { "created_time", start.addSecs(60LL * i).toString(Qt::ISODate).toStdString() },
            { "from", { { "id", mine ? "page-1" : "c-9" }, { "name", mine ? "Page" : "Dana" } } } });
    }
    host.onJson("GET", "/social-messaging/conversations/:id/messages", 200,
        Json { { "success", true }, { "data", { { "data", data } } } });
    host.onJson("GET", "/pending-actions", 200,
        Json { { "status", "success" }, { "data", { { "items", Json::array() } } } });
    thread_transcript::install();
    for (int r = 0; r < rounds; ++r) {
        FloatingComposerSession session;
        MessagingServices services;
        services.composerSession = [&session] { return &session; };
        MessageThreadRoute route;
        route.conversationId = QStringLiteral("t-1");
        route.pageId = QStringLiteral("page-1");
        route.recipientId = QStringLiteral("c-9");
        route.name = QStringLiteral("Dana");
        MessageThreadPage page(route, services);
        page.resize(1280, 800);
        QElapsedTimer t;
        QObject::connect(page.transcript(), &DmThreadTranscript::sourceChanged, &page, [&] {
            if (!t.isValid() && page.transcript()->hasLoaded())
                t.start();
        });
        page.show();
        bench::settleUntil([&] { return t.isValid(); }, 5000, 0);
        bench::settleUntil([&] { return page.shownState() == QLatin1String("transcript"); }, 5000, 0);
        QCoreApplication::processEvents();
        (void)page.grab();
        paints.add(since(t));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    FakeHost host;
    host.start();
    SignedInSession session;
    session.start(host.url());

    bench::Samples merges, pageMerges, paints, keys, toggles, older;
    // One round first, not counted: the first page of the process pays for
    // the fonts, styles and caches every later page finds ready.
    {
        bench::Samples warmMerges, warmPageMerges, warmPaints;
        inboxMerge(warmMerges, warmPaints, false);
        inboxMerge(warmPageMerges, warmPaints, true);
    }
    for (int r = 0; r < 5; ++r) {
        inboxMerge(merges, paints, false);
        inboxMerge(pageMerges, paints, true);
    }
    std::fprintf(stderr, "bench: inbox done\n");
    templateSearch(host, keys);
    std::fprintf(stderr, "bench: templates done\n");
    notificationToggle(toggles);
    std::fprintf(stderr, "bench: notifications done\n");
    showOlder(older);
    bench::Samples thread;
    longThread(host, thread);

    std::printf(
        "inbox: %d accounts of %d conversations; templates: 500; notifications: 1000; mail: 600 threads\n",
        accounts, perAccount);
    merges.report("merge of one account's answer", 8);
    pageMerges.report("merge of one account's answer with the rows rebuilt", 8);
    paints.report("whole inbox painted", 100);
    keys.report("keystroke in 500 templates", bench::targets::frameMs - 0.7);
    toggles.report("type-group toggle over 1,000 notifications", 16);
    older.report("\"Show older\" to 600 threads", 16);
    thread.report("500-message thread painted after its data", 150);
    return 0;
}

#include "messaging_bench.moc"
#include "ui/style/app_theme.h"
