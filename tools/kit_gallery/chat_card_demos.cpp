#include "chat_card_demos.h"

#include "data/chat/message.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/bound_artifact_chips.h"
#include "ui/chat_cards/chat_card_factory.h"
#include "ui/chat_cards/content_message_card.h"
#include "ui/chat_cards/context_accordions.h"
#include "ui/chat_cards/conversation_files_icon.h"
#include "ui/chat_cards/entity_link_card.h"
#include "ui/chat_cards/link_cards.h"
#include "ui/chat_cards/resolved_interrupt_bar.h"
#include "ui/kit/kit_label.h"

#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <chrono>

namespace {

Message demoMessage(const QString& id, const QString& content, const Json& metadata, bool leader = false)
{
    Message m;
    m.id = id;
    m.conversationId = QStringLiteral("demo");
    m.content = content;
    m.direction = leader ? MessageDirection::OUTBOUND : MessageDirection::INBOUND;
    m.metadata = Message::shareMetadata(metadata);
    m.createdAt = QDateTime::currentDateTime().addSecs(-3600);
    return m;
}

QWidget* twoUp(QWidget* left, QWidget* right)
{
    auto* row = new QWidget;
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(24);
    l->addWidget(left, 1, Qt::AlignTop);
    l->addWidget(right, 1, Qt::AlignTop);
    return row;
}

QWidget* stack(const QList<QWidget*>& widgets)
{
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    for (QWidget* w : widgets) {
        if (w)
            l->addWidget(w);
    }
    return box;
}

} // namespace

bool& chatCardsOnly()
{
    static bool only = false;
    return only;
}

