#include "base/async.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/publish_request.h"
#include "fake_wait.h"
#include "file_dialog_probe.h"
#include "test_environment.h"
#include "ui/artifact_viewers/artifact_viewer_factory.h"
#include "ui/artifact_viewers/publish_convert_actions.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/theme_provider.h"
#include "viewer_test_util.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// A chat that answers only when the test lets it, or fails then.
class HeldChatEnvironment : public RecordingViewerEnvironment {
public:
    QTimer answer;
    bool throws = false;
    HeldChatEnvironment() { answer.setSingleShot(true); }
    QCoro::Task<bool> sendChatMessage(
        QString conversationId, QString text, QString artifactId, QString fingerprint) override
    {
        events << QStringLiteral("chat:%1|%2|%3|%4").arg(conversationId, text, artifactId, fingerprint);
        // Held until a test restarts the timer at zero.
        answer.start(std::chrono::hours(1));
        co_await answer;
        if (throws)
            throw std::runtime_error("the chat went away");
        co_return chatAccepts;
    }
};

// The message of the newest toast, shown or waiting.
QString lastToastMessage(ViewerWindow& window)
{
    const auto& waiting = window.host()->toastStack()->waiting();
    if (!waiting.isEmpty())
        return waiting.last().message;
    const auto toasts = window.host()->toastStack()->toasts();
    return toasts.isEmpty() ? QString() : toasts.last()->item().message;
}

} // namespace

class TstPublishConvert : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewerEnvironmentGuard> _env;

