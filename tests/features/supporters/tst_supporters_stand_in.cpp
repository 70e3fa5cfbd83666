#include "data/supporters/supporter_repository.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

// The supporter clients against the local stand-in: what the pages of a
// local build read and write for the owner and for the supporter account.
class TstSupportersStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

    SupporterRepository repo() const { return SupporterRepository(&DioClient::instance()); }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
    }
    void cleanupTestCase() { _session.reset(); }

    void ownerPagesFiltersAndCard()
    {
        QVERIFY(_session->signIn());
        QStringList ids;
        PaginationParams params;
        for (;;) {
            const PaginatedResponse<EnrichedSupporter> page = runTask(repo().getSupporters(params));
            for (const EnrichedSupporter& s : page.items)
                ids << s.id;
            if (!page.pagination.hasNext)
                break;
            ++params.page;
        }
        QVERIFY(ids.size() >= 45);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        const QStringList vip { QStringLiteral("vip") };
        for (const EnrichedSupporter& s : runTask(repo().getSupporters({}, SupportLevel::full, vip)).items) {
            QCOMPARE(s.supportLevel, SupportLevel::full);
            QVERIFY(s.tags.contains(QStringLiteral("vip")));
        }
        QVERIFY(runTask(repo().getAllTags()).contains(QStringLiteral("ward-12")));

        QVERIFY(!runTask(repo().getTarvenixCard())); // no card at first
        const std::optional<supporters::TarvenixCard> card = runTask(repo().generateTarvenixCard());
        QVERIFY(card);
        QVERIFY(!QByteArray::fromBase64(card->qrCode.toLatin1()).isEmpty());
        QCOMPARE(runTask(repo().getTarvenixCard())->id, card->id);
        const QString slug = card->supportLink.section(QLatin1Char('/'), -1);
        QCOMPARE(runTask(repo().getTarvenixCardBySlug(slug))->id, card->id);
        QVERIFY(runTask(repo().getTarvenixCardById(QStringLiteral("card-noor")))
                    ->qrCode.startsWith(QStringLiteral("data:image")));
        std::optional<int> status;
        try {
            runTask(repo().getTarvenixCardById(QStringLiteral("nope")));
        } catch (const HttpError& e) {
            status = e.status();
        }
        QCOMPARE(status, std::optional<int>(404));
    }

    void supporterPledgesOnceAndEditsTheRelation()
    {
        QVERIFY(_session->signIn(QStringLiteral("supporter@vesk.local")));
        QCOMPARE(runTask(repo().getMyLeaders()).size(), 2);
        // Already supporting Noor: the pledge is refused with the words the page looks for.
        ConfirmSupportRequest pledge;
        pledge.cardId = QStringLiteral("card-noor");
        bool refused = false;
        try {
            runTask(repo().confirmSupport(pledge));
        } catch (const HttpError& e) {
            refused = QString::fromUtf8(e.what()).contains(QLatin1String("already supporting"));
        }
        QVERIFY(refused);
        const Json changes { { "supportLevel", "SENSITIVE" }, { "subcategory", "Office" } };
        const std::optional<SupporterRelationship> updated
            = runTask(repo().updateSupporterRelationship(QStringLiteral("leader-noor"), changes));
        QCOMPARE(updated->supportLevel, SupportLevel::sensitive);
        QVERIFY(runTask(repo().withdrawSupport(QStringLiteral("leader-noor"))));
        QCOMPARE(runTask(repo().getMyLeaders()).size(), 1);
        // After withdrawing, the card takes a new pledge.
        QVERIFY(runTask(repo().confirmSupport(pledge)));
    }
};

VESK_TEST_MAIN(TstSupportersStandIn)
#include "tst_supporters_stand_in.moc"
