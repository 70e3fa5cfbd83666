// The multi-item approval card's review file and posts: how many actions the
// banner counts, when it shows, how many posts each item lists beside it,
// the details of items without posts, and opening the review file.

#include "base/async.h"
#include "base/debug_print.h"
#include "test_environment.h"
#include "ui/approvals/multi_item_card.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/kit_label.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QTest>

namespace {

QList<Json> itemsOf(const char* text)
{
    QList<Json> items;
    const Json list = *json::parse(QString::fromUtf8(text));
    for (const Json& item : list)
        items.append(item);
    return items;
}

std::unique_ptr<MultiItemHitlCard> cardOf(const char* items, bool wide)
{
    auto card = std::make_unique<MultiItemHitlCard>(
        QStringLiteral("i1"), itemsOf(items), QStringLiteral("Two batches"), std::nullopt, nullptr);
    card->setWideWindow(wide);
    return card;
}

QString textOf(const QWidget* root, const QString& name)
{
    const auto* label = root->findChild<KitLabel*>(name);
    if (label)
        return label->text();
    const auto* link = root->findChild<TextLinkButton*>(name);
    return link ? link->text() : QStringLiteral("(none)");
}

// Posts come as five with a review file, and one more item with a count.
const char* const batchItems
    = R"([{"id":"a","summary":"Posts","payload":{"csvUrl":"https://files.example/review.csv","posts":[{"name":"Asha","handle":"asha","text":"One"},{"name":"Ben","text":"Two"},{"text":"Three"},{"name":"D"},{"handle":"e"}]}},{"id":"b","summary":"Calls","payload":{"count":12}}])";

} // namespace

class TstMultiItemCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totalActions_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<qint64>("total");
        QTest::newRow("a count and an item without payload")
            << R"([{"payload":{"count":12}},{"id":"x"}])" << 13LL;
        QTest::newRow("a fractional count is cut") << R"([{"payload":{"count":2.7}}])" << 2LL;
        QTest::newRow("posts are counted") << R"([{"payload":{"posts":[{},{},"x"]}}])" << 3LL;
        QTest::newRow("a count wins over posts") << R"([{"payload":{"count":1,"posts":[{},{}]}}])" << 1LL;
        QTest::newRow("a payload that is no map, a count that is text")
            << R"([{"payload":"x"},{"payload":{"count":"9"}}])" << 2LL;
    }

    void totalActions()
    {
        QFETCH(QString, items);
        auto card = cardOf(items.toUtf8().constData(), true);
        QTEST(card->computeTotalActions(), "total");
    }

    void bannerOnlyOnAWideWindowWithPostsAndAFile_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("banner");
        QTest::newRow("wide, posts, file") << QString::fromUtf8(batchItems) << true << true;
        QTest::newRow("narrow") << QString::fromUtf8(batchItems) << false << false;
        QTest::newRow("no file") << R"([{"payload":{"posts":[{"text":"a"}],"csvUrl":""}}])" << true << false;
        QTest::newRow("a file but no posts")
            << R"([{"payload":{"csvUrl":"https://f/x.csv","posts":["text"]}}])" << true << false;
        QTest::newRow("the file of a later item")
            << R"([{"payload":{"posts":[{"text":"a"}]}},{"payload":{"csvUrl":"https://f/y.csv"}}])" << true
            << true;
    }

    void bannerOnlyOnAWideWindowWithPostsAndAFile()
    {
        QFETCH(QString, items);
        QFETCH(bool, wide);
        QFETCH(bool, banner);
        auto card = cardOf(items.toUtf8().constData(), wide);
        QCOMPARE(card->showsReviewBanner(), banner);
        QCOMPARE(bool(card->findChild<QWidget*>(QStringLiteral("reviewFileBanner"))), banner);
    }

    void postsBesideTheBannerAndWithoutIt()
    {
        auto wide = cardOf(batchItems, true);
        QCOMPARE(textOf(wide.get(), QStringLiteral("reviewBannerText")),
            QStringLiteral("17 posts ready for your review"));
        QCOMPARE(textOf(wide.get(), QStringLiteral("reviewAllLink")), QStringLiteral("Review all 17 posts"));
        auto* posts = wide->findChild<ElegantAccordion*>(QStringLiteral("posts_0"));
        QVERIFY(posts);
        QVERIFY(!posts->isExpanded());
        QCOMPARE(posts->findChildren<QLabel*>(QStringLiteral("postText")).size(), 2);
        QCOMPARE(
            textOf(posts, QStringLiteral("morePosts")), QStringLiteral("+ 3 more, see full review above"));
        QVERIFY(posts->findChildren<KitLabel*>().size() > 0);
        QVERIFY(!wide->findChild<ElegantAccordion*>(QStringLiteral("posts_1")));

        // Opened posts stay open when the card redraws (a decision).
        posts->toggle();
        wide->setDecision(QStringLiteral("a"), QStringLiteral("approve"));
        QVERIFY(wide->isExpanded(QStringLiteral("a")));
        QVERIFY(wide->findChild<ElegantAccordion*>(QStringLiteral("posts_0"))->isExpanded());

        // A narrow window lists every post.
        auto narrow = cardOf(batchItems, false);
        auto* all = narrow->findChild<ElegantAccordion*>(QStringLiteral("posts_0"));
        QCOMPARE(all->findChildren<QLabel*>(QStringLiteral("postText")).size(), 3);
        QCOMPARE(textOf(all, QStringLiteral("morePosts")), QStringLiteral("(none)"));
        QStringList names;
        for (const KitLabel* label : all->findChildren<KitLabel*>())
            names << label->text();
        QVERIFY(names.contains(QStringLiteral("5 posts to send")));
        QVERIFY(names.contains(QStringLiteral("@asha")));
        QVERIFY(names.contains(QStringLiteral("@e")));

        auto single = cardOf(R"([{"id":"a","payload":{"posts":[{"text":"x"}]}}])", true);
        QStringList one;
        for (const KitLabel* label : single->findChildren<KitLabel*>())
            one << label->text();
        QVERIFY(one.contains(QStringLiteral("1 post to send")));
    }

    void detailsOfItemsWithoutPosts()
    {
        auto card = cardOf(
            R"([{"id":"a","summary":"Reply","detail":"  Offer **store credit**  "},{"id":"b","payload":{"to":"Ben"}},{"id":"c","summary":"Nothing more"}])",
            false);
        QCOMPARE(textOf(card.get(), QStringLiteral("details_0")), QStringLiteral("Show details"));
        QCOMPARE(textOf(card.get(), QStringLiteral("details_1")), QStringLiteral("Show details"));
        QCOMPARE(textOf(card.get(), QStringLiteral("details_2")), QStringLiteral("(none)"));
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("itemDetails")));
        card->toggleExpanded(QStringLiteral("b"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(textOf(card.get(), QStringLiteral("details_1")), QStringLiteral("Hide details"));
        QCOMPARE(
            textOf(card.get(), QStringLiteral("payloadDump")), QStringLiteral("{\n  \"to\": \"Ben\"\n}"));
        card->toggleExpanded(QStringLiteral("b"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("itemDetails")));
    }

    void reviewFileOpensInThePanelOrSaysWhyNot()
    {
        auto card = cardOf(batchItems, true);
        std::optional<ArtifactOpenRequest> asked;
        card->openReviewFile = [&asked](ArtifactOpenRequest request) -> QCoro::Task<> {
            asked = request;
            co_return;
        };
        QCoro::waitFor(card->openCsvInPanel(*card->findCsvUrl()));
        QVERIFY(asked);
        QCOMPARE(asked->url, QStringLiteral("https://files.example/review.csv"));
        QCOMPARE(asked->title, std::optional<QString>(QStringLiteral("Broadcast review")));
        QCOMPARE(asked->formatHint, std::optional(DocumentFormat::csv));

        QStringList logged;
        setDebugPrint([&logged](const QString& line) { logged << line; });
        card->openReviewFile = [](ArtifactOpenRequest) -> QCoro::Task<> {
            throw std::runtime_error("404 Not Found");
            co_return;
        };
        QCoro::waitFor(card->openCsvInPanel(QStringLiteral("https://files.example/gone.csv")));
        setDebugPrint({});
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged.first().startsWith(QStringLiteral("[MultiItemHitlCard] _openCsvInPanel failed: ")),
            qPrintable(logged.first()));
        QVERIFY(logged.first().endsWith(QStringLiteral(": 404 Not Found")));
    }
};

VESK_TEST_MAIN(TstMultiItemCard)
#include "tst_multi_item_card.moc"