private Q_SLOTS:
    void init() { _env = std::make_unique<ViewerEnvironmentGuard>(); }
    void cleanup() { _env.reset(); }

    void texts_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        using namespace publish_request;
        QTest::newRow("three platforms") << message(
            { QStringLiteral("instagram"), QStringLiteral("twitter"), QStringLiteral("linkedin") }, QString())
                                         << "Publish this to Instagram, Twitter, and LinkedIn.";
        QTest::newRow("note trimmed") << message(
            { QStringLiteral("linkedin"), QStringLiteral("twitter") }, QStringLiteral("  short and upbeat  "))
                                      << "Publish this to LinkedIn and Twitter. Note: short and upbeat";
        QTest::newRow("blank note") << message({ QStringLiteral("x-unknown") }, QStringLiteral("   "))
                                    << "Publish this to x-unknown.";
        QTest::newRow("deck offers") << platformsFor(PublishArtifactKind::deck).join(QLatin1Char(','))
                                     << "linkedin";
        QTest::newRow("markdown offers")
            << platformsFor(PublishArtifactKind::markdown).join(QLatin1Char(',')) << "linkedin,twitter";
        using namespace convert_request;
        QTest::newRow("whole") << instruction(ConvertTarget::illustration)
                               << "Create an illustration for this document.";
        QTest::newRow("quoted chapter")
            << instruction(ConvertTarget::narration, QStringLiteral("The \"big\" day"))
            << "Narrate the chapter \"The \"big\" day\" of this document as audio.";
        QTest::newRow("chapters") << chapterHeadings(
            QStringLiteral("# Book\n## One\ntext\n```\n## not\n```\n### deep\n## Two ##\n"))
                                         .join(QLatin1Char('|'))
                                  << "One|Two";
    }
    void texts()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void actionNeedsAnArtifactAConversationAndAChat_data()
    {
        QTest::addColumn<bool>("id");
        QTest::addColumn<bool>("conversation");
        QTest::addColumn<bool>("chat");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all there") << true << true << true << true;
        QTest::newRow("no backend id") << false << true << true << false;
        QTest::newRow("no conversation") << true << false << true << false;
        QTest::newRow("no chat bound") << true << true << false << false;
    }
    void actionNeedsAnArtifactAConversationAndAChat()
    {
        QFETCH(bool, id);
        QFETCH(bool, conversation);
        QFETCH(bool, chat);
        QFETCH(bool, enabled);
        _env->env->chatBound = chat;
        const auto idValue = id ? std::optional<QString>(QStringLiteral("d1")) : std::nullopt;
        const auto convValue = conversation ? std::optional<QString>(QStringLiteral("c1")) : std::nullopt;
        PublishHeaderAction publish(idValue, convValue, PublishArtifactKind::image, [] { return QString(); });
        ConvertHeaderAction convert(
            idValue, convValue, [] { return QString(); }, [] { return QString(); });
        RenderVideoHeaderAction render(
            idValue, convValue, [] { return QStringLiteral("# Script"); }, [] { return QString(); });
        QCOMPARE(publish.button()->isEnabled(), enabled);
        QCOMPARE(convert.button()->isEnabled(), enabled);
        QCOMPARE(render.button()->isEnabled(), enabled);
        // A disabled button sends nothing when pressed anyway.
        render.render();
        QCOMPARE(_env->env->events.size(), enabled ? 1 : 0);
    }

    // The buttons follow the composer: a chat bound later enables them,
    // one let go disables them again.
    void actionsFollowTheComposerBinding()
    {
        _env->env->chatBound = false;
        PublishHeaderAction publish(
            QStringLiteral("d1"), QStringLiteral("c1"), PublishArtifactKind::deck, [] { return QString(); });
        ConvertHeaderAction convert(
            QStringLiteral("d1"), QStringLiteral("c1"), [] { return QString(); }, [] { return QString(); });
        RenderVideoHeaderAction render(
            QStringLiteral("d1"), QStringLiteral("c1"), [] { return QString(); }, [] { return QString(); });
        QVERIFY(!publish.button()->isEnabled());
        QVERIFY(!render.button()->isEnabled());
        _env->env->setChatBound(true);
        QVERIFY(publish.button()->isEnabled());
        QVERIFY(convert.button()->isEnabled());
        QVERIFY(render.button()->isEnabled());
        _env->env->setChatBound(false);
        QVERIFY(!publish.button()->isEnabled());
        QVERIFY(!convert.button()->isEnabled());
        QVERIFY(!render.button()->isEnabled());
    }

    void sheetOffersOnlyConnectedPlatforms()
    {
        _env->env->connections = { { QStringLiteral("twitter"), true }, { QStringLiteral("instagram"), true },
            { QStringLiteral("linkedin"), true }, { QStringLiteral("facebook"), false } };
        std::optional<PublishSubmission> result;
        ViewerWindow window;
        PublishSheetBody body(PublishArtifactKind::image, {}, &window);
        QTRY_VERIFY(!body.isLoading());
        QVERIFY(!body.publishButton()->isEnabled());
        body.toggle(QStringLiteral("facebook"));
        QVERIFY(body.selected().isEmpty());
        QStringList facebookTexts;
        for (auto* label : body.row(QStringLiteral("facebook"))->findChildren<KitLabel*>())
            facebookTexts << label->text();
        QVERIFY(facebookTexts.contains(QStringLiteral("Connect Facebook first")));
        for (const char* key : { "instagram", "linkedin", "twitter" })
            body.toggle(QString::fromLatin1(key));
        body.toggle(QStringLiteral("linkedin"));
        body.toggle(QStringLiteral("linkedin"));
        QCOMPARE(body.selected(),
            (QStringList {
                QStringLiteral("instagram"), QStringLiteral("twitter"), QStringLiteral("linkedin") }));
        QVERIFY(body.publishButton()->isEnabled());
    }

    void nothingConnectedNothingToPublish()
    {
        ViewerWindow window;
        PublishSheetBody body(PublishArtifactKind::deck, {}, &window);
        QTRY_VERIFY(!body.isLoading());
        body.toggle(QStringLiteral("linkedin"));
        QVERIFY(!body.publishButton()->isEnabled());
    }

    void sendsIntoTheConversation()
    {
        ViewerWindow window;
        QString fingerprint = QStringLiteral("fp-1");
        auto* publish = new PublishHeaderAction(
            QStringLiteral("d1"), QStringLiteral("c1"), PublishArtifactKind::image,
            [&] { return fingerprint; }, 18, &window);
        fingerprint = QStringLiteral("fp-2");
        publish->send(
            { { QStringLiteral("linkedin"), QStringLiteral("twitter") }, QStringLiteral(" short ") });
        QTRY_COMPARE(window.toastTitles(), QStringList { QStringLiteral("Sent") });
        QCOMPARE(_env->env->events.last(),
            QStringLiteral("chat:c1|Publish this to LinkedIn and Twitter. Note: short|d1|fp-2"));

        _env->env->chatAccepts = false;
        auto* convert = new ConvertHeaderAction(
            QStringLiteral("d1"), QStringLiteral("c1"), [] { return QStringLiteral("## One\n"); },
            [] { return QStringLiteral("fp-3"); }, 18, &window);
        convert->send({ ConvertTarget::slides, QStringLiteral("One") });
        QTRY_COMPARE(window.toastTitles().size(), 2);
        QCOMPARE(window.toastTitles().last(), QStringLiteral("Couldn't send that"));
        QCOMPARE(_env->env->events.last(),
            QStringLiteral("chat:c1|Turn the chapter \"One\" of this document into a slide deck.|d1|fp-3"));
    }

    // Pictures of the two sheets, light and dark (VESK_PANEL_SNAPSHOTS
    // names the folder).
    void snapshotsLightAndDark()
    {
        const QString folder = qEnvironmentVariable("VESK_PANEL_SNAPSHOTS");
        if (folder.isEmpty())
            QSKIP("snapshots only on request");
        _env->env->connections
            = { { QStringLiteral("twitter"), true }, { QStringLiteral("linkedin"), true } };
        for (const bool dark : { false, true }) {
            ThemeProvider::instance().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            ViewerWindow window(440, 560);
            auto* publish = new PublishSheetBody(PublishArtifactKind::image, {}, &window);
            publish->setGeometry(
                16, 16, 408, std::max(publish->sizeHint().height(), publish->heightForWidth(408)));
            publish->show();
            QTRY_VERIFY(!publish->isLoading());
            publish->toggle(QStringLiteral("linkedin"));
            QTest::qWait(300); // pictures only: the page settles before the grab
            window.grab().save(folder + QStringLiteral("/publish-") + theme + QStringLiteral(".png"));
            delete publish;
            auto* convert = new ConvertSheetBody({ QStringLiteral("Spring menu") }, {}, &window);
            convert->setGeometry(
                16, 16, 408, std::max(convert->sizeHint().height(), convert->heightForWidth(408)));
            convert->show();
            convert->setTarget(ConvertTarget::narration);
            QTest::qWait(300); // pictures only: the page settles before the grab
            window.grab().save(folder + QStringLiteral("/convert-") + theme + QStringLiteral(".png"));
        }
        ThemeProvider::instance().setThemeMode(ThemeMode::light);
    }

    // A script of nothing but blanks is refused before anything is sent.
    void renderRefusesAnEmptyScript_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks and line breaks") << QStringLiteral("  \n\t \n");
    }
    void renderRefusesAnEmptyScript()
    {
        QFETCH(QString, script);
        ViewerWindow window;
        auto* render = new RenderVideoHeaderAction(
            QStringLiteral("d1"), QStringLiteral("c1"), [script] { return script; },
            [] { return QStringLiteral("fp"); }, 18, &window);
        render->render();
        QTRY_COMPARE(window.toastTitles(), QStringList { QStringLiteral("Nothing to render") });
        QCOMPARE(lastToastMessage(window), QStringLiteral("Add some script text first."));
        QVERIFY(_env->env->events.isEmpty());
        QVERIFY(!render->isSending());
    }

    // The request goes to the document's conversation with the fingerprint
    // of the moment of the press; while it is on its way a spinner stands in
    // for the button and a second press sends nothing more.
    void renderSendsOnceAndTellsTheOutcome_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("sent") << true << QStringLiteral("Sent")
                              << QStringLiteral(
                                     "Check the conversation, I'll drop the video there for you to review.");
        QTest::newRow("not sent") << false << QStringLiteral("Couldn't send that")
                                  << QStringLiteral("Try again in a moment.");
    }
    void renderSendsOnceAndTellsTheOutcome()
    {
        QFETCH(bool, accepted);
        QFETCH(QString, title);
        QFETCH(QString, message);
        auto held = std::make_shared<HeldChatEnvironment>();
        held->chatAccepts = accepted;
        ViewerEnvironment::setCurrent(held);
        ViewerWindow window;
        QString fingerprint = QStringLiteral("fp-1");
        auto* render = new RenderVideoHeaderAction(
            QStringLiteral("doc-7"), QStringLiteral("conv-3"), [] { return QStringLiteral("# Launch\nHi"); },
            [&] { return fingerprint; }, 18, &window);
        fingerprint = QStringLiteral("fp-2");
        render->render();
        QVERIFY(render->isSending());
        QVERIFY(render->button()->isHidden());
        render->render();
        QCOMPARE(held->events,
            QStringList { QStringLiteral("chat:conv-3|Turn the open script into a motion graphics video "
                                         "with narration.|doc-7|fp-2") });
        held->answer.start(0);
        QTRY_VERIFY(!render->isSending());
        QVERIFY(!render->button()->isHidden());
        QCOMPARE(window.toastTitles(), QStringList { title });
        QCOMPARE(lastToastMessage(window), message);
        ViewerEnvironment::setCurrent(_env->env);
    }

    // A failing chat ends the busy look and its error reaches the hook; a
    // header gone before the answer shows nothing.
    void renderFailureAndAGoneHeader()
    {
        auto held = std::make_shared<HeldChatEnvironment>();
        ViewerEnvironment::setCurrent(held);
        QStringList reported;
        setAsyncErrorHook(
            [&reported](const QString& error, const QString&, std::exception_ptr) { reported << error; });
        ViewerWindow window;
        auto* render = new RenderVideoHeaderAction(
            QStringLiteral("doc-7"), QStringLiteral("conv-3"), [] { return QStringLiteral("Script"); },
            [] { return QString(); }, 18, &window);
        held->throws = true;
        render->render();
        held->answer.start(0);
        QTRY_VERIFY(!render->isSending());
        QCOMPARE(reported.size(), 1);
        QVERIFY(reported.first().contains(QStringLiteral("the chat went away")));
        QVERIFY(window.toastTitles().isEmpty());

        held->throws = false;
        render->render();
        delete render;
        held->answer.start(0);
        QVERIFY(fakeSettle());
        QVERIFY(window.toastTitles().isEmpty());
        setAsyncErrorHook({});
        ViewerEnvironment::setCurrent(_env->env);
    }

    // The panel's "Render video" sends to the conversation the document was
    // opened from; without one, to the panel's active conversation of the
    // moment it is pressed, not the one of when the header was built.
    void renderGoesToTheDocumentsOrThePanelsConversation_data()
    {
        QTest::addColumn<QString>("openedFrom");
        QTest::addColumn<QString>("activeAtBuild");
        QTest::addColumn<QString>("activeAtPress");
        QTest::addColumn<QString>("sentTo");
        QTest::newRow("the document's own") << "c-doc"
                                            << "c-1"
                                            << "c-2"
                                            << "c-doc";
        QTest::newRow("the panel's, as pressed") << QString() << "c-1"
                                                 << "c-2"
                                                 << "c-2";
        QTest::newRow("the panel's, none at build") << QString() << QString() << "c-2"
                                                    << "c-2";
        QTest::newRow("the panel's, none at press") << QString() << "c-1" << QString() << QString();
    }
    void renderGoesToTheDocumentsOrThePanelsConversation()
    {
        QFETCH(QString, openedFrom);
        QFETCH(QString, activeAtBuild);
        QFETCH(QString, activeAtPress);
        QFETCH(QString, sentTo);
        const auto maybe = [](const QString& id) { return id.isEmpty() ? std::nullopt : std::optional(id); };
        ArtifactPanelController controller;
        OpenArtifact item;
        item.id = QStringLiteral("doc-7");
        item.title = QStringLiteral("Script");
        item.artifact = MarkdownBuffer::fromBytes("# Launch\nHi");
        item.backendArtifactId = QStringLiteral("doc-7");
        item.openedFromConversationId = maybe(openedFrom);
        controller.openItem(item);
        controller.setActiveConversation(maybe(activeAtBuild));
        ViewerWindow window;
        QWidget* header = artifact_viewers::createPublishingActions(controller, &window);
        QVERIFY(header);
        auto* render = header->findChild<RenderVideoHeaderAction*>();
        QVERIFY(render);
        controller.setActiveConversation(maybe(activeAtPress));
        render->render();
        const QStringList expected = sentTo.isEmpty()
            ? QStringList()
            : QStringList { QStringLiteral("chat:") + sentTo
                  + QStringLiteral("|Turn the open script into a motion "
                                   "graphics video with narration.|doc-7|")
                  + item.artifact->fingerprint() };
        QTRY_COMPARE(_env->env->events, expected);
        QVERIFY(!render->isSending());
    }

    void convertSheetScope()
    {
        ViewerWindow window;
        ConvertSheetBody none({}, {}, &window);
        QVERIFY(!none.scopeButton());
        ConvertSheetBody body({ QStringLiteral("One"), QStringLiteral("Two") }, {}, &window);
        QVERIFY(body.target() == ConvertTarget::illustration);
        QCOMPARE(body.scopeButton()->text(), QStringLiteral("Whole document"));
        body.setChapter(QStringLiteral("Two"));
        QCOMPARE(body.scopeButton()->text(), QStringLiteral("Two"));
        body.setChapter(std::nullopt);
        QCOMPARE(body.scopeButton()->text(), QStringLiteral("Whole document"));
    }

    // The default save dialog opens in the user's documents with the
    // proposed name, not in the folder the program was started from; a
    // cancelled dialog writes nothing.
    void theSaveDialogOpensInTheDocuments()
    {
        const QString documents
            = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(QDir(documents).exists());
        QVERIFY(documents != QDir::cleanPath(QDir::currentPath()));
        ViewerEnvironment::setCurrent(nullptr);
        ViewerWindow window;
        std::optional<QCoro::Task<std::optional<QString>>> save;
        const QString folder = fileDialogFolder([&] {
            save.emplace(ViewerEnvironment::current().saveRawBytesAs(
                QByteArray("%PDF"), QStringLiteral("pdf"), QStringLiteral("Report.pdf"), &window));
        });
        ViewerEnvironment::setCurrent(_env->env);
        QCOMPARE(folder, documents);
        QVERIFY(save && save->isReady());
        QVERIFY(!QFile::exists(QDir(documents).filePath(QStringLiteral("Report.pdf"))));
    }
};

VESK_TEST_MAIN(TstPublishConvert)
#include "tst_publish_convert.moc"
