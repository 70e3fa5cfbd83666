// The approval cell of a drafted direct-message reply: which look each
// status gets, what the pending card and the resolved row say, and that the
// pills call back only while the decision is not already being sent.

#include "test_environment.h"
#include "ui/approvals/dm_reply_card.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"

#include <QGraphicsOpacityEffect>
#include <QTest>

namespace {

PendingActionSnapshot snapshotOf(const char* json)
{
    return PendingActionSnapshot::fromJson(*json::parse(QString::fromUtf8(json)));
}

QString labelText(const QWidget* root, const char* name)
{
    const auto* label = root->findChild<KitLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(none)");
}

} // namespace

class TstDmReplyCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void looksByStatus_data()
    {
        QTest::addColumn<QString>("snapshot");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("text");

        QTest::newRow("no status is pending")
            << R"({"id":"a1","payload":{"draftText":"Hi"}})" << true << QString() << QString();
        QTest::newRow("approved")
            << R"({"id":"a1","status":"APPROVED","payload":{"draftText":"Hi","contactDisplay":"Asha","channel":"whatsapp"}})"
            << false << "✅"
            << "Approved — sent to Asha on WhatsApp";
        QTest::newRow("rejected") << R"({"status":"REJECTED"})" << false << "—"
                                  << "Declined";
        QTest::newRow("expired") << R"({"status":"EXPIRED"})" << false << "⏰"
                                 << "Expired — window closed";
        QTest::newRow("superseded") << R"({"status":"SUPERSEDED"})" << false << "↻"
                                    << "Updated by a fresher draft";
        QTest::newRow("another status as sent") << R"({"status":"FAILED"})" << false << "ℹ️"
                                                << "FAILED";
        QTest::newRow("pending in lower case is not pending")
            << R"({"status":"pending"})" << false << "ℹ️"
            << "pending";
    }

    void looksByStatus()
    {
        QFETCH(QString, snapshot);
        QFETCH(bool, pending);
        QFETCH(QString, glyph);
        QFETCH(QString, text);
        DmReplyHitlCard card(snapshotOf(snapshot.toUtf8().constData()), {}, {});
        QCOMPARE(card.isPendingLook(), pending);
        QCOMPARE(bool(card.findChild<QWidget*>(QStringLiteral("dmPendingCard"))), pending);
        if (!pending) {
            QCOMPARE(DmReplyHitlCard::resolvedGlyph(card.snapshot().status), glyph);
            QCOMPARE(labelText(&card, "dmResolvedText"), text);
        }
    }

    void pendingCardNamesRecipientAndChannel_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("quote");

        QTest::newRow("named contact on Instagram")
            << R"({"draftText":" Thanks! ","contactDisplay":"Asha","platform":"INSTAGRAM"})"
            << "Asha · Instagram DM" << true;
        QTest::newRow("phone only on Messenger")
            << R"({"draftText":"Hi","contactDisplay":" ","contactPhone":"+44 7700","channel":"facebook"})"
            << "+44 7700 · Messenger" << true;
        QTest::newRow("nobody, unknown channel, blank draft") << R"({"draftText":"   ","channel":"sms"})"
                                                              << "this contact · this channel" << false;
    }

    void pendingCardNamesRecipientAndChannel()
    {
        QFETCH(QString, payload);
        QFETCH(QString, chip);
        QFETCH(bool, quote);
        const PendingActionSnapshot snapshot
            = snapshotOf(QStringLiteral(R"({"id":"a1","payload":%1})").arg(payload).toUtf8().constData());
        DmReplyHitlCard card(snapshot, {}, {});
        QCOMPARE(card.findChild<ElegantToneChip*>(QStringLiteral("dmRecipientChip"))->text(), chip);
        QCOMPARE(bool(card.findChild<QWidget*>(QStringLiteral("dmQuote"))), quote);
        if (quote)
            QCOMPARE(labelText(&card, "dmDraftText"), snapshot.draftText()->trimmed());
    }

    void pillsCallBackUnlessSending()
    {
        int approved = 0;
        int declined = 0;
        const PendingActionSnapshot pending = snapshotOf(R"({"id":"a1","payload":{"draftText":"Hi"}})");
        DmReplyHitlCard card(
            pending, [&] { ++approved; }, [&] { ++declined; });
        card.findChild<CleanButton*>(QStringLiteral("dmApprove"))->activated();
        card.findChild<CleanButton*>(QStringLiteral("dmDecline"))->activated();
        QCOMPARE(approved, 1);
        QCOMPARE(declined, 1);
        QCOMPARE(labelText(&card, "dmSending"), QStringLiteral("(none)"));

        // A decision on its way: both pills are inert and "Sending…" shows.
        PendingActionSnapshot sending = pending;
        sending.sending = true;
        card.setSnapshot(sending, false);
        QVERIFY(!card.findChild<CleanButton*>(QStringLiteral("dmApprove"))->isEnabled());
        QVERIFY(!card.findChild<CleanButton*>(QStringLiteral("dmDecline"))->isEnabled());
        card.findChild<CleanButton*>(QStringLiteral("dmApprove"))->activated();
        QCOMPARE(approved, 1);
        QCOMPARE(labelText(&card, "dmSending"), QStringLiteral("Sending…"));

        // The service turns it resolved at once; a failed call puts the pending one back.
        card.setSnapshot(pending.copyWith(QStringLiteral("APPROVED")), false);
        QVERIFY(!card.isPendingLook());
        card.setSnapshot(pending, false);
        QVERIFY(card.isPendingLook());
        card.findChild<CleanButton*>(QStringLiteral("dmApprove"))->activated();
        QCOMPARE(approved, 2);
    }

    void dimmedOnlyWhilePending()
    {
        int approved = 0;
        DmReplyHitlCard card(
            snapshotOf(R"({"payload":{"draftText":"Hi"}})"), [&] { ++approved; }, {}, true);
        QCOMPARE(card.targetOpacity(), 0.55);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(
            card.findChild<QWidget*>(QStringLiteral("dmPendingCard"))->parentWidget()->graphicsEffect());
        QVERIFY(fade);
        QCOMPARE(fade->opacity(), 0.55);
        // Dimmed pills still work.
        card.findChild<CleanButton*>(QStringLiteral("dmApprove"))->activated();
        QCOMPARE(approved, 1);
        card.setSnapshot(snapshotOf(R"({"status":"REJECTED"})"), true);
        QCOMPARE(card.targetOpacity(), 1.0);
        QVERIFY(!card.findChild<QWidget*>(QStringLiteral("dmResolvedRow"))->graphicsEffect());
    }

    void resolvedRowOpensToTheDraft()
    {
        DmReplyHitlCard card(
            snapshotOf(
                R"({"status":"APPROVED","payload":{"draftText":"one\ntwo\nthree\nfour\nfive\nsix\nseven"}})"),
            {}, {});
        QVERIFY(!card.isExpanded());
        QVERIFY(!card.findChild<QWidget*>(QStringLiteral("dmQuote")));
        card.setExpanded(true);
        auto* text = card.findChild<KitLabel*>(QStringLiteral("dmDraftText"));
        QVERIFY(text);
        // Cut at five lines: shorter than the same text drawn in full.
        KitLabel whole(text->text(), KitText::small, ink(&AppTheme::txtTertiary));
        QVERIFY(text->heightForWidth(300) < whole.heightForWidth(300));
        QVERIFY(text->heightForWidth(300) > 0);

        DmReplyHitlCard empty(snapshotOf(R"({"status":"REJECTED","payload":{"draftText":"  "}})"), {}, {});
        empty.setExpanded(true);
        QVERIFY(!empty.findChild<QWidget*>(QStringLiteral("dmQuote")));
    }
};

VESK_TEST_MAIN(TstDmReplyCard)
#include "tst_dm_reply_card.moc"
