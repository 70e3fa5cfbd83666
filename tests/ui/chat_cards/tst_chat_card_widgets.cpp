// The chat cards as widgets, offscreen: what they show for their records,
// what their clicks ask for, and how they follow the panel's state.

#include "account_state/account_scope.h"
#include "base/debug_print.h"
#include "data/chat/message.h"
#include "net/error_translator.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/chat_cards/artifact_message_card.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/bound_artifact_chips.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/chat_cards/chat_card_factory.h"
#include "ui/chat_cards/chat_card_intents.h"
#include "ui/chat_cards/chat_card_routing.h"
#include "ui/chat_cards/content_message_card.h"
#include "ui/chat_cards/context_accordions.h"
#include "ui/chat_cards/conversation_files_icon.h"
#include "ui/chat_cards/entity_link_card.h"
#include "ui/chat_cards/execution_receipt_card.h"
#include "ui/chat_cards/link_cards.h"
#include "ui/chat_cards/message_attachments.h"
#include "ui/chat_cards/resolved_interrupt_bar.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/style/zoom_scope.h"

#include <QCoro/QCoroTimer>
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The panel as the cards see it, recording what they ask of it.
class RecordingPanel : public ArtifactPanelPort {
public:
    QList<PanelOpenRequest> opens;
    QList<int> closedOnGeneration;
    QStringList cancelled;
    bool failOpens = false;
    bool shown = false;
    std::optional<QString> openId;
    int gen = 0;

    bool isShown() const override { return shown; }
    std::optional<QString> openBackendArtifactId() const override { return openId; }
    std::optional<QString> activeConversationId() const override { return QStringLiteral("c1"); }
    int generation() const override { return gen; }
    QCoro::Task<> openFromUrl(PanelOpenRequest request) override
    {
        ++gen;
        opens.append(request);
        if (failOpens)
            throw std::runtime_error("panel failed");
        co_return;
    }
    QCoro::Task<std::optional<QString>> refreshSignedUrl(QString, std::optional<QString>) override
    {
        co_return std::nullopt;
    }
    int beginLoading(const QString&) override { return ++gen; }
    void cancelLoading(const QString& message) override { cancelled.append(message); }
    void closeIfStillOnGeneration(int generation) override { closedOnGeneration.append(generation); }
    void setShownArtifact(const std::optional<QString>& id)
    {
        shown = id.has_value();
        openId = id;
        Q_EMIT changed();
    }
};

Message reply(const QString& content, const Json& metadata = Json::object())
{
    Message m;
    m.id = QStringLiteral("m1");
    m.conversationId = QStringLiteral("c1");
    m.content = content;
    m.direction = MessageDirection::INBOUND;
    m.metadata = Message::shareMetadata(metadata);
    m.createdAt = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    return m;
}

Json artifactJson(const char* id, const char* kind, const char* name, const char* url = nullptr)
{
    Json a { { "artifactId", id }, { "kind", kind }, { "fileName", name } };
    if (url)
        a["downloadUrl"] = url;
    return a;
}

BoundArtifact artifact(const char* id, const char* kind, const char* name, const char* url = nullptr)
{
    return BoundArtifact::fromJson(artifactJson(id, kind, name, url));
}

Attachment attachment(const char* name, AttachmentFileType type, const char* url, qint64 size = 2048)
{
    Attachment a;
    a.id = QStringLiteral("att-") + QLatin1String(name);
    a.fileName = QLatin1String(name);
    a.fileType = type;
    if (url)
        a.url = QLatin1String(url);
    a.size = size;
    a.uploadStatus = UploadStatus::success;
    return a;
}

QStringList labelTexts(const QWidget* root)
{
    QStringList texts;
    for (const KitLabel* l : root->findChildren<KitLabel*>())
        texts << l->text();
    return texts;
}

} // namespace

class TstChatCardWidgets : public QObject {
    Q_OBJECT

private:
    RecordingPanel* _panel = nullptr;
    QList<QUrl> _launched;
    bool _launcherAccepts = true;
    QStringList _lines;

    // A top-level host of `width` logical pixels (the width class follows it).
    std::unique_ptr<QWidget> host(int width)
    {
        auto w = std::make_unique<QWidget>();
        w->resize(width, 700);
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setDebugPrint([this](const QString& line) { _lines << line; });
        ChatCardIntents::instance().setExternalLauncher([this](const QUrl& url) {
            _launched << url;
            return _launcherAccepts;
        });
    }
    void init()
    {
        _panel = new RecordingPanel;
        ArtifactPanelPort::setInstance(_panel);
        _launched.clear();
        _launcherAccepts = true;
        _lines.clear();
        entity_lookup::install({});
        ConversationFilesModel::install({});
        bound_artifacts::install({});
    }
    void cleanup()
    {
        ArtifactPanelPort::setInstance(nullptr);
        delete _panel;
        _panel = nullptr;
    }

