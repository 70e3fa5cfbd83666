#include "app/app_window.h"
#include "data/attachments/attachment_staging_controller.h"
#include "data/chat/chat_service.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "fake_wait.h"
#include "net/dio_client.h"
#include "paint_regions.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/composer/composer.h"
#include "ui/composer/composer_requests.h"
#include "ui/composer/floating_composer_host.h"
#include "ui/composer/input_bar.h"
#include "ui/composer/suggestion_strip.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_session.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

struct Unbound {
    int calls = 0;
    QString text;
    std::optional<QList<Attachment>> attachments;
};

ComposerCapabilities::Ptr threadCapabilities(bool pending)
{
    ComposerCapabilities::Options o;
    o.literalBinding = LiteralSendBinding::whatsappDm(QStringLiteral("+100"), QStringLiteral("Ana"));
    o.paPending = pending;
    o.defaultMode = ComposerMode::you;
    return ComposerCapabilities::create(o);
}

} // namespace

class TstFloatingComposerHost : public QObject {
    Q_OBJECT

    std::unique_ptr<FloatingComposerSession> _session;
    std::unique_ptr<FloatingComposerMetrics> _metrics;
    std::unique_ptr<AttachmentStagingController> _staging;
    QString _path;
    bool _wide = true;
    Unbound _unbound;
    bool _literalFails = false;
    QStringList _literalSent;

    std::unique_ptr<FloatingComposerHost> makeHost()
    {
        FloatingComposerHostServices services;
        services.session = _session.get();
        services.metrics = _metrics.get();
        services.staging = _staging.get();
        services.currentPath = [this] { return _path; };
        services.wide = _wide;
        services.literalSend = [this](LiteralSendBinding, QString text) -> QCoro::Task<> {
            if (_literalFails)
                throw std::runtime_error("the network is down");
            _literalSent << text;
            co_return;
        };
        auto host = std::make_unique<FloatingComposerHost>(
            [this](const QString& text, const std::optional<QList<Attachment>>& attachments) {
                ++_unbound.calls;
                _unbound.text = text;
                _unbound.attachments = attachments;
                return true;
            },
            services);
        host->resize(800, 200);
        host->show();
        return host;
    }

private Q_SLOTS:
    void init()
    {
        _session = std::make_unique<FloatingComposerSession>();
        _metrics = std::make_unique<FloatingComposerMetrics>();
        _staging = std::make_unique<AttachmentStagingController>();
        _path = QStringLiteral("/dashboard");
        _wide = true;
        _unbound = {};
        _literalFails = false;
        _literalSent.clear();
    }

    void theFieldAndTheSessionDraftStayInStep()
    {
        _session->setDraft(QStringLiteral("seeded early"));
        auto host = makeHost();
        InputBar* bar = host->composer()->bar();
        QTRY_COMPARE(bar->text(), QStringLiteral("seeded early"));
        QCOMPARE(bar->field()->textCursor().position(), 12);
        QTest::keyClicks(bar->field(), QStringLiteral("!"));
        QCOMPARE(_session->draft(), QStringLiteral("seeded early!"));
        _session->focus(QStringLiteral("from a page"));
        QTRY_COMPARE(bar->text(), QStringLiteral("from a page"));
    }

    // Text typed before the first frame links the field to the session is
    // kept, and the session takes it as its draft.
    void textTypedBeforeTheLinkIsKept()
    {
        auto host = makeHost();
        InputBar* bar = host->composer()->bar();
        QTest::keyClicks(bar->field(), QStringLiteral("typed early"));
        QCOMPARE(_session->draft(), QString());
        QTRY_COMPARE(_session->draft(), QStringLiteral("typed early"));
        QVERIFY(fakeSettle());
        QCOMPARE(bar->text(), QStringLiteral("typed early"));
        QTest::keyClicks(bar->field(), QStringLiteral("!"));
        QCOMPARE(_session->draft(), QStringLiteral("typed early!"));
        _session->setDraft(QStringLiteral("from a chat"));
        QTRY_COMPARE(bar->text(), QStringLiteral("from a chat"));
    }

