// The texts the chat cards derive from their records, without widgets.

#include "data/artifacts/document_format_detector.h"
#include "data/chat/message.h"
#include "test_environment.h"
#include "ui/chat_cards/artifact_message_card.h"
#include "ui/chat_cards/content_extraction.h"
#include "ui/chat_cards/content_message_card.h"
#include "ui/chat_cards/context_accordions.h"
#include "ui/chat_cards/entity_link_card.h"
#include "ui/chat_cards/execution_receipt_card.h"
#include "ui/chat_cards/resolved_interrupt_bar.h"

#include <QtTest>

namespace {

Message interrupt(const Json& metadata, const QString& content = QStringLiteral("Shall I add the goal?"))
{
    Message m;
    m.id = QStringLiteral("i1");
    m.content = content;
    m.messageType = QStringLiteral("interrupt");
    m.direction = MessageDirection::INBOUND;
    m.metadata = Message::shareMetadata(metadata);
    return m;
}

ExecutionReceipt receipt(ExecutionReceiptStatus status, const char* label, std::optional<QString> entity = {},
    std::optional<QString> reason = {})
{
    return ExecutionReceipt { status, QLatin1String(label), entity, reason };
}

} // namespace

class TstChatCardTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extractionReadsTheLabelledLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("reason");
        QTest::newRow("plain reply") << "Hello there\n\n\n"
                                     << "Hello there"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("header and source") << "**News Article Added**\n\n**Source**: Reuters\nBody line"
                                           << "Body line"
                                           << "Reuters"
                                           << ""
                                           << "";
        QTest::newRow("header in lower case stays") << "**news article added**\nText"
                                                    << "**news article added**\nText"
                                                    << ""
                                                    << ""
                                                    << "";
        QTest::newRow("second source wins") << "**Source**: A\n**Source**: B\nx"
                                            << "x"
                                            << "B"
                                            << ""
                                            << "";
        QTest::newRow("source replaces the handle") << "**Tweet from @dana**\n**Source**: Reuters\nx"
                                                    << "x"
                                                    << "Reuters"
                                                    << ""
                                                    << "";
        QTest::newRow("handle does not replace a source") << "**Source**: Reuters\n**Tweet from @dana**\nx"
                                                          << "x"
                                                          << "Reuters"
                                                          << ""
                                                          << "";
        QTest::newRow("why paragraph continues") << "Body\n**Why This Matters**: First.\nSecond.\n\nAfter"
                                                 << "Body\nAfter"
                                                 << ""
                                                 << ""
                                                 << "First. Second.";
        QTest::newRow("empty why label is body") << "**Why This Matters**\nParagraph"
                                                 << "**Why This Matters**\nParagraph"
                                                 << ""
                                                 << ""
                                                 << "";
        QTest::newRow("relevance comment")
            << QString::fromUtf8("**Relevance**: 8/10 \u2013 Big news\n**Why This Matters**: More") << ""
            << ""
            << ""
            << "Big news More";
        QTest::newRow("8/100 stays") << "**Relevance**: 8/100 - no"
                                     << "**Relevance**: 8/100 - no"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("url ends the reason") << "**Why This Matters**: A\n**URL**: https://x.test/a\nB"
                                             << "B"
                                             << ""
                                             << "https://x.test/a"
                                             << "A";
        QTest::newRow("bare url at the end") << "Body\nhttps://x.test/end"
                                             << "Body"
                                             << ""
                                             << "https://x.test/end"
                                             << "";
        QTest::newRow("bare url in the middle") << "https://x.test/mid\nBody\nmore\nlast"
                                                << "https://x.test/mid\nBody\nmore\nlast"
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("bare url after a labelled one") << "**URL**: https://x.test/a\nBody\nhttps://x.test/b"
                                                       << "Body"
                                                       << ""
                                                       << "https://x.test/a"
                                                       << "";
        QTest::newRow("body keeps its carriage returns") << "  indented\r\nnext"
                                                         << "indented\r\nnext"
                                                         << ""
                                                         << ""
                                                         << "";
    }
    void extractionReadsTheLabelledLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QFETCH(QString, source);
        QFETCH(QString, url);
        QFETCH(QString, reason);
        const ExtractedContentData d = extractContentFromText(text);
        QCOMPARE(d.cleanedText, cleaned);
        QCOMPARE(d.sourceName.value_or(QString()), source);
        QCOMPARE(d.sourceUrl.value_or(QString()), url);
        QCOMPARE(d.relevanceReason.value_or(QString()), reason);
    }

    void cardInputMergesAndDecides()
    {
        // Only a URL: not a card.
        QVERIFY(!content_card::inputFor(QStringLiteral("x\nhttps://a.test/b"), Json::object()));
        // A score in the metadata makes a card of any text; the whole text shows.
        const auto scored = content_card::inputFor(QStringLiteral("Plain"), Json { { "relevanceScore", 7 } });
        QVERIFY(scored);
        QCOMPARE(scored->content, QStringLiteral("Plain"));
        // Extracted values under the message's own entries.
        const auto merged = content_card::inputFor(QStringLiteral("**Source**: Wire\nBody"),
            Json { { "sourceName", "Own" }, { "smartBrevitySummary", "  " } });
        QVERIFY(merged);
        QCOMPARE(merged->content, QStringLiteral("Body"));
        QCOMPARE(merged->metadata["sourceName"], Json("Own"));
        QVERIFY(!content_card::inputFor(QStringLiteral("Plain"), Json { { "smartBrevitySummary", "  " } }));
        QVERIFY(content_card::inputFor(QStringLiteral("Plain"), Json { { "mandateDescription", nullptr } }));
        QVERIFY(!content_card::inputFor(
            QStringLiteral("Plain"), Json { { "matchedMandateIds", Json::array() } }));
    }

    void interruptOutcomes_data()
    {
        QTest::addColumn<Json>("metadata");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("decided");
        QTest::addColumn<bool>("timed");
        using T = ResolvedInterruptContent::Tone;
        QTest::newRow("expired hides who and when")
            << Json { { "interruptStatus", "EXPIRED" }, { "resolutionKind", "expired" },
                   { "resolvedBy", "Dana" }, { "resolvedAt", "2026-03-05T15:07:00" } }
            << "Expired" << int(T::secondary) << "Action expired (no response)" << false;
        QTest::newRow("expired without a kind")
            << Json { { "interruptStatus", "EXPIRED" } } << "Expired" << int(T::secondary)
            << "Action expired (no response)" << false;
        QTest::newRow("superseded reads overridden")
            << Json { { "interruptStatus", "RESOLVED" }, { "resolutionKind", "superseded" } } << "Overridden"
            << int(T::secondary) << "" << false;
        QTest::newRow("unknown kind")
            << Json { { "interruptStatus", "RESOLVED" }, { "resolutionKind", "nope" } } << "Resolved"
            << int(T::secondary) << "" << false;
        QTest::newRow("approved by") << Json { { "interruptStatus", "RESOLVED" },
            { "resolutionKind", "approved" }, { "resolvedBy", "Dana" },
            { "resolvedAt", "2026-03-05T15:07:00" } }
                                     << "Approved" << int(T::success) << "Approved by Dana" << true;
        QTest::newRow("declined") << Json { { "interruptStatus", "RESOLVED" },
            { "resolutionKind", "declined" } }
                                  << "Declined" << int(T::declined) << "" << false;
        QTest::newRow("refining") << Json { { "interruptStatus", "RESOLVED" },
            { "resolutionKind", "refining" } }
                                  << "Refining" << int(T::warning) << "" << false;
    }
    void interruptOutcomes()
    {
        QFETCH(Json, metadata);
        QFETCH(QString, label);
        QFETCH(int, tone);
        QFETCH(QString, decided);
        QFETCH(bool, timed);
        const ResolvedInterruptContent c = ResolvedInterruptContent::fromMessage(interrupt(metadata));
        QCOMPARE(c.label, label);
        QCOMPARE(int(c.tone), tone);
        QCOMPARE(c.decidedLine, decided);
        QCOMPARE(!c.timeLine.isEmpty(), timed);
    }

    void decisionTimeReadsLocalTwelveHourClock()
    {
        QCOMPARE(ResolvedInterruptContent::decisionTime(QStringLiteral("2026-03-05T15:07:00")),
            QStringLiteral("5 Mar 2026 at 3:07 PM"));
        QCOMPARE(ResolvedInterruptContent::decisionTime(QStringLiteral("2026-03-05T00:05:00")),
            QStringLiteral("5 Mar 2026 at 12:05 AM"));
        QCOMPARE(ResolvedInterruptContent::decisionTime(QStringLiteral("soon")), QString());
    }

    void answeredQuestionSummary()
    {
        const Json meta { { "interruptStatus", "RESOLVED" }, { "payloadKind", "question-card-v1" },
            { "resolutionKind", "answered" },
            { "payload",
                { { "question", "Which?" }, { "kind", "multi_select" },
                    { "options", Json::array({ Json { { "value", "a" }, { "label", "Alpha" } } }) } } },
            { "resolutionPayload",
                { { "selectedValues", Json::array({ "a", "zz" }) }, { "freeText", "  word  " },
                    { "confirmed", false } } } };
        QCOMPARE(ResolvedInterruptContent::fromMessage(interrupt(meta)).summary,
            QString::fromUtf8("Alpha \u2022 zz \u2014 \"word\" \u2014 Declined"));
        Json noPayload = meta;
        noPayload.erase("payload");
        QVERIFY(ResolvedInterruptContent::fromMessage(interrupt(noPayload))
                    .summary.startsWith(QString::fromUtf8("a \u2022 zz")));
        const Json refining { { "interruptStatus", "RESOLVED" }, { "payloadKind", "strategy-draft-v2" },
            { "resolutionKind", "refining" },
            { "resolutionPayload", { { "refinementNote", " tighter " } } } };
        QCOMPARE(ResolvedInterruptContent::fromMessage(interrupt(refining)).summary,
            QStringLiteral("\"tighter\""));
    }

    void entityLinesFollowThePayloadKind()
    {
        Json goals { { "interruptStatus", "RESOLVED" }, { "resolutionKind", "approved" },
            { "payloadKind", "goal-proposal-v1" },
            { "resolvedEntityNames", Json::array({ "Grow", 5, "Retain" }) } };
        ResolvedInterruptContent c = ResolvedInterruptContent::fromMessage(interrupt(goals));
        QCOMPARE(c.entities.size(), 2);
        QCOMPARE(c.entities.at(1).linkLabel, QStringLiteral("Open in Goals"));
        QCOMPARE(c.entities.at(1).route, QStringLiteral("/goals"));

        const Json story { { "interruptStatus", "RESOLVED" }, { "payloadKind", "story-project-proposal-v1" },
            { "resolvedEntityIds", Json::array({ "p1" }) },
            { "resolvedEntityNames", Json::array({ "One", "Two" }) } };
        c = ResolvedInterruptContent::fromMessage(interrupt(story));
        QCOMPARE(c.entities.size(), 2);
        QCOMPARE(c.entities.at(0).projectId, QStringLiteral("p1"));
        QCOMPARE(c.entities.at(1).projectId, QString()); // falls back to the projects page

        const Json idsOnly { { "interruptStatus", "RESOLVED" }, { "payloadKind", "widget-proposal-v1" },
            { "resolvedEntityIds", Json::array({ "w" }) } };
        c = ResolvedInterruptContent::fromMessage(interrupt(idsOnly));
        QVERIFY(c.hasEntityGap);
        QVERIFY(c.entities.isEmpty());

        const Json manuscript { { "interruptStatus", "RESOLVED" },
            { "payloadKind", "manuscript-edit-proposal-v1" },
            { "resolvedEntityNames", Json::array({ "Ch 1" }) } };
        QCOMPARE(ResolvedInterruptContent::fromMessage(interrupt(manuscript)).entities.at(0).name,
            QStringLiteral("Updated \"Ch 1\""));
        const Json unknown { { "interruptStatus", "RESOLVED" }, { "payloadKind", "what-v9" },
            { "resolvedEntityNames", Json::array({ "x" }) } };
        QVERIFY(!ResolvedInterruptContent::fromMessage(interrupt(unknown)).hasEntityGap);
    }

    void quoteAndWrongTypes()
    {
        const Json meta { { "interruptStatus", "RESOLVED" } };
        QCOMPARE(ResolvedInterruptContent::fromMessage(interrupt(meta, QStringLiteral("Text"))).quote,
            QStringLiteral("Text"));
        QVERIFY(ResolvedInterruptContent::fromMessage(interrupt(meta, QString::fromUtf8("\u23F0 Reminder")))
                    .quote.isEmpty());
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            ResolvedInterruptContent::fromMessage(
                interrupt(Json { { "interruptStatus", "RESOLVED" }, { "resolvedBy", 4 } })));
    }

    void artifactTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<uint>("glyph");
        QTest::newRow("pdf") << "pdf"
                             << "q3_board-report.pdf"
                             << ""
                             << "Q3 Board Report"
                             << "PDF document" << 0xE0CCu;
        QTest::newRow("blank summary") << "markdown"
                                       << "release.notes.md"
                                       << "   "
                                       << "Release.notes"
                                       << "Markdown document" << 0xE0CCu;
        QTest::newRow("dot file") << "txt"
                                  << ".env"
                                  << ""
                                  << ".env"
                                  << "Text document" << 0xE0CCu;
        QTest::newRow("image without dot") << "image"
                                           << "photo"
                                           << "Sunset"
                                           << "Sunset"
                                           << "Image" << 0xE0F6u;
        QTest::newRow("csv without dot") << "csv"
                                         << "data"
                                         << ""
                                         << "Data"
                                         << "Spreadsheet" << 0xE326u;
        QTest::newRow("trailing dot") << "video"
                                      << "clip."
                                      << ""
                                      << "Clip."
                                      << "Video" << 0xE1A5u;
        QTest::newRow("upper-case kind") << "PDF"
                                         << "a.pdf"
                                         << ""
                                         << "A"
                                         << "PDF document" << 0xE0CCu;
        QTest::newRow("doc family") << "doc"
                                    << "a.doc"
                                    << ""
                                    << "A"
                                    << "Word document" << 0xE0C0u;
        QTest::newRow("xls family") << "xls"
                                    << "a.xls"
                                    << ""
                                    << "A" << QString::fromUtf8("Spreadsheet \u00B7 XLS") << 0xE0C0u;
        QTest::newRow("unknown") << "zip"
                                 << "a.zip"
                                 << ""
                                 << "A"
                                 << "File" << 0xE0C0u;
    }
    void artifactTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fileName);
        QFETCH(QString, summary);
        QFETCH(QString, title);
        QFETCH(QString, descriptor);
        QFETCH(uint, glyph);
        BoundArtifact a;
        a.kind = kind;
        a.fileName = fileName;
        if (!summary.isEmpty())
            a.summary = summary;
        QCOMPARE(artifact_card::primaryTitle(a), title);
        QCOMPARE(artifact_card::descriptor(kind, fileName), descriptor);
        QCOMPARE(uint(artifact_card::kindGlyph(kind)), glyph);
    }

    // The reply's file card and the bound-file chips draw the same glyphs,
    // except that the card shows a spreadsheet as a table and a slide file as
    // a deck.
    void kindGlyphsOfTheCardAndTheChips_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<uint>("card");
        QTest::addColumn<uint>("chip");
        QTest::newRow("xlsx") << "xlsx" << 0xE326u << 0xE157u;
        QTest::newRow("pptx upper case") << "PPTX" << 0xE4AEu << 0xE0CCu;
        QTest::newRow("csv") << "csv" << 0xE326u << 0xE326u;
        QTest::newRow("deck") << "deck" << 0xE4AEu << 0xE4AEu;
        QTest::newRow("docx") << "docx" << 0xE0CCu << 0xE0CCu;
        QTest::newRow("md") << "md" << 0xE0CCu << 0xE0CCu;
        QTest::newRow("magazine") << "Magazine" << 0xE348u << 0xE348u;
        QTest::newRow("image") << "image" << 0xE0F6u << 0xE0F6u;
        QTest::newRow("video") << "video" << 0xE1A5u << 0xE1A5u;
        QTest::newRow("audio") << "audio" << 0xE122u << 0xE122u;
        QTest::newRow("unknown") << "zip" << 0xE0C0u << 0xE0C0u;
        QTest::newRow("empty") << "" << 0xE0C0u << 0xE0C0u;
    }
    void kindGlyphsOfTheCardAndTheChips()
    {
        QFETCH(QString, kind);
        QFETCH(uint, card);
        QFETCH(uint, chip);
        QCOMPARE(uint(artifact_card::kindGlyph(kind)), card);
        QCOMPARE(uint(DocumentFormatDetector::iconForKind(kind)), chip);
    }

    void temporaryLinkNoteComparesTheKindExactly()
    {
        BoundArtifact a;
        a.kind = QStringLiteral("pdf");
        a.fileName = QStringLiteral("r.pdf");
        a.downloadUrl = QStringLiteral("https://files.test/r.pdf?sig=abc");
        QCOMPARE(artifact_card::secondLine(a),
            QString::fromUtf8("PDF document  \u00B7  Temporary link. Open to view or download."));
        a.kind = QStringLiteral("PDF");
        QCOMPARE(artifact_card::secondLine(a), QStringLiteral("PDF document"));
    }

    void receiptSections()
    {
        using S = ExecutionReceiptStatus;
        QVERIFY(receipt_card::sections({}).isEmpty());
        const QList<ReceiptSection> declinedOnly
            = receipt_card::sections({ receipt(S::declined, "Post", std::nullopt, QStringLiteral("why")) });
        QCOMPARE(declinedOnly.size(), 1);
        QCOMPARE(declinedOnly.first().heading, QStringLiteral("Declined"));
        QCOMPARE(declinedOnly.first().rows.first().reason, QString());

        const QList<ReceiptSection> all = receipt_card::sections(
            { receipt(S::unknown, "Check"), receipt(S::executed, "Sent", QStringLiteral("Dana")),
                receipt(S::failed, "Call", {}, QStringLiteral("busy")), receipt(S::declined, "Post"),
                receipt(S::failed, "Mail", {}, QStringLiteral("   ")) });
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(0).heading, QStringLiteral("Done"));
        QCOMPARE(all.at(0).rows.first().text, QStringLiteral("Sent: Dana"));
        QCOMPARE(all.at(1).heading, QStringLiteral("Declined"));
        QCOMPARE(all.at(2).heading, QStringLiteral("Failed"));
        QCOMPARE(all.at(2).rows.size(), 3);
        QCOMPARE(all.at(2).rows.at(1).reason, QStringLiteral("busy"));
        QCOMPARE(all.at(2).rows.at(2).reason, QString());
        QCOMPARE(receipt_card::sections({ receipt(S::unknown, "Check") }).first().heading,
            QStringLiteral("Couldn't confirm"));
    }

    void contentCardFacts()
    {
        QCOMPARE(content_card::scoreText(8.0), QStringLiteral("8 / 10"));
        QCOMPARE(content_card::scoreText(7.46), QStringLiteral("7.5 / 10"));
        QCOMPARE(content_card::scoreBand(8), content_card::ScoreBand::critical);
        QCOMPARE(content_card::scoreBand(7.46), content_card::ScoreBand::warning);
        QCOMPARE(content_card::scoreBand(4.99), content_card::ScoreBand::low);
        QCOMPARE(content_card::score(Json { { "relevanceScore", "6.5" } }).value_or(-1), 6.5);
        QVERIFY(!content_card::score(Json { { "relevanceScore", "high" } }));
        QVERIFY(!content_card::score(Json { { "relevanceScore", Json::array() } }));

        QCOMPARE(content_card::formatDate(QStringLiteral("2025-03-07T00:30:00")),
            QStringLiteral("Mar 7, 2025, 12:30 AM"));
        QCOMPARE(content_card::formatDate(QStringLiteral("2025-03-07T12:05:00")),
            QStringLiteral("Mar 7, 2025, 12:05 PM"));
        QCOMPARE(content_card::formatDate(QStringLiteral("2025-03-07T09:05:00Z")),
            QStringLiteral("Mar 7, 2025, 9:05 AM"));
        QCOMPARE(content_card::formatDate(QStringLiteral("later")), QString());

        const Json onlySynthesis { { "personalSynthesis", "Because" } };
        QCOMPARE(content_card::principalText(onlySynthesis).value_or(QString()), QStringLiteral("Because"));
        QVERIFY(!content_card::showsExtendedSummary(onlySynthesis));
        QVERIFY(!content_card::showsWhyThisMatters(onlySynthesis));
        const Json smartAndWhy { { "smartBrevitySummary", "Short" }, { "relevanceReason", "Because" } };
        QCOMPARE(content_card::principalText(smartAndWhy).value_or(QString()), QStringLiteral("Short"));
        QVERIFY(!content_card::showsExtendedSummary(smartAndWhy));
        QVERIFY(content_card::showsWhyThisMatters(smartAndWhy));

        QCOMPARE(content_card::zone(Json { { "tweetText", "Hi" } }, QString()), content_card::Zone::tweet);
        QCOMPARE(content_card::platformIcon(Json { { "tweetText", "Hi" } }), QString());
        QCOMPARE(content_card::zone(Json { { "platform", "linkedin" } }, QStringLiteral("md")),
            content_card::Zone::leadLine);
        QVERIFY(!content_card::platformIcon(Json { { "platform", "linkedin" } }).isEmpty());
        const Json news { { "platform", "news" },
            { "smartBrevitySummary", "## **News: Rates rise**\nmore" } };
        QCOMPARE(content_card::articleHeadline(news).value_or(QString()), QStringLiteral("Rates rise"));
        QCOMPARE(
            content_card::zone(Json { { "videoTitle", "Clip" } }, QString()), content_card::Zone::youtube);
        QCOMPARE(content_card::zone(Json::object(), QStringLiteral("x")), content_card::Zone::markdown);
        QCOMPARE(
            content_card::tweetText(Json::object(), QStringLiteral("**Tweet from @dana** (2h)\n\nThe text"))
                .value_or(QString()),
            QStringLiteral("The text"));
        QCOMPARE(
            content_card::tweetAuthorHandle(Json { { "tweet_author_username", "dana" } }).value_or(QString()),
            QStringLiteral("@dana"));
    }

    void contentCardRulesAndMedia()
    {
        const Json rules { { "matchedMandateIds", Json::array({ "m1", 3, "m2" }) },
            { "matchedMandateConditions",
                Json::array({ Json { { "id", "m1" }, { "condition", "Mentions" } }, "junk" }) },
            { "mandateReasonings", Json::array({ Json { { "id", "m1" }, { "reasoning", "  Hit  " } } }) } };
        const QList<content_card::MandateRow> rows = content_card::mandateRows(rules);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(
            rows.at(0), (content_card::MandateRow { QStringLiteral("Mentions"), QStringLiteral("Hit") }));
        QCOMPARE(rows.at(1), (content_card::MandateRow { QStringLiteral("m2"), std::nullopt }));
        const Json single { { "mandateId", "m9" }, { "mandateReasoning", " r " } };
        QCOMPARE(content_card::mandateRows(single).first(),
            (content_card::MandateRow { QStringLiteral("m9"), QStringLiteral("r") }));

        const Json media { { "mediaItems",
            Json::array({ Json { { "type", "image" }, { "url", "https://a/1" } },
                Json { { "type", "Image" }, { "url", "https://a/2" } },
                Json { { "type", "video" }, { "url", "https://a/3" } }, "junk" }) } };
        QCOMPARE(content_card::tweetImageUrls(media), (QStringList { "https://a/1", "https://a/2" }));
        const auto reply = content_card::replyContext(
            Json { { "replyContext", { { "author", "dana" }, { "body", "Earlier" } } } });
        QVERIFY(reply);
        QCOMPARE(reply->author, QStringLiteral("dana"));
        QCOMPARE(reply->text, QStringLiteral("Earlier"));
        QVERIFY(!content_card::replyContext(
            Json { { "replyContext", { { "author", "dana" }, { "text", "  " } } } }));
    }

    void entityDescriptions()
    {
        const int year = 2026;
        QCOMPARE(entity_describe::task(
                     Json { { "status", "IN_PROGRESS" }, { "dueDate", "2026-03-05T00:00:00Z" } }, year),
            QStringLiteral("Working on it - due 5 Mar"));
        QCOMPARE(
            entity_describe::task(Json { { "status", "in_progress" }, { "dueDate", "2025-03-05" } }, year),
            QStringLiteral("Working on it - due 5 Mar 2025"));
        QCOMPARE(entity_describe::prettyTaskStatus(QStringLiteral("ON_HOLD")), QStringLiteral("On_hold"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, entity_describe::task(Json { { "status", "" } }, year));
        QCOMPARE(entity_describe::decision(Json { { "status", "ACTIVE" }, { "triggerCount", 3 } }),
            QStringLiteral("Active - triggered 3 times"));
        QCOMPARE(entity_describe::decision(Json { { "status", "ACTIVE" }, { "triggerCount", 1 } }),
            QStringLiteral("Active - triggered once"));
        QCOMPARE(entity_describe::decision(Json { { "status", "ACTIVE" } }), QStringLiteral("Active"));

        const QString eighty(80, QLatin1Char('a'));
        QCOMPARE(entity_describe::note(Json { { "content", "\n  " + json::toStd(eighty) + "b\nx" } }, year),
            eighty + QStringLiteral("..."));
        QCOMPARE(entity_describe::note(Json { { "content", json::toStd(eighty) } }, year), eighty);
        QCOMPARE(entity_describe::note(Json { { "updatedAt", "2026-01-02T10:00:00Z" } }, year),
            QStringLiteral("Updated 2 Jan"));
        const auto playbook = entity_describe::display(LinkKind::note,
            Json { { "tags", Json::array({ "playbook:sales" }) }, { "content", "Step one" } }, QString(),
            year);
        QCOMPARE(playbook,
            (EntityDisplay { QStringLiteral("Playbook"), QString::fromUtf8("Playbook \u00B7 Step one") }));
        QCOMPARE(
            entity_describe::display(LinkKind::teamMember, Json { { "email", "d@x.test" } }, QString(), year),
            (EntityDisplay { QStringLiteral("d@x.test"), QStringLiteral("d@x.test") }));
        QVERIFY(!entity_describe::display(LinkKind::teamMember, Json::object(), QString(), year));
        QVERIFY(!entity_describe::display(LinkKind::subject, Json { { "name", "x" } }, QString(), year));
        QCOMPARE(entity_describe::contact(Json { { "organization", "Acme" }, { "title", "CEO" } }),
            QStringLiteral("CEO at Acme"));
        QCOMPARE(entity_describe::contact(Json { { "phone", "123" } }), QStringLiteral("123"));
        QCOMPARE(entity_describe::report(Json { { "period", "weekly" }, { "anchorSubjectName", "Rivals" } }),
            QStringLiteral("Rivals - Weekly"));
        QCOMPARE(entity_describe::strategy(Json { { "status", "superseded" } }), QStringLiteral("Replaced"));
        QCOMPARE(
            entity_describe::goal(Json { { "status", "off_pace" }, { "horizonEnd", "2026-06-30" } }, year),
            QStringLiteral("Off pace - by 30 Jun"));
    }

    void snapshotTexts()
    {
        QCOMPARE(
            snapshot_accordion::sourceLabel(QStringLiteral("tasks.list")), QStringLiteral("tasks snapshot"));
        QCOMPARE(snapshot_accordion::sourceLabel(QStringLiteral("news.detail")), QStringLiteral("this new"));
        QCOMPARE(snapshot_accordion::sourceLabel(QStringLiteral("news")), QStringLiteral("news snapshot"));
        QCOMPARE(snapshot_accordion::sourceLabel(QStringLiteral("bank_accounts.detail")),
            QStringLiteral("this bank account"));
        QCOMPARE(snapshot_accordion::sourceLabel(QStringLiteral("cash_position.dashboard")),
            QStringLiteral("cash position snapshot"));

        const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
        QCOMPARE(snapshot_accordion::formatTimestamp(QString(), now), QStringLiteral("just now"));
        QCOMPARE(snapshot_accordion::formatTimestamp(QStringLiteral("soon"), now), QStringLiteral("soon"));
        QCOMPARE(snapshot_accordion::formatTimestamp(QStringLiteral("2026-03-05T09:05:00"), now),
            QStringLiteral("today, 09:05"));
        QCOMPARE(snapshot_accordion::formatTimestamp(QStringLiteral("2026-03-04T11:00:00"), now),
            QStringLiteral("yesterday, 11:00"));
        QCOMPARE(snapshot_accordion::formatTimestamp(QStringLiteral("2026-03-03T09:40:00"), now),
            QStringLiteral("03 Mar 09:40"));

        const Json rows { { "previewItems",
            Json::array(
                { Json { { "id", "1" }, { "title", "Call the supplier" }, { "subtitle", "due today" } },
                    Json { { "id", "2" }, { "title", "Pay" }, { "subtitle", " " } },
                    Json { { "id", "3" } } }) } };
        QCOMPARE(snapshot_accordion::previewItemTitles(rows),
            (QStringList { QString::fromUtf8("Call the supplier \u2014 due today"), QStringLiteral("Pay") }));
        const Json envelope { { "id", "x" }, { "count", 4 }, { "status", "late" },
            { "items", Json::array() } };
        QCOMPARE(snapshot_accordion::previewItemTitles(envelope), (QStringList { "4", "status: late" }));

        ScreenSnapshotModule one;
        one.title = QStringLiteral("Tasks");
        one.itemCount = 1;
        QCOMPARE(snapshot_accordion::moduleTitleLine(one), QString::fromUtf8("Tasks  \u00B7  1 item"));
        one.itemCount = 0;
        QVERIFY(snapshot_accordion::moduleTitleLine(one).endsWith(QStringLiteral("0 items")));
    }

    void setupTexts()
    {
        SetupSessionContext c;
        c.kind = QStringLiteral("strategy");
        c.originHint = QStringLiteral("dashboard-typed");
        c.goalName = QStringLiteral("Grow repeat bookings");
        QCOMPARE(setup_accordion::headerText(c),
            QString::fromUtf8("From dashboard \u00B7 Strategy \u00B7 Grow repeat bookings"));
        QCOMPARE(setup_accordion::rows(c).size(), 3);
        c.existingStrategyName = QStringLiteral("Loyalty push");
        QVERIFY(setup_accordion::headerText(c).endsWith(QStringLiteral("Loyalty push")));
        QCOMPARE(setup_accordion::rows(c).size(), 4);
        c.existingStrategyName = QString();
        QCOMPARE(setup_accordion::headerText(c), QString::fromUtf8("From dashboard \u00B7 Strategy"));
        SetupSessionContext bare;
        bare.kind = QString();
        QCOMPARE(setup_accordion::headerText(bare), QString::fromUtf8("Setup \u00B7 Setup"));
        bare.goalName = QStringLiteral("   ");
        QCOMPARE(setup_accordion::headerText(bare), QString::fromUtf8("Setup \u00B7 Setup"));
        QCOMPARE(setup_accordion::rows(bare).last().value, QStringLiteral("   "));
    }
};

VESK_TEST_MAIN(TstChatCardTexts)
#include "tst_chat_card_texts.moc"