void addChatCardDemos(QWidget* page, QVBoxLayout* layout)
{
    entity_lookup::install([](LinkKind kind, QString) -> QCoro::Task<std::optional<Json>> {
        QTimer delay;
        delay.setSingleShot(true);
        delay.start(std::chrono::milliseconds(150));
        co_await delay;
        if (kind == LinkKind::task)
            co_return Json { { "title", "Call the supplier about the March order" },
                { "status", "IN_PROGRESS" },
                { "dueDate", QDate::currentDate().addDays(3).toString(Qt::ISODate).toStdString() } };
        if (kind == LinkKind::goal)
            co_return Json { { "name", "Grow repeat bookings" }, { "status", "on_pace" } };
        co_return std::nullopt;
    });
    ConversationFilesModel::install([](QString) -> QCoro::Task<QList<BoundArtifact>> {
        co_return QList<BoundArtifact> { BoundArtifact::fromJson(Json { { "artifactId", "a1" },
                                             { "kind", "pdf" }, { "fileName", "q3_board-report.pdf" },
                                             { "boundAt", "2026-01-01T10:00:00Z" } }),
            BoundArtifact::fromJson(
                Json { { "artifactId", "a2" }, { "kind", "csv" }, { "fileName", "bookings.csv" } }) };
    });

    const Json content { { "sourceName", "Reuters" }, { "sourceUrl", "https://example.com/a" },
        { "relevanceScore", 8 }, { "publishedAt", "2025-03-07T09:05:00Z" }, { "platform", "news" },
        { "articleHeadline", "Regional chain opens three new sites near the old town" },
        { "principalSummary", "A competitor is **expanding** into two of your neighbourhoods this spring." },
        { "smartBrevitySummary", "- Three sites\n- Opening in April\n- Same price band as yours" },
        { "personalSynthesis", "Two of the sites sit within ten minutes of your busiest location." },
        { "matchedMandateIds", Json::array({ "m1", "m2" }) },
        { "matchedMandateConditions",
            Json::array({ Json { { "id", "m1" }, { "condition", "Competitor opens nearby" } } }) },
        { "mandateReasonings",
            Json::array({ Json { { "id", "m1" }, { "reasoning", "Within 2 km of a location" } } }) } };
    const Json tweet {
        { "relevanceScore", 4.5 }, { "tweetText", "We just hit 10k orders this month, thank you all!" },
        { "tweetAuthorHandle", "corner_bakery" },
        { "smartBrevitySummary", "A rival bakery celebrates a record month." },
        { "replyContext", { { "author", "foodcritic" }, { "text", "Best croissants in town, hands down." } } }
    };
    const Json receipts { { "executionReceipts",
                              Json::array({ Json { { "status", "executed" }, { "label", "Sent the reminder" },
                                                { "entity", "Dana Kim" } },
                                  Json { { "status", "declined" }, { "label", "Posted to Instagram" } },
                                  Json { { "status", "failed" }, { "label", "Called the supplier" },
                                      { "reason", "The line was busy." } },
                                  Json { { "status", "unknown" }, { "label", "Updated the booking" } } }) },
        { "artifacts",
            Json::array(
                { Json { { "artifactId", "a1" }, { "kind", "pdf" }, { "fileName", "q3_board-report.pdf" },
                      { "downloadUrl", "https://files.example.com/q3.pdf?sig=abc" } },
                    Json { { "artifactId", "a2" }, { "kind", "image" }, { "fileName", "menu-photo.png" },
                        { "summary", "New spring menu photo" } } }) } };
    Message approved = demoMessage(QStringLiteral("i1"), QStringLiteral("Shall I add these two goals?"),
        Json { { "interruptStatus", "RESOLVED" }, { "resolutionKind", "approved" },
            { "payloadKind", "goal-proposal-v1" }, { "resolvedBy", "Dana Kim" },
            { "resolvedAt", "2026-03-05T15:07:00Z" },
            { "resolvedEntityNames", Json::array({ "Grow repeat bookings", "Open on Sundays" }) } });
    approved.messageType = QStringLiteral("interrupt");
    Message expired = demoMessage(QStringLiteral("i2"), QStringLiteral("Post the weekend offer?"),
        Json { { "interruptStatus", "EXPIRED" } });
    expired.messageType = QStringLiteral("interrupt");
    Message declined = demoMessage(QStringLiteral("i3"), QStringLiteral("Send the price list?"),
        Json { { "interruptStatus", "RESOLVED" }, { "resolutionKind", "declined" } });
    declined.messageType = QStringLiteral("interrupt");
    Message turn
        = demoMessage(QStringLiteral("u1"), QStringLiteral("Here are the files"), Json::object(), true);
    Attachment pdf;
    pdf.id = QStringLiteral("f1");
    pdf.fileName = QStringLiteral("supplier-contract.pdf");
    pdf.size = 184320;
    pdf.url = QStringLiteral("https://files.example.com/contract.pdf");
    Attachment sheet = pdf;
    sheet.id = QStringLiteral("f2");
    sheet.fileName = QStringLiteral("prices.xlsx");
    Attachment photo = pdf;
    photo.id = QStringLiteral("f3");
    photo.fileName = QStringLiteral("storefront.jpg");
    photo.fileType = AttachmentFileType::IMAGE;
    photo.url.reset();
    turn.attachments = QList<Attachment> { pdf, sheet, photo };
    Message single = demoMessage(QStringLiteral("u2"), QStringLiteral("One file"), Json::object(), true);
    single.attachments = QList<Attachment> { pdf };

    const auto card = [page](const Message& m) { return chat_cards::createCard(m, page); };
    // Shown open, so the page shows what the toggles reveal.
    const auto opened = [page](const Message& m) {
        QWidget* w = chat_cards::createCard(m, page);
        if (auto* content = w->findChild<ContentMessageCard*>()) {
            content->toggleRules();
            content->toggleExtended();
            content->toggleWhy();
        }
        if (auto* bar = w->findChild<ResolvedInterruptBar*>())
            bar->setOpen(true);
        return w;
    };
    layout->addWidget(twoUp(stack({ card(demoMessage(QStringLiteral("c1"), QStringLiteral("x"), content)),
                                opened(demoMessage(QStringLiteral("c3"), QStringLiteral("x"), content)) }),
        stack({ card(demoMessage(QStringLiteral("c2"), QStringLiteral("x"), tweet)),
            card(demoMessage(QStringLiteral("r1"), QStringLiteral("Done."), receipts)) })));
    layout->addWidget(twoUp(
        stack({ opened(approved), opened(expired), card(declined) }), stack({ card(turn), card(single) })));

    auto* links = stack({ LinkCardRouter::buildLinkCard(
                              QStringLiteral("/tasks/42"), QStringLiteral("The supplier call"), page),
        LinkCardRouter::buildLinkCard(QStringLiteral("/goals/g1"), QStringLiteral("Our goal"), page),
        LinkCardRouter::buildLinkCard(
            QStringLiteral("/subjects/s1"), QStringLiteral("Watched subject"), page),
        LinkCardRouter::buildLinkCard(
            QStringLiteral("https://files.example.com/files/pdf?sig=1"), QString(), page),
        LinkCardRouter::buildLinkCard(
            QStringLiteral("https://files.example.com/report.XLSX"), QStringLiteral("Weekly numbers"), page),
        LinkCardRouter::buildLinkCard(
            QStringLiteral("https://files.example.com/clip.mp4"), QStringLiteral("Opening video"), page),
        LinkCardRouter::buildLinkCard(
            QStringLiteral("https://example.com/about"), QStringLiteral("An outside page"), page) });

    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("tasks.list");
    snapshot.capturedAt = ScreenSnapshot::nowText();
    ScreenSnapshotModule tasks;
    tasks.title = QStringLiteral("Tasks");
    tasks.itemCount = 5;
    tasks.summary = QStringLiteral("5 open tasks, 2 due today");
    Json preview = Json::array();
    for (int i = 1; i <= 5; ++i)
        preview.push_back(Json { { "id", std::to_string(i) }, { "title", "Task " + std::to_string(i) },
            { "subtitle", "due today" } });
    tasks.envelope = Json { { "previewItems", preview } };
    snapshot.modules = { tasks };
    auto* snapshotCard = new ScreenSnapshotAccordion(snapshot, page);
    snapshotCard->toggle();
    SetupSessionContext setup;
    setup.originHint = QStringLiteral("dashboard-typed");
    setup.goalName = QStringLiteral("Grow repeat bookings");
    auto* setupCard = new SetupSessionContextAccordion(setup, page);
    setupCard->toggle();

    QList<BoundArtifact> bound;
    for (const char* name :
        { "q3_board-report.pdf", "bookings.csv", "menu-photo.png", "spring-deck.pptx", "notes.md" })
        bound << BoundArtifact::fromJson(
            Json { { "artifactId", name }, { "kind", "pdf" }, { "fileName", name } });
    ArtifactPanelPort::instance().hydrateBindings(QStringLiteral("demo"), bound);
    auto* filesRow = new QWidget;
    auto* fr = new QHBoxLayout(filesRow);
    fr->setContentsMargins(0, 0, 0, 0);
    fr->addWidget(new KitLabel(QStringLiteral("Files icon:"), KitText::small));
    fr->addWidget(new ConversationFilesIcon(QStringLiteral("demo"), 320, filesRow));
    fr->addStretch(1);

    layout->addWidget(twoUp(links,
        stack({ new ChatWarningBanner(true, page), snapshotCard, setupCard,
            new BoundArtifactChipStrip(QStringLiteral("demo"), page), filesRow })));
}
