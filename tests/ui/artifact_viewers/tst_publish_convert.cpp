#include "data/artifacts/publish_request.h"
#include "test_environment.h"
#include "ui/artifact_viewers/publish_convert_actions.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/theme_provider.h"
#include "viewer_test_util.h"

#include <QTest>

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
        QCOMPARE(publish.button()->isEnabled(), enabled);
        QCOMPARE(convert.button()->isEnabled(), enabled);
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
        QVERIFY(!publish.button()->isEnabled());
        _env->env->setChatBound(true);
        QVERIFY(publish.button()->isEnabled());
        QVERIFY(convert.button()->isEnabled());
        _env->env->setChatBound(false);
        QVERIFY(!publish.button()->isEnabled());
        QVERIFY(!convert.button()->isEnabled());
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
};

VESK_TEST_MAIN(TstPublishConvert)
#include "tst_publish_convert.moc"
