#include "data/pending_actions/pending_action_summary.h"
#include "data/pending_actions/pending_action_wording.h"

#include "test_environment.h"

#include <QTest>

using namespace pending_wording;

Q_DECLARE_METATYPE(PendingTone)
Q_DECLARE_METATYPE(Json)

// The texts of the reviews and list cards: money in the account's currency,
// relative dates, chips, calendar wording, bulk outcomes and card summaries.
class TstPendingActionWording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatsBudgetsInTheAccountCurrency_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("usd cents") << "USD" << 1234.5 << "$1,234.50/day";
        QTest::newRow("usd lower case") << "usd" << 1234.5 << "$1,234.50/day";
        QTest::newRow("euro keeps its symbol") << "EUR" << 1234.5 << "€1,234.50/day";
        QTest::newRow("unknown code shown") << "CHF" << 10.0 << "CHF 10/day";
        QTest::newRow("empty code: no prefix") << "" << 1234.5 << "1,234.50/day";
        QTest::newRow("whole") << "USD" << 1000.0 << "$1,000/day";
        QTest::newRow("below a tenth of a cent") << "USD" << 0.0004 << "$0/day";
        QTest::newRow("half") << "USD" << 0.5 << "$0.50/day";
        QTest::newRow("rounds up to a whole") << "USD" << 12.996 << "$13.00/day";
        QTest::newRow("negative whole") << "USD" << -50.0 << "$-50/day";
        QTest::newRow("negative cents") << "USD" << -12.5 << "$-12.50/day";
        QTest::newRow("millions") << "USD" << 1234567.0 << "$1,234,567/day";
    }
    void formatsBudgetsInTheAccountCurrency()
    {
        QFETCH(QString, currency);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(formatBudget(currency, amount), expected);
    }

    void changeChips_data()
    {
        QTest::addColumn<bool>("adSpend");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("proposed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<PendingTone>("tone");
        QTest::newRow("shift from nothing, dollars")
            << false << "USD" << 0.0 << 25.0 << "+$25.00" << PendingTone::success;
        QTest::newRow("shift from nothing, euros")
            << false << "EUR" << 0.0 << 25.0 << "+€25.00" << PendingTone::success;
        QTest::newRow("shift down") << false << "USD" << 100.0 << 80.0 << "−20%" << PendingTone::warning;
        QTest::newRow("shift flat") << false << "USD" << 100.0 << 100.0 << "+0%" << PendingTone::neutral;
        QTest::newRow("spend below one percent")
            << true << "" << 100.0 << 100.4 << "No change" << PendingTone::neutral;
        QTest::newRow("spend new") << true << "" << 0.0 << 20.0 << "New" << PendingTone::success;
        QTest::newRow("spend none") << true << "" << 0.0 << 0.0 << "No change" << PendingTone::neutral;
        QTest::newRow("spend up") << true << "" << 80.0 << 100.0 << "+25%" << PendingTone::success;
        QTest::newRow("spend down") << true << "" << 100.0 << 50.0 << "−50%" << PendingTone::warning;
    }
    void changeChips()
    {
        QFETCH(bool, adSpend);
        QFETCH(QString, currency);
        QFETCH(double, current);
        QFETCH(double, proposed);
        QFETCH(QString, text);
        QFETCH(PendingTone, tone);
        const PendingChip chip
            = adSpend ? adSpendChip(current, proposed) : shiftChip(currency, current, proposed);
        QCOMPARE(chip.text, text);
        QCOMPARE(chip.tone, tone);
    }

    void readsAmountsAndLabelsLeniently()
    {
        const Json payload { { "a", "12.5" }, { "b", "lots" }, { "c", 7 }, { "d", true } };
        QCOMPARE(toDouble(json::find(payload, "a")), 12.5);
        QCOMPARE(toDouble(json::find(payload, "b")), 0.0);
        QCOMPARE(toDouble(json::find(payload, "c")), 7.0);
        QCOMPARE(toDouble(json::find(payload, "d")), 0.0);
        QCOMPARE(adSetLabel({}, QStringLiteral("1234567")), QStringLiteral("Ad set"));
        QCOMPARE(adSetLabel({}, QStringLiteral("adset-98765")), QStringLiteral("Ad set 8765"));
        QCOMPARE(
            adSetLabel(QStringLiteral("Brunch"), QStringLiteral("adset-98765")), QStringLiteral("Brunch"));
        QCOMPARE(adPlatformLabel(QStringLiteral("META")), QStringLiteral("Meta Ads"));
        QCOMPARE(adPlatformLabel(QStringLiteral("PINTEREST")), QStringLiteral("PINTEREST"));
        const QString rule = QString(75, u'a') + QStringLiteral("     ") + QString(20, u'b');
        QCOMPARE(truncate80(rule), QString(75, u'a') + QStringLiteral("…"));
        QCOMPARE(truncate80(QString(80, u'x')), QString(80, u'x'));
    }

    void humanizesDates_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("forty seconds") << 40 << "just now";
        QTest::newRow("future") << -3600 << "just now";
        QTest::newRow("minutes") << 12 * 60 + 5 << "12m ago";
        QTest::newRow("three hours") << 3 * 3600 + 10 << "3h ago";
        QTest::newRow("six days") << 6 * 86400 + 10 << "6d ago";
    }
    void humanizesDates()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, expected);
        const QDateTime now = QDateTime::currentDateTime();
        const QString at = now.toUTC().addSecs(-secondsAgo).toString(Qt::ISODate);
        QCOMPARE(humanizeReviewDate(at, now), expected);
    }
    void humanizesOldAndUnreadableDates()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime tenDays = now.addDays(-10);
        QCOMPARE(humanizeReviewDate(tenDays.toUTC().toString(Qt::ISODate), now),
            tenDays.date().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(humanizeReviewDate(QStringLiteral("last Tuesday"), now), QStringLiteral("last Tuesday"));
        const QDateTime utcNow = QDateTime::currentDateTimeUtc();
        QCOMPARE(relativeAge(utcNow.addSecs(-30).toString(Qt::ISODate), utcNow), QStringLiteral("Just now"));
        QCOMPARE(
            relativeAge(utcNow.addSecs(-59 * 60).toString(Qt::ISODate), utcNow), QStringLiteral("59m ago"));
        QCOMPARE(
            relativeAge(utcNow.addSecs(-23 * 3600).toString(Qt::ISODate), utcNow), QStringLiteral("23h ago"));
        QCOMPARE(relativeAge(utcNow.addDays(-6).toString(Qt::ISODate), utcNow), QStringLiteral("6d ago"));
        QCOMPARE(relativeAge(QStringLiteral("2025-07-03T10:00:00Z"),
                     QDateTime(QDate(2025, 7, 20), QTime(0, 0), Qt::UTC)),
            QStringLiteral("3/7/2025"));
        QCOMPARE(relativeAge({}), QString());
    }

    void replyWording()
    {
        QCOMPARE(composeEmailSenderLine(QStringLiteral("Dana"), QStringLiteral("Acme")),
            QStringLiteral("Dana at Acme"));
        QCOMPARE(composeEmailSenderLine({}, QStringLiteral("Acme")), QStringLiteral("Acme"));
        QCOMPARE(
            humanizeEmailClassification(QStringLiteral("SALES_LEAD_HOT")), QStringLiteral("Sales lead hot"));
        QCOMPARE(threadCountLine(1), QStringLiteral("1 earlier message in this thread"));
        QCOMPARE(threadCountLine(3), QStringLiteral("3 earlier messages in this thread"));
        QCOMPARE(threadCountLine(-2), QString());
        const Json values { { "n", "3" }, { "r", 2.9 }, { "bad", "x" }, { "c", 1.7 }, { "ct", "0.876" } };
        QCOMPARE(intFrom(json::find(values, "n")), std::optional<qint64>(3));
        QCOMPARE(intFrom(json::find(values, "r")), std::optional<qint64>(2));
        QCOMPARE(intFrom(json::find(values, "bad")), std::nullopt);
        QCOMPARE(confidenceFrom(json::find(values, "c")), std::optional<double>(1.0));
        QCOMPARE(confidenceFrom(json::find(values, "ct")), std::optional<double>(0.876));
        QCOMPARE(stars(4), QStringLiteral("★★★★☆"));
        QCOMPARE(stars(7), QStringLiteral("★★★★★★★"));
        QCOMPARE(stars(std::nullopt), QStringLiteral("—"));
        QCOMPARE(reviewSurfaceLabel(QStringLiteral("IOS")), QStringLiteral("iOS"));
        QCOMPARE(reviewSurfaceLabel(QStringLiteral("web")), QString());
        QCOMPARE(reviewProviderLabel(QStringLiteral("amazon_seller_central")), QStringLiteral("Amazon"));
        QCOMPARE(reviewProviderLabel({}), QStringLiteral("Review"));
        QCOMPARE(sendModeLabel(QStringLiteral("template-required")),
            QStringLiteral("Template required (outside 24h window)"));
        QCOMPARE(sendModeLabel(QStringLiteral("odd")), QStringLiteral("odd"));
    }

    void commentAuthors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name and handle") << "Alex"
                                         << "alexeats"
                                         << "Alex · @alexeats";
        QTest::newRow("numeric handle") << "Alex"
                                        << "123456"
                                        << "Alex";
        QTest::newRow("handle equals name") << "alex"
                                            << "alex"
                                            << "alex";
        QTest::newRow("handle only") << ""
                                     << "alexeats"
                                     << "@alexeats";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void commentAuthors()
    {
        QFETCH(QString, name);
        QFETCH(QString, handle);
        QFETCH(QString, expected);
        QCOMPARE(commentAuthorLine(name, handle), expected);
    }

    void stringifiesPayloads()
    {
        QCOMPARE(stringifyPayload(nullptr), QStringLiteral("(no payload)"));
        const Json null;
        QCOMPARE(stringifyPayload(&null), QStringLiteral("(no payload)"));
        const Json object { { "what", "Archive drafts" }, { "count", 12 } };
        QCOMPARE(stringifyPayload(&object), QStringLiteral("what: Archive drafts\ncount: 12"));
        const Json list = Json::array({ 1, 2 });
        QCOMPARE(stringifyPayload(&list), QStringLiteral("[1,2]"));
    }

    void calendarWording()
    {
        QCOMPARE(suggestedActionChip({}).text, QStringLiteral("Awaiting your call"));
        QCOMPARE(suggestedActionChip(QStringLiteral("propose_new_time")).tone, PendingTone::info);
        QCOMPARE(suggestedActionChip(QStringLiteral("snooze")).text, QStringLiteral("snooze"));
        QCOMPARE(rsvpPrimaryLabel(QStringLiteral("propose_new_time")), QStringLiteral("Send proposal"));
        QCOMPARE(rsvpPrimaryLabel(QStringLiteral("decline")), QStringLiteral("Send decline"));
        QCOMPARE(rsvpPrimaryLabel(QStringLiteral("accept")), QStringLiteral("Accept"));
        const CalendarActionTexts deletion = calendarActionTexts(QStringLiteral("CALENDAR_DELETE"));
        QCOMPARE(deletion.primaryLabel, QStringLiteral("Cancel this event"));
        QCOMPARE(deletion.advisory, (PendingChip { QStringLiteral("Now"), PendingTone::warning }));

        QCOMPARE(existingConflictEvent(Json { { "conflictsWith", Json::array({ "Team lunch" }) } }).title,
            QStringLiteral("Team lunch"));
        QCOMPARE(existingConflictEvent(Json { { "conflictsWith", Json::array() } }).title, QString());
        QCOMPARE(
            existingConflictEvent(Json { { "conflictsWith", Json::array({ Json { { "when", "9:00" } } }) } })
                .title,
            QStringLiteral("Existing event"));
        const Json existing { { "existingEvent",
            Json { { "summary", "Stand-up" }, { "durationLabel", "15m" } } } };
        QCOMPARE(existingConflictEvent(existing).title, QStringLiteral("Stand-up"));
        QCOMPARE(existingConflictEvent(existing).duration, QStringLiteral("15m"));
        const Json one = Json::array({ Json { { "title", nullptr } } });
        QCOMPARE(conflictsChipText(conflictTitles(&one)), QStringLiteral("Conflicts with: (untitled)"));
        const Json three = Json::array({ "a", Json { { "title", "b" } }, "c", 4 });
        QCOMPARE(conflictsChipText(conflictTitles(&three)), QStringLiteral("Conflicts with 3 events"));
    }

    void recipientWording()
    {
        QCOMPARE(recipientCountLine(1, 0), QStringLiteral("1 recipient · 0 already approved"));
        QCOMPARE(recipientCountLine(3, 1), QStringLiteral("3 recipients · 1 already approved"));
        QCOMPARE(
            formatChannelMix(Json { { "whatsapp", 12 }, { "sms", 0 }, { "fax", "many" }, { "email", 9 } }),
            QStringLiteral("12 WHATSAPP · 9 EMAIL"));
        QCOMPARE(formatChannelMix(Json::object()), QString());
        QCOMPARE(approveAllConfirmBody(1),
            QStringLiteral("I'm about to send to 1 recipient. Once approved, it goes out."));
        QCOMPARE(recipientIdOf(Json { { "id", 7 } }), QStringLiteral("7"));
        QCOMPARE(recipientIdOf(Json { { "name", "x" } }), QString());
        QCOMPARE(recipientNameOf(Json { { "subjectId", "s9" } }), QStringLiteral("s9"));
    }

    void editSeedsQuoteAShortExcerpt()
    {
        const QString seed = editSeed(QStringLiteral(" Reply "), QString(250, u'x'));
        QCOMPARE(seed,
            QStringLiteral("About the draft \"Reply\": \"") + QString(200, u'x')
                + QStringLiteral("…\" — here's what I'd change — "));
        QCOMPARE(
            editSeed({}, {}), QStringLiteral("About the draft \"this draft\": here's what I'd change — "));
    }

    void bulkOutcomes_data()
    {
        QTest::addColumn<Json>("data");
        QTest::addColumn<QString>("title");
        QTest::addColumn<PendingTone>("tone");
        QTest::newRow("nothing") << Json::object() << "Nothing to do" << PendingTone::warning;
        QTest::newRow("one sent") << Json { { "approvedActionIds", Json::array({ "a" }) } } << "1 item sent"
                                  << PendingTone::success;
        QTest::newRow("mixed") << Json { { "approvedActionIds", Json::array({ "a", "b" }) },
            { "failedActionIds", Json::array({ "c" }) } }
                               << "2 items sent, 1 could not be sent" << PendingTone::warning;
        QTest::newRow("none done") << Json { { "skippedActionIds", Json::array({ "a", "b" }) } }
                                   << "2 could not be sent" << PendingTone::critical;
        QTest::newRow("not a list") << Json { { "approvedActionIds", "a" } } << "Nothing to do"
                                    << PendingTone::warning;
    }
    void bulkOutcomes()
    {
        QFETCH(Json, data);
        QFETCH(QString, title);
        QFETCH(PendingTone, tone);
        const BulkOutcome outcome = bulkOutcome(data, "approvedActionIds", QStringLiteral("sent"));
        QCOMPARE(outcome.title, title);
        QCOMPARE(outcome.tone, tone);
    }

    void summaries_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("dm with headline")
            << "DM_REPLY"
            << Json { { "payload",
                   { { "contactDisplay", "Jo" }, { "inboundPreview", "Hi" }, { "draftText", "Hello" } } } }
            << "Direct message"
            << "Jo: \"Hi\"\nHello";
        QTest::newRow("dm draft only")
            << "DM_REPLY" << Json { { "payload", { { "draftText", "Hello" } } } } << "Direct message"
            << "Hello";
        QTest::newRow("sequence without contact")
            << "SEQUENCE_STEP" << Json { { "payload", { { "subject", "Intro" } } } } << "Outbound email"
            << "Intro";
        QTest::newRow("ad spend usd")
            << "AD_SPEND_CHANGE"
            << Json { { "payload",
                   { { "platform", "META" }, { "adAccountName", "Acc" }, { "currency", "usd" },
                       { "currentDailyBudget", 50 }, { "proposedDailyBudget", 75 } } } }
            << "Ad spend change"
            << "Meta Ads · Acc · $50 → $75/day";
        QTest::newRow("ad spend euro, lower-case platform")
            << "AD_SPEND_CHANGE"
            << Json { { "payload",
                   { { "platform", "meta" }, { "adAccountName", "Acc" }, { "currency", "EUR" },
                       { "currentDailyBudget", 50 }, { "proposedDailyBudget", 75 } } } }
            << "Ad spend change"
            << "Ad spend change · Acc · EUR 50 → EUR 75/day";
        QTest::newRow("ad spend without proposal")
            << "AD_SPEND_CHANGE"
            << Json { { "reason", "Why" }, { "payload", { { "currentDailyBudget", 5 } } } }
            << "Ad spend change"
            << "Why";
        QTest::newRow("within-campaign shift")
            << "BUDGET_SHIFT"
            << Json { { "payload",
                   { { "platform", "GOOGLE" }, { "kind", "within-campaign" },
                       { "withinCampaign", { { "shifts", Json::array({ Json::object() }) } } } } } }
            << "Budget shift"
            << "Google Ads · 1 ad set reallocated";
        QTest::newRow("memory captures")
            << "MEMORY_CAPTURE"
            << Json { { "payload",
                   { { "captures", Json::array({ Json { { "content", "Likes tea" } }, 1, 2 }) } } } }
            << "Worth remembering?"
            << "Likes tea (+2 more)";
        QTest::newRow("decision draft cut")
            << "DECISION_DRAFT" << Json { { "payload", { { "draftBody", std::string(81, 'x') } } } }
            << "Draft ready for your review" << QString(80, u'x') + QStringLiteral("…");
        QTest::newRow("decision draft whole")
            << "DECISION_DRAFT"
            << Json { { "payload", { { "phase", "options" }, { "situation", std::string(80, 'y') } } } }
            << "Needs your direction" << QString(80, u'y');
        QTest::newRow("unknown type")
            << "SOMETHING_NEW" << Json { { "content", { { "caption", "Cap" } } } } << "Broadcast post"
            << "Cap";
        QTest::newRow("reconnect")
            << "VENDOR_RECONNECT" << Json { { "payload", { { "providerSlug", "google_ads" } } } }
            << "Reconnect Google Ads"
            << "I'm watching this account but can't reach it right now. Tap to reconnect from settings.";
        QTest::newRow("calendar reason present but empty")
            << "CALENDAR_RSVP" << Json { { "reason", "" }, { "payload", { { "title", "Fair" } } } }
            << "Calendar invite reply"
            << "";
    }
    void summaries()
    {
        QFETCH(QString, type);
        QFETCH(Json, record);
        QFETCH(QString, title);
        QFETCH(QString, body);
        const PendingActionSummary summary = pending_summary::project(type, record);
        QCOMPARE(summary.title, title);
        QCOMPARE(summary.body, body);
    }
    void sharedIconsStayShared()
    {
        using pending_summary::project;
        const Json empty = Json::object();
        QCOMPARE(project(QStringLiteral("DM_REPLY"), empty).icon,
            project(QStringLiteral("BROADCAST_POST"), empty).icon);
        QCOMPARE(project(QStringLiteral("AD_SPEND_CHANGE"), empty).icon,
            project(QStringLiteral("BUDGET_SHIFT"), empty).icon);
        QCOMPARE(project(QStringLiteral("CALENDAR_DELETE"), empty).icon,
            project(QStringLiteral("CALENDAR_RSVP"), empty).icon);
        QVERIFY(project(QStringLiteral("REVIEW_REPLY"), empty).icon
            != project(QStringLiteral("EMAIL_REPLY"), empty).icon);
    }
};

VESK_TEST_MAIN(TstPendingActionWording)
#include "tst_pending_action_wording.moc"
