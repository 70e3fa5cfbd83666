#include "data/planning/scope_choice.h"
#include "test_environment.h"

#include <QTest>

using namespace scope_choice;

Q_DECLARE_METATYPE(scope_choice::ScopeMode)

namespace {
QStringList split(const QString& text)
{
    return text.split(u',', Qt::SkipEmptyParts);
}
} // namespace

// A rule's scope tags as labels, as one picker choice, and back as tags.
class TstScopeChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelsOfTags_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QString>("labels"); // joined with '|'
        QTest::newRow("empty") << ""
                               << "Everywhere";
        QTest::newRow("bare messaging") << "pipeline:messaging"
                                        << "Every message channel";
        QTest::newRow("one channel") << "pipeline:messaging,provider:whatsapp"
                                     << "WhatsApp";
        QTest::newRow("two channels") << "pipeline:messaging,provider:whatsapp,provider:facebook-messenger"
                                      << "WhatsApp + Messenger";
        QTest::newRow("all channels named")
            << "pipeline:messaging,provider:whatsapp,provider:instagram-dm,provider:facebook-messenger"
            << "Every message channel";
        QTest::newRow("provider without pipeline") << "provider:whatsapp"
                                                   << "Everywhere";
        QTest::newRow("engagement narrowed") << "pipeline:engagement,provider:twitter"
                                             << "X";
        QTest::newRow("filtered pipeline") << "twitter.layer2"
                                           << "Twitter (filtered out)";
        QTest::newRow("everything skip") << "content.layer2"
                                         << "Everything I watch";
        QTest::newRow("kept then filtered") << "news.layer3,twitter.layer2"
                                            << "News|Twitter (filtered out)";
        QTest::newRow("vendor any case") << "PROVIDER:Razorpay"
                                         << "Razorpay";
        QTest::newRow("one subject") << "subject:a"
                                     << "1 person or topic";
        QTest::newRow("five subjects") << "subject:a,subject:b,subject:c,subject:d,subject:e"
                                       << "5 people or topics";
        QTest::newRow("leftovers humanised") << "foo.layer3,tag:vip"
                                             << "Foo Layer3|important people";
        QTest::newRow("category order")
            << "subject:s,provider:razorpay,news.layer3,pipeline:engagement,pipeline:messaging"
            << "Every message channel|Every platform I reply on|News|Razorpay|1 person or topic";
        // Which tags read as a tracked pipeline's layer, and which are shown as text.
        QTest::newRow("layer tag in capitals") << "News.LAYER3"
                                               << "News";
        QTest::newRow("layer without a pipeline") << ".layer3"
                                                  << "Layer3";
        QTest::newRow("other layer number") << "news.layer4"
                                            << "News Layer4";
        QTest::newRow("dotted pipeline") << "a.news.layer3"
                                         << "A News Layer3";
        QTest::newRow("pipeline with a stray sign") << "news!.layer2"
                                                    << "News! Layer2";
        QTest::newRow("everything and a pipeline") << "content.layer3,twitter.layer3"
                                                   << "Everything I watch|Twitter";
        QTest::newRow("final line break") << "reddit.layer3\n"
                                          << "Reddit";
    }
    void labelsOfTags()
    {
        QFETCH(QString, tags);
        QFETCH(QString, labels);
        QCOMPARE(chipLabels(split(tags)).join(u'|'), labels);
    }

    // What the picker opens with, and what an untouched Save gives (empty:
    // nothing is sent).
    void readingAndUnchangedSave_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<ScopeMode>("mode");
        QTest::addColumn<QString>("selection"); // the mode's selection
        QTest::addColumn<QString>("unchangedSave");
        QTest::newRow("empty") << "" << ScopeMode::everywhere << ""
                               << "";
        QTest::newRow("bare messaging selects all")
            << "pipeline:messaging" << ScopeMode::messaging << "whatsapp,instagram-dm,facebook-messenger"
            << "";
        QTest::newRow("one channel") << "pipeline:messaging,provider:whatsapp" << ScopeMode::messaging
                                     << "whatsapp"
                                     << "";
        QTest::newRow("provider alone gains its pipeline")
            << "provider:whatsapp" << ScopeMode::messaging << "whatsapp"
            << "pipeline:messaging,provider:whatsapp";
        QTest::newRow("bare engagement")
            << "pipeline:engagement" << ScopeMode::engagement << "twitter,linkedin,facebook,instagram"
            << "";
        QTest::newRow("skip layer") << "twitter.layer2" << ScopeMode::tracking << "twitter"
                                    << "";
        QTest::newRow("mixed layers stay as they were")
            << "twitter.layer2,news.layer3" << ScopeMode::tracking << "twitter,news"
            << "";
        QTest::newRow("vendor lower-cased") << "PROVIDER:Razorpay" << ScopeMode::business << "razorpay"
                                            << "provider:razorpay";
        QTest::newRow("subject keeps case") << "subject:AbC" << ScopeMode::subject << "AbC"
                                            << "";
        QTest::newRow("only unknown tags") << "foo.layer3,tag:vip" << ScopeMode::everywhere << ""
                                           << "";
        QTest::newRow("messaging before tracking") << "news.layer3,pipeline:messaging" << ScopeMode::messaging
                                                   << "whatsapp,instagram-dm,facebook-messenger"
                                                   << "pipeline:messaging";
        QTest::newRow("unknown provider kept") << "provider:acme,subject:s1" << ScopeMode::subject << "s1"
                                               << "";
    }
    void readingAndUnchangedSave()
    {
        QFETCH(QString, tags);
        QFETCH(ScopeMode, mode);
        QFETCH(QString, selection);
        QFETCH(QString, unchangedSave);
        const ScopeChoice choice = ScopeChoice::read(split(tags));
        QCOMPARE(choice.mode(), mode);
        QStringList selected;
        switch (mode) {
        case ScopeMode::messaging:
            selected = choice.messagingChannels();
            break;
        case ScopeMode::engagement:
            selected = choice.engagementPlatforms();
            break;
        case ScopeMode::tracking:
            selected = choice.trackingPipelines();
            break;
        case ScopeMode::business:
            selected = choice.businessVendors();
            break;
        case ScopeMode::subject:
            selected = choice.subjectIds();
            break;
        case ScopeMode::everywhere:
            break;
        }
        QCOMPARE(selected.join(u','), selection);
        QCOMPARE(choice.submit().value_or(QStringList()).join(u','), unchangedSave);
    }

    void writtenTagsReadBackTheSame_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::newRow("everywhere") << "";
        QTest::newRow("all channels") << "pipeline:messaging";
        QTest::newRow("two channels") << "pipeline:messaging,provider:whatsapp,provider:instagram-dm";
        QTest::newRow("platforms") << "pipeline:engagement,provider:linkedin";
        QTest::newRow("keep") << "news.layer3,youtube.layer3";
        QTest::newRow("skip") << "reddit.layer2";
        QTest::newRow("everything") << "content.layer3";
        QTest::newRow("vendors") << "provider:razorpay,provider:hubspot";
        QTest::newRow("subjects with unknown") << "subject:A1,subject:b2,tag:vip,foo.layer3";
    }
    void writtenTagsReadBackTheSame()
    {
        QFETCH(QString, tags);
        const QStringList list = split(tags);
        ScopeChoice first = ScopeChoice::read(list);
        // A change of layer and back forces the tags to be written anew.
        first.setTrackingKeep(!first.trackingKeep());
        first.setTrackingKeep(!first.trackingKeep());
        const QStringList written = first.tags();
        QCOMPARE(written, list);
        const ScopeChoice again = ScopeChoice::read(written);
        QCOMPARE(again.mode(), first.mode());
        QCOMPARE(again.tags(), written);
        QCOMPARE(again.unknownTags(), first.unknownTags());
    }

    void changesAreWrittenWithTheChosenLayer()
    {
        ScopeChoice mixed = ScopeChoice::read(split(QStringLiteral("twitter.layer2,news.layer3")));
        QVERIFY(mixed.trackingKeep());
        mixed.toggle(ScopeMode::tracking, QStringLiteral("reddit"));
        QCOMPARE(mixed.submit().value(), split(QStringLiteral("twitter.layer3,news.layer3,reddit.layer3")));

        ScopeChoice skip = ScopeChoice::read(split(QStringLiteral("twitter.layer2")));
        QVERIFY(!skip.trackingKeep());
        skip.setTrackingKeep(true);
        QCOMPARE(skip.submit().value(), split(QStringLiteral("twitter.layer3")));

        ScopeChoice everything = ScopeChoice::read(split(QStringLiteral("news.layer3")));
        everything.setTrackingEverything(true);
        QVERIFY(everything.trackingPipelines().isEmpty());
        QCOMPARE(everything.submit().value(), split(QStringLiteral("content.layer3")));

        ScopeChoice channels
            = ScopeChoice::read(split(QStringLiteral("pipeline:messaging,provider:whatsapp")));
        channels.toggle(ScopeMode::messaging, QStringLiteral("instagram-dm"));
        channels.toggle(ScopeMode::messaging, QStringLiteral("facebook-messenger"));
        QCOMPARE(channels.submit().value(), split(QStringLiteral("pipeline:messaging")));
    }

    void unknownTagsSurviveEveryMode()
    {
        ScopeChoice choice = ScopeChoice::read(split(QStringLiteral("foo.layer3,provider:razorpay,tag:vip")));
        choice.selectMode(ScopeMode::everywhere);
        QCOMPARE(choice.submit().value(), split(QStringLiteral("foo.layer3,tag:vip")));
        choice.selectMode(ScopeMode::subject);
        choice.toggle(ScopeMode::subject, QStringLiteral("S9"));
        QCOMPARE(choice.tags(), split(QStringLiteral("subject:S9,foo.layer3,tag:vip")));
    }

    void savingIsAllowedOnlyWithASelection()
    {
        ScopeChoice choice = ScopeChoice::read({});
        QVERIFY(choice.canSave());
        for (ScopeMode mode : { ScopeMode::messaging, ScopeMode::engagement, ScopeMode::tracking,
                 ScopeMode::business, ScopeMode::subject }) {
            choice.selectMode(mode);
            QVERIFY2(!choice.canSave(), qPrintable(QString::number(int(mode))));
            QVERIFY(!choice.submit());
        }
        choice.selectMode(ScopeMode::tracking);
        choice.setTrackingEverything(true);
        QVERIFY(choice.canSave());
        choice.selectMode(ScopeMode::business);
        choice.toggle(ScopeMode::business, QStringLiteral("razorpay"));
        QVERIFY(choice.canSave());
        choice.toggle(ScopeMode::business, QStringLiteral("razorpay"));
        QVERIFY(!choice.canSave());
    }

    void droppedCategoriesAreNamed_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<ScopeMode>("mode");
        QTest::addColumn<QString>("warning");
        QTest::newRow("messaging drops news")
            << "pipeline:messaging,news.layer3" << ScopeMode::messaging << "Saving will remove: News.";
        QTest::newRow("nothing else there") << "news.layer3" << ScopeMode::tracking << "";
        QTest::newRow("every channel")
            << "pipeline:messaging" << ScopeMode::everywhere << "Saving will remove: All message channels.";
        QTest::newRow("named channel and platform")
            << "provider:whatsapp,pipeline:engagement,provider:twitter" << ScopeMode::subject
            << "Saving will remove: WhatsApp messages, X replies.";
        QTest::newRow("everything, vendor, subjects")
            << "content.layer2,provider:razorpay,subject:a,subject:b" << ScopeMode::messaging
            << "Saving will remove: Everything I watch, Razorpay, 2 people or topics.";
    }
    void droppedCategoriesAreNamed()
    {
        QFETCH(QString, tags);
        QFETCH(ScopeMode, mode);
        QFETCH(QString, warning);
        ScopeChoice choice = ScopeChoice::read(split(tags));
        choice.selectMode(mode);
        QCOMPARE(choice.droppedWarning(), warning);
    }

    void tagSetsCompareWithoutOrderOrRepeats()
    {
        QVERIFY(sameTagSet(split(QStringLiteral("a,b")), split(QStringLiteral("b,a"))));
        QVERIFY(sameTagSet(split(QStringLiteral("a,a,b")), split(QStringLiteral("b,a"))));
        QVERIFY(!sameTagSet(split(QStringLiteral("a")), split(QStringLiteral("a,b"))));
        QVERIFY(!sameTagSet(split(QStringLiteral("A")), split(QStringLiteral("a"))));
    }
};

VESK_TEST_MAIN(TstScopeChoice)
#include "tst_scope_choice.moc"