    void factoryDrawsTheMessagesParts_data()
    {
        QTest::addColumn<Message>("message");
        QTest::addColumn<bool>("draws");
        QTest::addColumn<bool>("replaces");
        QTest::addColumn<QStringList>("parts");

        QTest::newRow("plain reply") << reply(QStringLiteral("Hello")) << false << false << QStringList();
        QTest::newRow("scored reply") << reply(QStringLiteral("News"), Json { { "relevanceScore", 8 } })
                                      << true << true << QStringList { "ContentMessageCard" };
        QTest::newRow("receipts and files")
            << reply(QStringLiteral("Done."),
                   Json { { "executionReceipts",
                              Json::array({ Json { { "status", "executed" }, { "label", "Sent mail" } } }) },
                       { "artifacts",
                           Json::array({ artifactJson("a1", "pdf", "a.pdf", "https://f.test/a.pdf"), 7,
                               artifactJson("a2", "image", "b.png") }) } })
            << true << false
            << QStringList { "ExecutionReceiptCard", "ArtifactMessageCard", "ArtifactMessageCard" };
        QTest::newRow("files without text")
            << reply(QString(), Json { { "artifacts", Json::array({ artifactJson("a1", "pdf", "a.pdf") }) } })
            << false << false << QStringList();
        QTest::newRow("receipts not a list")
            << reply(QStringLiteral("Hi"), Json { { "executionReceipts", "oops" } }) << false << false
            << QStringList();

        Message decided = reply(QStringLiteral("Add the goal?"),
            Json { { "interruptStatus", "RESOLVED" }, { "resolutionKind", "approved" },
                { "payloadKind", "goal-proposal-v1" }, { "resolvedEntityNames", Json::array({ "Grow" }) } });
        decided.messageType = QStringLiteral("interrupt");
        QTest::newRow("decided interrupt")
            << decided << true << true << QStringList { "ResolvedInterruptBar" };
        Message broken
            = reply(QStringLiteral("?"), Json { { "interruptStatus", "EXPIRED" }, { "resolvedBy", 42 } });
        broken.messageType = QStringLiteral("interrupt");
        QTest::newRow("unreadable interrupt still a bar")
            << broken << true << true << QStringList { "ResolvedInterruptBar" };
        Message pending = reply(QStringLiteral("Approve?"), Json { { "interruptStatus", "PENDING" } });
        pending.messageType = QStringLiteral("interrupt");
        QTest::newRow("pending interrupt") << pending << false << false << QStringList();

        Message turn = reply(QStringLiteral("See these"));
        turn.direction = MessageDirection::OUTBOUND;
        turn.attachments
            = QList<Attachment> { attachment("a.pdf", AttachmentFileType::DOCUMENT, "https://f.test/a.pdf"),
                  attachment("b.png", AttachmentFileType::IMAGE, nullptr) };
        QTest::newRow("leader's files") << turn << true << false << QStringList { "MessageAttachmentsView" };
    }
    void factoryDrawsTheMessagesParts()
    {
        QFETCH(Message, message);
        QFETCH(bool, draws);
        QFETCH(bool, replaces);
        QFETCH(QStringList, parts);
        QCOMPARE(chat_cards::drawsCard(message), draws);
        QCOMPARE(chat_cards::replacesText(message), replaces);
        auto parent = host(900);
        QWidget* card = chat_cards::createCard(message, parent.get());
        QCOMPARE(card != nullptr, draws);
        if (!card)
            return;
        static const QStringList cardTypes { "ContentMessageCard", "ExecutionReceiptCard",
            "ArtifactMessageCard", "ResolvedInterruptBar", "MessageAttachmentsView" };
        QStringList shown;
        for (QWidget* w : card->findChildren<QWidget*>()) {
            const QString type = QString::fromLatin1(w->metaObject()->className());
            if (cardTypes.contains(type))
                shown << type;
        }
        shown.sort();
        parts.sort();
        QCOMPARE(shown, parts);
        QVERIFY(card->hasHeightForWidth());
        const int narrow = card->heightForWidth(320);
        const int wide = card->heightForWidth(900);
        QVERIFY2(narrow > 0 && wide > 0, qPrintable(QStringLiteral("%1 / %2").arg(narrow).arg(wide)));
        QVERIFY(narrow >= wide);
        QVERIFY(narrow < 4000);
        QVERIFY(chat_cards::updateCard(card, message));
    }

    void malformedCardDataIsSkipped_data()
    {
        QTest::addColumn<Json>("metadata");
        QTest::newRow("wrong types everywhere") << Json { { "relevanceScore", Json::object() },
            { "sourceName", 5 }, { "sourceUrl", Json::array() }, { "publishedAt", 12 }, { "platform", 3 },
            { "tweet", "not a map" }, { "mediaItems", Json::object() }, { "replyContext", Json::array() },
            { "matchedMandateIds", "m1" }, { "matchedMandateConditions", Json::array({ 1, "x", nullptr }) },
            { "mandateId", 7 } };
        QTest::newRow("tweet of odd parts")
            << Json { { "platform", "tweet" }, { "tweet", { { "text", 4 }, { "story", Json::array() } } },
                   { "mediaItems", Json::array({ Json { { "type", 1 }, { "url", 2 } }, nullptr, "x" }) },
                   { "replyContext", { { "author", Json::array({ 1 }) }, { "text", 9 } } },
                   { "relevanceScore", "7" } };
        QTest::newRow("video without a title")
            << Json { { "videoThumbnailUrl", 1 }, { "relevanceScore", 3 } };
        QTest::newRow("receipts and artifacts of junk") << Json { { "relevanceScore", 2 },
            { "executionReceipts", Json::array({ 1, Json { { "label", "" } }, "x" }) },
            { "artifacts", Json::array({ Json { { "artifactId", 3 } }, nullptr }) } };
    }
    void malformedCardDataIsSkipped()
    {
        QFETCH(Json, metadata);
        auto parent = host(900);
        parent->show();
        QWidget* card = chat_cards::createCard(
            reply(QStringLiteral("**Tweet from @x**\n\nbody"), metadata), parent.get());
        QVERIFY(card);
        QVERIFY(card->heightForWidth(600) > 0);
        card->resize(600, card->heightForWidth(600));
        QImage image(card->size(), QImage::Format_ARGB32_Premultiplied);
        card->render(&image);
    }

