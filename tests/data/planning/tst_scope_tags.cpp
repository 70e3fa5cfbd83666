#include "data/planning/scope_tags.h"
#include "test_environment.h"

#include <QTest>

using namespace scope_tags;

namespace {
QStringList tags(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* t : list)
        out << QString::fromLatin1(t);
    return out;
}
} // namespace

// Where a rule applies, from its scope tags: words, matching and the two
// switches the tags turn on.
class TstScopeTags : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tagsReadAsPlainWords_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("words");
        QTest::newRow("vip keeps the table's case")
            << QStringLiteral("tag:VIP") << QStringLiteral("important people");
        QTest::newRow("unknown tag label") << QStringLiteral("tag:follow-up") << QStringLiteral("follow up");
        QTest::newRow("inbox") << QStringLiteral("tag:messaging") << QStringLiteral("Your inbox");
        QTest::newRow("keyword") << QStringLiteral("keyword:acme") << QStringLiteral("\"acme\" mentions");
        QTest::newRow("schema") << QStringLiteral("schema:ProductLaunch") << QStringLiteral("Product Launch");
        QTest::newRow("bible snake") << QStringLiteral("bible:launch_plan-v2")
                                     << QStringLiteral("Launch Plan V2");
        QTest::newRow("goal") << QStringLiteral("goal:42") << QStringLiteral("Goal-linked");
        QTest::newRow("vendor") << QStringLiteral("vendor:x") << QStringLiteral("A connected account");
        QTest::newRow("stream") << QStringLiteral("stream:s1") << QStringLiteral("A specific feed");
        QTest::newRow("relationship")
            << QStringLiteral("relationship:key_CLIENT") << QStringLiteral("Key Client");
        QTest::newRow("rest keeps colons") << QStringLiteral("pipeline:a:b") << QStringLiteral("A:b");
        QTest::newRow("empty rest") << QStringLiteral("foo:") << QStringLiteral("Foo");
        QTest::newRow("layer tag") << QStringLiteral("news.layer3") << QStringLiteral("News Layer3");
        QTest::newRow("runs of separators")
            << QStringLiteral("pipeline:__new--HIRES  x_") << QStringLiteral("New Hires X");
        QTest::newRow("letters beyond ASCII")
            << QStringLiteral("region:éLAN_vital") << QStringLiteral("Élan Vital");
        QTest::newRow("empty") << QString() << QString();
    }
    void tagsReadAsPlainWords()
    {
        QFETCH(QString, tag);
        QFETCH(QString, words);
        QCOMPARE(humanizeScopeTag(tag), words);
    }

    void pipelinesHaveDisplayNames()
    {
        QCOMPARE(pipelineDisplayName(QStringLiteral("meta_ads")), QStringLiteral("Meta ads"));
        QCOMPARE(pipelineDisplayName(QStringLiteral("meta-ads")), QStringLiteral("Meta ads"));
        QCOMPARE(pipelineDisplayName(QStringLiteral("youtube")), QStringLiteral("YouTube"));
        QCOMPARE(pipelineDisplayName(QStringLiteral("google_news")), QStringLiteral("Google News"));
        QCOMPARE(replyPlatforms().first().displayName, QStringLiteral("X"));
        QVERIFY(businessVendorSlugs().contains(QStringLiteral("hubspot")));
        QCOMPARE(businessVendorSlugs().size(), 15);
    }

    // Each row: a rule's tags against every scope choice.
    void rulesMatchScopeChoices_data()
    {
        QTest::addColumn<QStringList>("ruleTags");
        QTest::addColumn<bool>("everywhere");
        QTest::addColumn<bool>("personOrTopic");
        QTest::addColumn<bool>("businessTools");
        QTest::addColumn<bool>("trackingEverything");
        QTest::addColumn<bool>("newsPipeline");
        QTest::addColumn<bool>("twitterReplies");
        QTest::addColumn<bool>("whatsapp");
        QTest::addColumn<bool>("messenger");
        QTest::newRow("empty") << QStringList() << true << false << false << false << false << false << false
                               << false;
        QTest::newRow("messaging, every channel") << tags({ "pipeline:messaging" }) << false << false << false
                                                  << false << false << false << true << true;
        QTest::newRow("messaging narrowed to whatsapp")
            << tags({ "pipeline:messaging", "provider:whatsapp" }) << false << false << false << false
            << false << false << true << false;
        QTest::newRow("provider alone") << tags({ "provider:whatsapp" }) << false << false << false << false
                                        << false << false << false << false;
        QTest::newRow("engagement with a vendor")
            << tags({ "pipeline:engagement", "provider:razorpay" }) << false << false << true << false
            << false << false << false << false;
        QTest::newRow("engagement narrowed in capitals")
            << tags({ "Pipeline:Engagement", "PROVIDER:Twitter" }) << false << false << false << false
            << false << true << false << false;
        QTest::newRow("vendor in capitals") << tags({ "PROVIDER:HubSpot" }) << false << false << true << false
                                            << false << false << false << false;
        QTest::newRow("content noise filter") << tags({ "content.layer2" }) << false << false << false << true
                                              << true << false << false << false;
        QTest::newRow("news keep") << tags({ "NEWS.layer3" }) << false << false << false << false << true
                                   << false << false << false;
        QTest::newRow("a longer pipeline is not news")
            << tags({ "newsletter.layer2", "news.layer2x", "news.layer4", "news" }) << false << false << false
            << false << false << false << false << false;
        QTest::newRow("news beside a non-ASCII tag in capitals")
            << tags({ "Ünïcode", "News.Layer2" }) << false << false << false << false << true << false
            << false << false;
        QTest::newRow("subject") << tags({ "Subject:abc" }) << false << true << false << false << false
                                 << false << false << false;
    }
    void rulesMatchScopeChoices()
    {
        QFETCH(QStringList, ruleTags);
        QFETCH(bool, everywhere);
        QFETCH(bool, personOrTopic);
        QFETCH(bool, businessTools);
        QFETCH(bool, trackingEverything);
        QFETCH(bool, newsPipeline);
        QFETCH(bool, twitterReplies);
        QFETCH(bool, whatsapp);
        QFETCH(bool, messenger);
        QCOMPARE(decisionMatchesEverywhere(ruleTags), everywhere);
        QCOMPARE(decisionMatchesPersonOrTopic(ruleTags), personOrTopic);
        QCOMPARE(decisionMatchesBusinessTools(ruleTags, businessVendorSlugs()), businessTools);
        QCOMPARE(decisionMatchesTrackingEverything(ruleTags), trackingEverything);
        QCOMPARE(decisionMatchesTrackingPipeline(ruleTags, QStringLiteral("news")), newsPipeline);
        QCOMPARE(decisionMatchesEngagementPlatform(ruleTags, QStringLiteral("twitter")), twitterReplies);
        QCOMPARE(decisionMatchesMessagingChannel(ruleTags, QStringLiteral("whatsapp")), whatsapp);
        QCOMPARE(decisionMatchesMessagingChannel(ruleTags, QStringLiteral("facebook-messenger")), messenger);
    }

    void layerTagsSwitchTheDials_data()
    {
        QTest::addColumn<QStringList>("ruleTags");
        QTest::addColumn<bool>("omitsFloor");
        QTest::addColumn<bool>("alertSwitch");
        QTest::newRow("no layer") << QStringList() << false << false;
        QTest::newRow("noise filter") << tags({ "content.layer2" }) << true << false;
        QTest::newRow("keep") << tags({ "news.layer3" }) << false << true;
        QTest::newRow("both") << tags({ "news.layer3", "twitter.layer2" }) << true << true;
        QTest::newRow("capitals are not a layer") << tags({ "NEWS.LAYER2", "NEWS.LAYER3" }) << false << false;
    }
    void layerTagsSwitchTheDials()
    {
        QFETCH(QStringList, ruleTags);
        QFETCH(bool, omitsFloor);
        QFETCH(bool, alertSwitch);
        QCOMPARE(decisionOmitsImportanceFloor(ruleTags), omitsFloor);
        QCOMPARE(decisionAlertSwitchApplies(ruleTags), alertSwitch);
    }

    void onlyAnExplicitNoApprovalSendsAlone()
    {
        DecisionAction unset;
        DecisionAction waits;
        waits.requiresApproval = true;
        DecisionAction alone;
        alone.requiresApproval = false;
        QVERIFY(!decisionCanSendOnItsOwn({}));
        QVERIFY(!decisionCanSendOnItsOwn({ unset, waits }));
        QVERIFY(decisionCanSendOnItsOwn({ unset, alone }));
    }
};

VESK_TEST_MAIN(TstScopeTags)
#include "tst_scope_tags.moc"