    void withNothingBoundTheTextOpensANewConversation()
    {
        auto host = makeHost();
        InputBar* bar = host->composer()->bar();
        QTRY_VERIFY(host->showsSurface());
        bar->setText(QStringLiteral("  plan my week "));
        bar->handleSend();
        QTRY_COMPARE(_unbound.calls, 1);
        QCOMPARE(_unbound.text, QStringLiteral("plan my week"));
        QCOMPARE(bar->text(), QString());
        QCOMPARE(_session->draft(), QString());
        QTRY_VERIFY(_metrics->height() > 0);
    }

    void aFailedSendAsTheLeaderKeepsTextAndDraft()
    {
        auto host = makeHost();
        PendingActionsForThreadService thread(
            QStringLiteral("WHATSAPP"), QStringLiteral("+100"), &DioClient::instance());
        PendingActionSnapshot draft;
        draft.id = QStringLiteral("pa-1");
        thread.upsertSnapshot(draft);
        _session->declareCapabilities(threadCapabilities(true));
        _session->bindPendingActionsService(&thread);
        _session->bindActivePa(QStringLiteral("pa-1"));
        QTRY_COMPARE(host->composer()->inputs().mode, ComposerMode::you);
        InputBar* bar = host->composer()->bar();
        bar->setText(QStringLiteral("my own words"));

        QSignalSpy threadChanges(&thread, &PendingActionsForThreadService::changed);
        _literalFails = true;
        QVERIFY(!runTask(host->handleComposerSend(QStringLiteral("my own words"), std::nullopt)));
        QCOMPARE(bar->text(), QStringLiteral("my own words"));
        QCOMPARE(_session->draft(), QStringLiteral("my own words"));
        // The draft it would have replaced is still pending.
        QVERIFY(fakeSettle());
        QCOMPARE(threadChanges.count(), 0);
        QVERIFY(!thread.isInFlight(QStringLiteral("pa-1")));

        _literalFails = false;
        QVERIFY(runTask(host->handleComposerSend(QStringLiteral("my own words"), std::nullopt)));
        QCOMPARE(_literalSent, QStringList { QStringLiteral("my own words") });
        QCOMPARE(bar->text(), QString());
        // Declined only now, after the send went through.
        QTRY_VERIFY(threadChanges.count() > 0);
        _session->forceDetach();
    }

    // A thread's drafts go through the requests the application installed:
    // a new draft of the reply, or the pending one written again; with none
    // installed nothing is drafted and the text stays.
    void threadDraftsGoThroughTheInstalledRequests()
    {
        QStringList asked;
        ComposerRequests requests;
        requests.draftForThread = [&asked](QString thread, QString platform, std::optional<QString>,
                                      std::optional<QString> guidance) -> QCoro::Task<PendingActionSnapshot> {
            asked << thread + QLatin1Char(' ') + platform + QLatin1Char(' ') + guidance.value_or(QString());
            PendingActionSnapshot snapshot;
            snapshot.id = QStringLiteral("pa-new");
            co_return snapshot;
        };
        requests.regenerateDraft
            = [&asked](QString id, std::optional<QString> guidance) -> QCoro::Task<PendingActionSnapshot> {
            asked << id + QLatin1Char(' ') + guidance.value_or(QString());
            PendingActionSnapshot snapshot;
            snapshot.id = id;
            co_return snapshot;
        };
        ComposerRequests::install(requests);
        const auto uninstall = qScopeGuard([] { ComposerRequests::install({}); });
        auto host = makeHost();
        PendingActionsForThreadService thread(
            QStringLiteral("WHATSAPP"), QStringLiteral("+100"), &DioClient::instance());
        _session->declareCapabilities(threadCapabilities(false));
        _session->bindPendingActionsService(&thread);
        QTRY_COMPARE(_session->mode(), ComposerMode::you);
        _session->setMode(ComposerMode::youPlusAiRefine);

        QVERIFY(runTask(host->handleComposerSend(QStringLiteral("shorter please"), std::nullopt)));
        QCOMPARE(asked, QStringList { QStringLiteral("+100 WHATSAPP shorter please") });
        QVERIFY(thread.itemOrNull(QStringLiteral("pa-new")));

        _session->bindActivePa(QStringLiteral("pa-new"));
        QVERIFY(runTask(host->handleComposerSend(QStringLiteral("warmer"), std::nullopt)));
        QCOMPARE(asked.last(), QStringLiteral("pa-new warmer"));

        ComposerRequests::install({});
        InputBar* bar = host->composer()->bar();
        bar->setText(QStringLiteral("once more"));
        QVERIFY(!runTask(host->handleComposerSend(QStringLiteral("once more"), std::nullopt)));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(bar->text(), QStringLiteral("once more"));
        _session->forceDetach();
    }