    void updateKeepsOnlyWhatIsUnchanged()
    {
        auto parent = host(900);
        const Json receipts { { "executionReceipts",
            Json::array({ Json { { "status", "executed" }, { "label", "Sent" } } }) } };
        Message m = reply(QStringLiteral("Done"), receipts);
        QWidget* card = chat_cards::createCard(m, parent.get());
        QVERIFY(card);
        // The text is the row's own; a longer text keeps the receipt card.
        QVERIFY(chat_cards::updateCard(card, m.copyWith({ .content = QStringLiteral("Done, and more") })));
        Json more = receipts;
        more["executionReceipts"].push_back(Json { { "status", "failed" }, { "label", "Call" } });
        QVERIFY(!chat_cards::updateCard(card, m.copyWith({ .metadata = more })));

        Message scored = reply(QStringLiteral("Item"), Json { { "relevanceScore", 6 } });
        QWidget* content = chat_cards::createCard(scored, parent.get());
        QVERIFY(
            !chat_cards::updateCard(content, scored.copyWith({ .content = QStringLiteral("Item grows") })));
        QVERIFY(!chat_cards::updateCard(nullptr, scored));
    }

    void contentCardSectionsAndToggles()
    {
        auto parent = host(900);
        const Json meta { { "sourceName", "Reuters" }, { "sourceUrl", "https://news.test/a" },
            { "relevanceScore", 7.46 }, { "principalSummary", "Main" }, { "smartBrevitySummary", "Short" },
            { "personalSynthesis", "Because" }, { "matchedMandateIds", Json::array({ "m1", "m2" }) },
            { "matchedMandateConditions",
                Json::array({ Json { { "id", "m1" }, { "condition", "Mentions us" } } }) } };
        ContentMessageCard card(
            QStringLiteral("Body"), meta, QDateTime(QDate(2025, 3, 7), QTime(9, 5)), parent.get());
        card.resize(700, card.heightForWidth(700));
        parent->show();
        const QStringList texts = labelTexts(&card);
        QVERIFY(texts.contains(QStringLiteral("Extended Summary")));
        QVERIFY(texts.contains(QStringLiteral("Why this matters")));
        QVERIFY(texts.contains(QStringLiteral("Mar 7, 2025, 9:05 AM")));
        QVERIFY(!card.extendedOpen() && !card.whyOpen() && !card.rulesOpen());
        const int closed = card.heightForWidth(700);
        card.toggleExtended();
        card.toggleRules();
        QVERIFY(card.extendedOpen() && card.rulesOpen());
        QVERIFY(card.heightForWidth(700) > closed);
        QVERIFY(texts.contains(QStringLiteral("Mentions us")) && texts.contains(QStringLiteral("m2")));

        // The source name opens its link outside; a nameless link is inert.
        auto* source = card.findChild<CardLinkText*>();
        QVERIFY(source && source->isUnderlined());
        Q_EMIT source->activated();
        QCOMPARE(_launched, QList<QUrl> { QUrl(QStringLiteral("https://news.test/a")) });
        ContentMessageCard plain(
            QStringLiteral("Body"), Json { { "sourceName", "Wire" } }, QDateTime(), parent.get());
        QVERIFY(!plain.findChild<CardLinkText*>()->isUnderlined());
    }

    void contentCardOpensOnlyWebLinks()
    {
        auto parent = host(900);
        ContentMessageCard card(QStringLiteral("x"),
            Json { { "sourceName", "Evil" }, { "sourceUrl", "javascript:alert(1)" } }, QDateTime(),
            parent.get());
        Q_EMIT card.findChild<CardLinkText*>()->activated();
        QVERIFY(_launched.isEmpty());
    }

    void attachmentsOpenByWidthAndFormat_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasUrl");
        QTest::addColumn<int>("route");
        using R = MessageAttachmentsView::OpenRoute;
        QTest::newRow("pdf on a wide window") << 1000 << "r.pdf" << true << int(R::panel);
        QTest::newRow("pdf on a narrow window") << 700 << "r.pdf" << true << int(R::external);
        QTest::newRow("zip on a wide window") << 1000 << "r.zip" << true << int(R::external);
        QTest::newRow("no link") << 1000 << "r.pdf" << false << int(R::nothing);
    }
    void attachmentsOpenByWidthAndFormat()
    {
        QFETCH(int, width);
        QFETCH(QString, name);
        QFETCH(bool, hasUrl);
        QFETCH(int, route);
        auto parent = host(width);
        Attachment a
            = attachment("x", AttachmentFileType::DOCUMENT, hasUrl ? "https://f.test/file" : nullptr);
        a.fileName = name;
        auto* view = new MessageAttachmentsView({ a }, QStringLiteral("c1"), parent.get());
        parent->show();
        QSignalSpy opened(view, &MessageAttachmentsView::opened);
        view->openAttachment(0);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(1).value<MessageAttachmentsView::OpenRoute>(),
            MessageAttachmentsView::OpenRoute(route));
        if (route == int(MessageAttachmentsView::OpenRoute::panel)) {
            QTRY_COMPARE(_panel->opens.size(), 1);
            QCOMPARE(_panel->opens.first().backendArtifactId.value_or(QString()), a.id);
            QCOMPARE(
                _panel->opens.first().openedFromConversationId.value_or(QString()), QStringLiteral("c1"));
            QCOMPARE(_panel->opens.first().formatHint.value_or(QString()), QStringLiteral("pdf"));
        }
        QCOMPARE(_launched.size(), route == int(MessageAttachmentsView::OpenRoute::external) ? 1 : 0);
    }

    void attachmentsLayout()
    {
        auto parent = host(900);
        MessageAttachmentsView single(
            { attachment("report.pdf", AttachmentFileType::DOCUMENT, "https://f.test/r.pdf", 1536) },
            QStringLiteral("c1"), parent.get());
        QVERIFY(labelTexts(&single).contains(QStringLiteral("1.5 KB")));
        MessageAttachmentsView two({ attachment("a.pdf", AttachmentFileType::DOCUMENT, "https://f.test/a"),
                                       attachment("b.png", AttachmentFileType::IMAGE, nullptr) },
            QStringLiteral("c1"), parent.get());
        QCOMPARE(two.tiles().size(), 2);
        for (QWidget* tile : two.tiles())
            QCOMPARE(tile->size(), QSize(80, 80));
        QVERIFY(labelTexts(&two).contains(QStringLiteral("PDF")));
    }

    void attachmentPanelFailureIsReported()
    {
        auto parent = host(1000);
        parent->show();
        _panel->failOpens = true;
        auto* view = new MessageAttachmentsView(
            { attachment("r.pdf", AttachmentFileType::DOCUMENT, "https://f.test/r.pdf?sig=s") },
            QStringLiteral("c1"), parent.get());
        view->openAttachment(0);
        QTRY_VERIFY(
            !_lines
                 .filter(QStringLiteral("[DocPanel] attachment openFromUrl failed for https://f.test/r.pdf:"))
                 .isEmpty());
        QVERIFY(
            _lines.filter(QStringLiteral("sig=")).isEmpty()); // signed links are logged without their query
    }

    void linkRouterPicksTheCard_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("task route") << "/tasks/42?tab=steps"
                                    << "Task"
                                    << "EntityLinkCard"
                                    << ""
                                    << "";
        QTest::newRow("route without id") << "/tasks/"
                                          << "Tasks"
                                          << "PlainHyperlink"
                                          << ""
                                          << "";
        QTest::newRow("full in-app url") << "https://app.test/tasks/42"
                                         << "t"
                                         << "PlainHyperlink"
                                         << ""
                                         << "";
        QTest::newRow("image") << "https://cdn.test/p/cat.png"
                               << ""
                               << "ImageLinkCard"
                               << "cat.png"
                               << "Image";
        QTest::newRow("video") << "https://cdn.test/v/clip.mp4"
                               << "Clip"
                               << "VideoLinkCard"
                               << "Clip"
                               << "Video";
        QTest::newRow("spreadsheet") << "https://cdn.test/report.XLSX"
                                     << "Numbers"
                                     << "FileLinkCard"
                                     << "Numbers"
                                     << "XLSX";
        QTest::newRow("signed pdf") << "https://cdn.test/files/pdf?sig=1"
                                    << ""
                                    << "FileLinkCard"
                                    << "PDF document"
                                    << QString::fromUtf8(
                                           "PDF \u00B7 Temporary link. Open to view or download.");
    }
    void linkRouterPicksTheCard()
    {
        QFETCH(QString, target);
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        entity_lookup::install(
            [](LinkKind, QString) -> QCoro::Task<std::optional<Json>> { co_return std::nullopt; });
        auto parent = host(900);
        QWidget* card = LinkCardRouter::buildLinkCard(target, text, parent.get());
        QCOMPARE(QString::fromLatin1(card->metaObject()->className()), type);
        if (auto* file = qobject_cast<FileLinkCardBase*>(card)) {
            QCOMPARE(file->title(), title);
            QCOMPARE(file->subtitle(), subtitle);
        }
        if (auto* entity = qobject_cast<EntityLinkCard*>(card))
            QCOMPARE(entity->kind(), LinkKind::task);
    }

    void fileCardsOpenByWidth()
    {
        auto wide = host(1000);
        wide->show();
        auto* pdf = new FileLinkCard(LinkKind::pdf, QStringLiteral("https://cdn.test/a.pdf"),
            QStringLiteral("A"), QStringLiteral("pdf"), wide.get());
        auto* odt = new FileLinkCard(LinkKind::doc, QStringLiteral("https://cdn.test/a.odt"),
            QStringLiteral("B"), QStringLiteral("odt"), wide.get());
        pdf->show();
        odt->show();
        QVERIFY(!pdf->leavesApp());
        QVERIFY(odt->leavesApp());
        pdf->open();
        QTRY_COMPARE(_panel->opens.size(), 1);
        QVERIFY(_launched.isEmpty());
        odt->open();
        QCOMPARE(_launched, QList<QUrl> { QUrl(QStringLiteral("https://cdn.test/a.odt")) });

        // A failed panel open closes the panel it began and opens the link outside.
        _launched.clear();
        _panel->failOpens = true;
        pdf->open();
        QTRY_COMPARE(_launched.size(), 1);
        QCOMPARE(_panel->closedOnGeneration, QList<int> { 2 });
        QVERIFY(!_lines.filter(QStringLiteral("[FileLinkCard] openFromUrl failed: ")).isEmpty());

        auto narrow = host(700);
        narrow->show();
        auto* video
            = new VideoLinkCard(QStringLiteral("https://cdn.test/v.mp4"), QStringLiteral("V"), narrow.get());
        video->show();
        QVERIFY(video->leavesApp());
        _launched.clear();
        video->open();
        QCOMPARE(_launched.size(), 1);
    }

    void plainLinksNeverPushRawRoutes()
    {
        QSignalSpy routes(&ChatCardIntents::instance(), &ChatCardIntents::routeRequested);
        PlainHyperlink settings(QStringLiteral("/settings/delete-account?confirm=1"), QStringLiteral("here"));
        settings.open();
        QVERIFY(routes.isEmpty());
        PlainHyperlink script(QStringLiteral("javascript:alert(1)"), QStringLiteral("x"));
        script.open();
        QVERIFY(_launched.isEmpty());
        PlainHyperlink web(QStringLiteral("https://example.test/"), QStringLiteral("x"));
        web.open();
        QCOMPARE(_launched.size(), 1);
        PlainHyperlink goal(QStringLiteral("/goals/g 1"), QStringLiteral("goal"));
        goal.open();
        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes.first().first().toString(), QStringLiteral("/goals/g%201"));
    }

    void entityCardFetchesOnceAndFallsBack_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::newRow("task") << "/tasks/42" << int(EntityLinkCard::State::loaded) << "Ship it";
        QTest::newRow("no lookup for subjects") << "/subjects/s1" << int(EntityLinkCard::State::failed) << "";
        QTest::newRow("lookup throws") << "/contacts/gone" << int(EntityLinkCard::State::failed) << "";
        QTest::newRow("no title uses the link text")
            << "/goals/g1" << int(EntityLinkCard::State::loaded) << "Our goal";
    }
    void entityCardFetchesOnceAndFallsBack()
    {
        QFETCH(QString, target);
        QFETCH(int, state);
        QFETCH(QString, title);
        int calls = 0;
        entity_lookup::install([&calls](LinkKind kind, QString id) -> QCoro::Task<std::optional<Json>> {
            ++calls;
            if (kind == LinkKind::task && id == QLatin1String("42"))
                co_return Json { { "title", "Ship it" }, { "status", "PENDING" } };
            if (kind == LinkKind::goal)
                co_return Json { { "status", "active" } };
            if (kind == LinkKind::contact)
                throw std::runtime_error("404");
            co_return std::nullopt;
        });
        auto parent = host(900);
        auto* card = qobject_cast<EntityLinkCard*>(
            LinkCardRouter::buildLinkCard(target, QStringLiteral("Our goal"), parent.get()));
        QVERIFY(card);
        QCOMPARE(card->state(), EntityLinkCard::State::loading);
        parent->show();
        QTRY_VERIFY(card->state() != EntityLinkCard::State::loading);
        QCOMPARE(int(card->state()), state);
        card->hide();
        card->show();
        QCOMPARE(calls, 1);
        if (card->state() == EntityLinkCard::State::loaded) {
            const QString shown
                = card->shown()->title.isEmpty() ? QStringLiteral("Our goal") : card->shown()->title;
            QCOMPARE(shown, title);
            QVERIFY(labelTexts(card).contains(title));
        } else {
            QVERIFY(card->findChild<PlainHyperlink*>());
        }
        if (target.startsWith(QStringLiteral("/contacts")))
            QVERIFY(
                !_lines.filter(QStringLiteral("[EntityLinkCard] fetch contact gone failed: 404")).isEmpty());
    }

    // The transcript makes a row's cards anew as it comes back on screen:
    // the cards of one record share its answer, a failure included.
    void cardsMadeAnewShareTheirRecordsAnswer()
    {
        int calls = 0;
        entity_lookup::install([&calls](LinkKind kind, QString) -> QCoro::Task<std::optional<Json>> {
            ++calls;
            if (kind == LinkKind::contact)
                throw std::runtime_error("404");
            co_return Json { { "name", "Lay more" }, { "status", "active" } };
        });
        auto parent = host(900);
        for (const QString& target : { QStringLiteral("/goals/42"), QStringLiteral("/contacts/gone") }) {
            for (int made = 0; made < 8; ++made) {
                std::unique_ptr<QWidget> card(
                    LinkCardRouter::buildLinkCard(target, QStringLiteral("x"), parent.get()));
                auto* entity = qobject_cast<EntityLinkCard*>(card.get());
                QVERIFY(entity);
                parent->show();
                entity->show();
                QTRY_VERIFY(entity->state() != EntityLinkCard::State::loading);
            }
        }
        QCOMPARE(calls, 2);
        // Another account asks again.
        QCoro::waitFor(AccountScope::end(ScopeEnd::signOut));
        auto again = std::unique_ptr<QWidget>(
            LinkCardRouter::buildLinkCard(QStringLiteral("/goals/42"), QStringLiteral("x"), parent.get()));
        again->show();
        QTRY_COMPARE(calls, 3);
    }

    void entityRowOpensTheRebuiltRoute()
    {
        entity_lookup::install([](LinkKind, QString) -> QCoro::Task<std::optional<Json>> {
            co_return Json { { "title", "T" }, { "status", "PENDING" } };
        });
        QSignalSpy routes(&ChatCardIntents::instance(), &ChatCardIntents::routeRequested);
        auto parent = host(900);
        EntityLinkCard card(LinkKind::task, QStringLiteral("42/../admin"), QStringLiteral("/tasks/42"),
            QStringLiteral("t"), parent.get());
        parent->show();
        card.show();
        QTRY_COMPARE(card.state(), EntityLinkCard::State::loaded);
        card.openEntity();
        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes.first().first().toString(), QStringLiteral("/tasks/42%2F..%2Fadmin"));
    }

    void artifactCardFollowsThePanel()
    {
        auto parent = host(900);
        ArtifactMessageCard first(artifact("a1", "pdf", "a.pdf", "https://f.test/a.pdf"), parent.get());
        ArtifactMessageCard twin(artifact("a1", "pdf", "a.pdf", "https://f.test/a.pdf"), parent.get());
        ArtifactMessageCard nameless(artifact("", "pdf", "b.pdf", "https://f.test/b.pdf"), parent.get());
        QVERIFY(!first.isActive());
        _panel->setShownArtifact(QStringLiteral("a1"));
        QVERIFY(first.isActive() && twin.isActive());
        _panel->setShownArtifact(QString());
        QVERIFY(!nameless.isActive());
        _panel->setShownArtifact(std::nullopt);
        QVERIFY(!first.isActive());

        first.open();
        QTRY_COMPARE(_panel->opens.size(), 1);
        QCOMPARE(_panel->opens.first().url, QStringLiteral("https://f.test/a.pdf"));
        QCOMPARE(_panel->opens.first().backendArtifactId.value_or(QString()), QStringLiteral("a1"));
    }

    void artifactWithoutAnyLinkTimesOut()
    {
        auto parent = host(900);
        ArtifactMessageCard card(artifact("", "pdf", "b.pdf"), parent.get());
        QSignalSpy timedOut(&card, &ArtifactMessageCard::linkTimedOut);
        card.open();
        QTRY_COMPARE(timedOut.size(), 1);
        QVERIFY(_panel->opens.isEmpty());
    }

    void interruptBarOpensAndLinks()
    {
        Message m = reply(QStringLiteral("Add it?"),
            Json { { "interruptStatus", "RESOLVED" }, { "resolutionKind", "approved" },
                { "payloadKind", "goal-proposal-v1" }, { "resolvedBy", "Dana" },
                { "resolvedEntityNames", Json::array({ "Grow" }) } });
        m.messageType = QStringLiteral("interrupt");
        auto parent = host(900);
        ResolvedInterruptBar bar(ResolvedInterruptContent::fromMessage(m), parent.get());
        const int closed = bar.heightForWidth(600);
        QVERIFY(!bar.isOpen());
        bar.setOpen(true);
        QVERIFY(bar.heightForWidth(600) > closed);
        QVERIFY(labelTexts(&bar).contains(QStringLiteral("Approved by Dana")));
        QSignalSpy routes(&ChatCardIntents::instance(), &ChatCardIntents::routeRequested);
        const QList<CardPressable*> presses = bar.findChildren<CardPressable*>();
        CardPressable* link = nullptr;
        for (CardPressable* p : presses) {
            if (labelTexts(p).contains(QStringLiteral("Open in Goals")))
                link = p;
        }
        QVERIFY(link);
        Q_EMIT link->activated();
        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes.first().first().toString(), QStringLiteral("/goals"));
    }

    void filesIconFollowsRefreshes()
    {
        QHash<QString, QList<BoundArtifact>> files;
        int calls = 0;
        ConversationFilesModel::install([&](QString id) -> QCoro::Task<QList<BoundArtifact>> {
            ++calls;
            co_return files.value(id);
        });
        auto parent = host(900);
        ConversationFilesIcon icon(QStringLiteral("c1"), 320, parent.get());
        parent->show();
        icon.show();
        QTRY_COMPARE(calls, 1);
        QTRY_VERIFY(!icon.model()->state().loading);
        QCOMPARE(icon.sizeHint(), QSize(0, 0));

        files[QStringLiteral("c1")] = { artifact("a1", "pdf", "a.pdf") };
        _panel->bumpConversationArtifactsRefresh(QStringLiteral("other"));
        QCOMPARE(calls, 1);
        _panel->bumpConversationArtifactsRefresh(QStringLiteral("c1"));
        QTRY_COMPARE(icon.model()->state().files.size(), 1);
        QVERIFY(icon.sizeHint().width() > 0);
        _panel->bumpConversationArtifactsRefresh(std::nullopt);
        QTRY_COMPARE(calls, 3);

        // While the next conversation loads, the earlier files stay.
        ConversationFilesModel::install([](QString) -> QCoro::Task<QList<BoundArtifact>> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            co_return QList<BoundArtifact> {};
        });
        icon.setConversationId(QStringLiteral("c2"));
        QVERIFY(icon.model()->state().loading);
        QCOMPARE(icon.model()->state().files.size(), 1);
        QTRY_VERIFY(!icon.model()->state().loading);
        QVERIFY(icon.model()->state().files.isEmpty());
    }

    // The popup fits its rows: every row is as tall as its text needs, and
    // the card ends under the last row. The icon's count badge stays round
    // however wide the bar makes the icon.
    void filesPopupFitsItsRows()
    {
        QList<BoundArtifact> three = { artifact("a1", "pdf", "Quarterly report.pdf"),
            artifact("a2", "csv", "Leads.csv"), artifact("a3", "docx", "Launch plan.docx") };
        ConversationFilesModel::install(
            [three](QString) -> QCoro::Task<QList<BoundArtifact>> { co_return three; });
        auto window = host(900);
        auto* icon = new ConversationFilesIcon(QStringLiteral("c1"), 320, window.get());
        window->show();
        QTRY_COMPARE(icon->model()->state().files.size(), 3);
        icon->resize(icon->sizeHint());
        QCoreApplication::processEvents();
        icon->showPopup();
        ElegantPopupMenu* menu = nullptr;
        QTRY_VERIFY((menu = window->findChild<ElegantPopupMenu*>()) && menu->isVisible());
        QTRY_VERIFY(window->findChild<OverlayEntry*>()->isSettled()); // the opening transition
        QList<CardPressable*> rows;
        for (CardPressable* row : menu->findChildren<CardPressable*>()) {
            if (labelTexts(row).contains(QStringLiteral("Leads.csv"))
                || labelTexts(row).contains(QStringLiteral("Quarterly report.pdf"))
                || labelTexts(row).contains(QStringLiteral("Launch plan.docx")))
                rows << row;
        }
        QCOMPARE(rows.size(), 3);
        int lowest = 0;
        for (CardPressable* row : rows) {
            for (KitLabel* label : row->findChildren<KitLabel*>()) {
                const int needs = label->heightForWidth(label->width());
                QVERIFY2(label->height() >= needs,
                    qPrintable(
                        QStringLiteral("%1: %2 < %3").arg(label->text()).arg(label->height()).arg(needs)));
                QVERIFY(row->rect().contains(QRect(label->mapTo(row, QPoint()), label->size())));
            }
            lowest = std::max(lowest, row->mapTo(menu, QPoint(0, row->height())).y());
        }
        // No more than the card's own padding (and its shadow) under the last row.
        QVERIFY2(menu->height() - lowest <= 40,
            qPrintable(QStringLiteral("%1 below the rows").arg(menu->height() - lowest)));

        // A bar that gives the icon more room than it asks for.
        icon->resize(240, icon->sizeHint().height());
        QCoreApplication::processEvents();
        CardPressable* badge = nullptr;
        for (CardPressable* p : icon->findChildren<CardPressable*>()) {
            if (p->findChildren<CardPressable*>().isEmpty() && labelTexts(p) == QStringList { "3" })
                badge = p;
        }
        QVERIFY(badge);
        QVERIFY2(badge->width() <= badge->height() + 2, qPrintable(QString::number(badge->width())));
    }

    // Cards built before the zoom changes take the new zoom: the warning
    // banner's padding and gap, the files icon's padding and count badge.
    void cardsFollowALaterZoom()
    {
        ConversationFilesModel::install([](QString) -> QCoro::Task<QList<BoundArtifact>> { co_return {}; });
        ZoomScope scope;
        auto* banner = new ChatWarningBanner(true, &scope);
        auto* icon = new ConversationFilesIcon(QStringLiteral("c1"), 320, &scope);
        auto* content = banner->findChild<CardPressable*>(QString(), Qt::FindDirectChildrenOnly);
        auto* button = icon->findChild<CardPressable*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(content && button);
        auto* badge = button->findChild<CardPressable*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(badge);
        const auto lengths = [&] {
            const QMargins padding = content->layout()->contentsMargins();
            const QMargins iconPadding = button->layout()->contentsMargins();
            return QList<int> { padding.left(), padding.top(), content->layout()->spacing(),
                iconPadding.left(), iconPadding.top(), badge->minimumHeight(), badge->maximumHeight() };
        };
        QCOMPARE(lengths(), (QList<int> { 16, 12, 12, 8, 6, 18, 18 }));
        scope.setFactor(1.5);
        QCOMPARE(lengths(), (QList<int> { 24, 18, 18, 12, 9, 27, 27 }));
        scope.setFactor(1.0);
        QCOMPARE(lengths(), (QList<int> { 16, 12, 12, 8, 6, 18, 18 }));
    }

    void filesPopupBodies()
    {
        std::unique_ptr<QWidget> loading(
            ConversationFilesIcon::createPopupBody(ConversationFilesState { true, {}, {} }, {}));
        QVERIFY(labelTexts(loading.get()).isEmpty());
        std::unique_ptr<QWidget> failed(ConversationFilesIcon::createPopupBody(
            ConversationFilesState { false, QStringLiteral("x"), {} }, {}));
        QVERIFY(
            labelTexts(failed.get()).contains(QStringLiteral("Couldn't load this conversation's files.")));
        BoundArtifact never = artifact("a1", "pdf", "a.pdf");
        QList<BoundArtifact> picked;
        std::unique_ptr<QWidget> list(ConversationFilesIcon::createPopupBody(
            ConversationFilesState { false, {}, { never } }, [&](const BoundArtifact& a) { picked << a; }));
        QVERIFY(labelTexts(list.get()).contains(QStringLiteral("Never")));
        Q_EMIT list->findChild<CardPressable*>()->activated();
        QCOMPARE(picked.size(), 1);
    }

    void chipStripAndSheet()
    {
        auto parent = host(900);
        QList<BoundArtifact> five;
        for (int i = 0; i < 5; ++i)
            five << artifact(qPrintable(QStringLiteral("a%1").arg(i)), "pdf",
                qPrintable(QStringLiteral("f%1.pdf").arg(i)));
        BoundArtifactChipStrip strip(QStringLiteral("c1"), parent.get());
        BoundArtifactChipStrip other(QStringLiteral("c2"), parent.get());
        QCOMPARE(strip.chipCount(), 0);
        QCOMPARE(strip.sizeHint().height() <= 0 || strip.maximumHeight() == 0, true);
        _panel->hydrateBindings(QStringLiteral("c1"), five);
        _panel->hydrateBindings(QStringLiteral("c2"), five.mid(0, 4));
        QCOMPARE(strip.chipCount(), 4);
        QCOMPARE(strip.moreText(), QStringLiteral("+1 more"));
        QCOMPARE(other.chipCount(), 4);
        QCOMPARE(other.moreText(), QString());

        std::unique_ptr<QWidget> sheet(BoundArtifactsSheet::createBody(QStringLiteral("c1"), [] {}));
        QVERIFY(labelTexts(sheet.get()).first().startsWith(QStringLiteral("5 bound")));
        for (const BoundArtifact& a : five)
            bound_artifacts::detach(QStringLiteral("c1"), a.artifactId);
        QApplication::processEvents();
        QVERIFY(labelTexts(sheet.get()).contains(QStringLiteral("No documents bound yet.")));
        QVERIFY(labelTexts(sheet.get()).first().startsWith(QStringLiteral("0 bound")));
        QCOMPARE(strip.chipCount(), 0);
        QCOMPARE(other.chipCount(), 4);
    }

    // A bound file opens by its own link; without one, by its library
    // document's, which only the document lookup handed in gives.
    void boundFileOpensByItsLinkElseItsDocument_data()
    {
        QTest::addColumn<bool>("ownLink");
        QTest::addColumn<int>("answer"); // 0 a document with a link, 1 one without, 2 none, 3 a failure
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cancelled");
        const QString processing
            = QStringLiteral("This document is still processing. Try again in a moment.");
        QTest::newRow("own link, no lookup") << true << 3 << QStringLiteral("https://cdn.test/own.pdf")
                                             << QStringLiteral("a.pdf") << QString();
        QTest::newRow("the document's link and name")
            << false << 0 << QStringLiteral("https://cdn.test/doc.pdf") << QStringLiteral("Doc.pdf")
            << QString();
        QTest::newRow("a document without a link") << false << 1 << QString() << QString() << processing;
        QTest::newRow("no document") << false << 2 << QString() << QString() << processing;
        // The panel says a failed lookup for a person, not as its raw text.
        QTest::newRow("the lookup fails")
            << false << 3 << QString() << QString()
            << friendlyErrorMessage(std::make_exception_ptr(std::runtime_error("offline")));
    }
    void boundFileOpensByItsLinkElseItsDocument()
    {
        QFETCH(bool, ownLink);
        QFETCH(int, answer);
        QFETCH(QString, opened);
        QFETCH(QString, title);
        QFETCH(QString, cancelled);
        QStringList asked;
        bound_artifacts::install([&asked, answer](QString id) -> QCoro::Task<std::optional<Document>> {
            asked << id;
            if (answer == 3)
                throw std::runtime_error("offline");
            if (answer == 2)
                co_return std::nullopt;
            Document document;
            document.id = id;
            document.fileName = QStringLiteral("Doc.pdf");
            if (answer == 0)
                document.documentUrl = QStringLiteral("https://cdn.test/doc.pdf");
            co_return document;
        });
        bound_artifacts::open(QStringLiteral("c1"),
            artifact("a1", "pdf", "a.pdf", ownLink ? "https://cdn.test/own.pdf" : nullptr));
        QTRY_COMPARE(_panel->opens.size() + _panel->cancelled.size(), 1);
        QCOMPARE(asked, ownLink ? QStringList() : QStringList { QStringLiteral("a1") });
        if (opened.isEmpty()) {
            QVERIFY(_panel->opens.isEmpty());
            QCOMPARE(_panel->cancelled, QStringList { cancelled });
            return;
        }
        const PanelOpenRequest& request = _panel->opens.first();
        QCOMPARE(request.url, opened);
        QCOMPARE(request.title, title);
        QCOMPARE(request.formatHint.value_or(QString()), QStringLiteral("pdf"));
        QCOMPARE(request.backendArtifactId.value_or(QString()), QStringLiteral("a1"));
        QCOMPARE(request.openedFromConversationId.value_or(QString()), QStringLiteral("c1"));
    }

    void accordionsAndBanner()
    {
        auto parent = host(900);
        ScreenSnapshot empty;
        empty.source = QStringLiteral("tasks.list");
        ScreenSnapshotAccordion snapshot(empty, parent.get());
        parent->show();
        QVERIFY(snapshot.headerText().startsWith(QStringLiteral("Started from tasks snapshot at ")));
        const int closed = snapshot.heightForWidth(600);
        snapshot.toggle();
        QVERIFY(snapshot.isExpanded());
        QVERIFY(snapshot.heightForWidth(600) > closed);
        QVERIFY(labelTexts(&snapshot).contains(
            QStringLiteral("No widgets were on screen when this conversation started.")));

        ChatWarningBanner banner(true, parent.get());
        QVERIFY(banner.text().endsWith(
            QStringLiteral(" AI can make mistakes. Please review all actions carefully before approving.")));
        QVERIFY(banner.heightForWidth(600) > 0);
        banner.setVisibleFlag(false);
        QTRY_COMPARE(banner.heightForWidth(600), 0);
    }
};

VESK_TEST_MAIN(TstChatCardWidgets)
#include "tst_chat_card_widgets.moc"