    void youModeWithoutATargetRefuses()
    {
        auto host = makeHost();
        _session->declareCapabilities(threadCapabilities(false));
        QTRY_COMPARE(_session->mode(), ComposerMode::you);
        _session->resetCapabilities();
        // The mode went back with the capabilities: the text goes to the assistant.
        QCOMPARE(_session->mode(), ComposerMode::youPlusAiRefine);
        QVERIFY(runTask(host->handleComposerSend(QStringLiteral("hi"), std::nullopt)));
        QCOMPARE(_unbound.calls, 1);
    }

    void routesDecideWhetherTheComposerShows()
    {
        auto host = makeHost();
        QTRY_VERIFY(host->showsSurface());
        _session->declareCapabilities(threadCapabilities(false));
        QTRY_COMPARE(_session->mode(), ComposerMode::you);
        _path = QStringLiteral("/no-composer-here");
        host->sync();
        QVERIFY(!host->showsSurface());
        // Leaving the route drops the screen's binding after this pass.
        QTRY_VERIFY(!_session->capabilities()->literalBinding());
    }

    // The host tells the session every route it shows: a prefill left
    // untouched leaves the field when the person moves on, a typed draft
    // stays in it.
    void aPrefillLeavesTheFieldWithItsRoute()
    {
        _path = QStringLiteral("/approvals");
        _session->setRouteSource([this] { return _path; });
        auto host = makeHost();
        InputBar* bar = host->composer()->bar();
        _session->focus(QStringLiteral("About the draft \"Post\": here's what I'd change — "));
        QTRY_COMPARE(bar->text(), QStringLiteral("About the draft \"Post\": here's what I'd change — "));
        _path = QStringLiteral("/mentions");
        host->sync();
        QTRY_COMPARE(bar->text(), QString());
        QCOMPARE(_session->draft(), QString());

        QTest::keyClicks(bar->field(), QStringLiteral("my own words"));
        _path = QStringLiteral("/profile/playbooks");
        host->sync();
        QVERIFY(fakeSettle());
        QCOMPARE(bar->text(), QStringLiteral("my own words"));
    }

    // A screen with its own input holds the composer back until it lets go
    // or goes away.
    void aHoldingScreenHidesTheComposer()
    {
        auto host = makeHost();
        QTRY_VERIFY(host->showsSurface());
        auto holder = std::make_unique<QObject>();
        _session->holdBack(holder.get());
        QTRY_VERIFY(!host->showsSurface());
        _session->release(holder.get());
        QTRY_VERIFY(host->showsSurface());
        _session->holdBack(holder.get());
        QTRY_VERIFY(!host->showsSurface());
        holder.reset();
        QTRY_VERIFY(host->showsSurface());
    }

    void unboundAttachmentsTravelWithTheHandOff()
    {
        auto host = makeHost();
        Attachment uploaded
            = Attachment::fromLocalFile(QStringLiteral("a.pdf"), QStringLiteral("a"),
                QStringLiteral("/x/a.pdf"), QStringLiteral("application/pdf"), 4)
                  .copyWith({ .url = QStringLiteral("https://f/a"), .uploadStatus = UploadStatus::success });
        QVERIFY(runTask(host->handleComposerSend(QString(), QList<Attachment> { uploaded })));
        QCOMPARE(_unbound.calls, 1);
        QCOMPARE(_unbound.attachments->size(), 1);
        // Nothing usable: nothing is sent.
        Attachment pending = uploaded.copyWith({ .uploadStatus = UploadStatus::pending });
        QVERIFY(!runTask(host->handleComposerSend(QString(), QList<Attachment> { pending })));
        QCOMPARE(_unbound.calls, 1);
    }
    // Narrow, the home-style card lies edge to edge along the bottom; wide,
    // the desktop bar sits in the centred column of at most 720 px.
    void theHomeBarIsDockedEdgeToEdge()
    {
        _wide = false;
        auto narrow = makeHost();
        narrow->resize(600, 260);
        QTRY_VERIFY(narrow->isDocked());
        QCOMPARE(narrow->composer()->bar()->options().style, InputBarStyle::home);
        QTRY_COMPARE(narrow->composer()->width(), 600);
        const QPoint bottomRight = narrow->composer()->mapTo(
            narrow.get(), QPoint(narrow->composer()->width(), narrow->composer()->height()));
        QCOMPARE(bottomRight, QPoint(600, 260));

        _wide = true;
        auto wide = makeHost();
        wide->resize(1200, 260);
        QTRY_VERIFY(!wide->isDocked());
        QTRY_COMPARE(wide->composer()->width(), 720);
    }

    // A bound chat notifies for every streamed piece of a reply; the composer
    // reads only whether it sends or streams, so notices that leave both as
    // they were do not lay its widgets out again.
    void chatNoticesThatChangeNeitherFlagLeaveTheComposerAlone()
    {
        auto host = makeHost();
        ChatService chat(&DioClient::instance());
        _session->attach(&chat, QStringLiteral("c1"));
        QTRY_COMPARE(host->composer()->inputs().isSending, false);
        QCoreApplication::processEvents();
        const int applied = host->composer()->appliedInputs();
        for (int i = 0; i < 50; ++i)
            Q_EMIT chat.changed();
        QCoreApplication::processEvents();
        QCOMPARE(host->composer()->appliedInputs(), applied);
        QCOMPARE(host->composer()->inputs().isSending, chat.isSending());
        QCOMPARE(host->composer()->inputs().isStreaming, chat.isStreaming());
        // Anything else the host follows still gives the composer its inputs.
        _session->setDraft(QStringLiteral("next"));
        QTRY_VERIFY(host->composer()->appliedInputs() > applied);
        _session->detach(&chat);
    }

    // The prompts above the input come and go with a turn, the field grows
    // with the lines typed. The frame that first paints the input after such
    // a change has the host at its new height: the input is never shown
    // stretched or squeezed into the old one for a frame. Wide, the page's
    // layout places the host; over the page, whoever hears its height.
    void aNewHeightIsPaintedInItsFirstFrame_data()
    {
        QTest::addColumn<bool>("inLayout");
        QTest::newRow("under the page, in its layout") << true;
        QTest::newRow("over the page, placed on its height") << false;
    }
    void aNewHeightIsPaintedInItsFirstFrame()
    {
        QFETCH(bool, inLayout);
        AppWindow window;
        window.resize(900, 600);
        auto* page = new QWidget;
        window.setContent(page);
        auto host = makeHost();
        host->setParent(page);
        if (inLayout) {
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new QWidget(page), 1);
            column->addWidget(host.get());
        } else {
            host->setOverlaid(true);
            connect(host.get(), &FloatingComposerHost::surfaceHeightChanged, page, [page, &host](int height) {
                host->setGeometry(0, page->height() - height, page->width(), height);
            });
        }
        host->show();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* strip = host->findChild<SuggestionStrip*>();
        QVERIFY(strip);
        Composer* composer = host->composer();

        // The composer's height when it is first painted after a change.
        FirstPaintHeight paint;
        composer->installEventFilter(&paint);
        QTRY_VERIFY(host->height() > 0 && composer->height() > 0);
        const int oneLine = composer->height();
        const QList<composer_texts::SuggestionChip> chips { { QStringLiteral("Plan my day"),
            QStringLiteral("Plan my day") } };
        QPlainTextEdit* field = composer->bar()->field();
        const std::pair<const char*, std::function<void()>> changes[] = {
            { "the strip comes", [&] { strip->setChips(chips); } },
            { "the strip goes", [&] { strip->setChips({}); } },
            { "the field grows by three lines", [&] { field->setPlainText(QStringLiteral("a\nb\nc\nd")); } },
            { "the field is one line again", [&] { field->setPlainText(QString()); } },
        };
        for (const auto& [what, change] : changes) {
            QVERIFY(fakeSettle());
            paint.reset();
            change();
            QTRY_VERIFY2(paint.height >= 0, what);
            QVERIFY(fakeSettle()); // every later turn of the event loop has run
            QVERIFY2(paint.height == composer->height(),
                qPrintable(QStringLiteral("%1: painted at %2, laid out at %3")
                               .arg(QLatin1String(what))
                               .arg(paint.height)
                               .arg(composer->height())));
            QCOMPARE(host->height(), host->sizeHint().height());
        }
        QVERIFY(strip->isHidden());
        QCOMPARE(composer->height(), oneLine);
    }
};

VESK_TEST_MAIN(TstFloatingComposerHost)
#include "tst_floating_composer_host.moc"
