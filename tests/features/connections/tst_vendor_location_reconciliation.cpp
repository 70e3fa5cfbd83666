#include "features/connections/vendor_location_reconciliation.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"

#include <QTest>

#include <stdexcept>

namespace {

struct LocationWorld {
    Json reply;
    QString loadThrows; // "not found", "unsupported", "broken"
    QString confirmThrows; // "not owned", "broken"
    QStringList offending;
    QList<QList<VendorLocationMappingInput>> sent;
    QStringList calls;
};

VendorLocationServices locationServices(std::shared_ptr<LocationWorld> w)
{
    VendorLocationServices s;
    s.fetchProposals = [w](QString) -> QCoro::Task<VendorLocationProposalsResult> {
        w->calls << QStringLiteral("load");
        if (w->loadThrows == QLatin1String("not found"))
            throw VendorLocationConnectionNotFoundException();
        if (w->loadThrows == QLatin1String("unsupported"))
            throw VendorLocationUnsupportedProviderException();
        if (w->loadThrows == QLatin1String("broken"))
            throw std::runtime_error("socket closed");
        const VendorLocationProposalsResult result = VendorLocationProposalsResult::fromJson(w->reply);
        co_return result;
    };
    s.confirm = [w](QString,
                    QList<VendorLocationMappingInput> mappings) -> QCoro::Task<VendorLocationConfirmResult> {
        w->sent << mappings;
        if (w->confirmThrows == QLatin1String("not owned"))
            throw VendorLocationPlaceNotOwnedException(w->offending);
        if (w->confirmThrows == QLatin1String("broken"))
            throw VendorLocationUnsupportedProviderException();
        co_return VendorLocationConfirmResult {};
    };
    s.addBranch = [w]() -> QCoro::Task<> {
        w->calls << QStringLiteral("add-branch");
        co_return;
    };
    s.success = [w](const QString& title) { w->calls << QStringLiteral("success:") + title; };
    s.goBack = [w] { w->calls << QStringLiteral("back"); };
    return s;
}

Json locationReply()
{
    return Json::parse(R"J({"provider":"google_business_profile",
        "places":[{"subjectId":"p1","name":"Harbour St"},{"subjectId":"p2","name":"Market Sq"}],
        "proposals":[
          {"vendorLocationKey":"v1","vendorDisplayName":"Harbour","proposedSubjectId":"p1","confidence":0.8},
          {"vendorLocationKey":"v2","vendorDisplayName":"Market","proposedSubjectId":"p2","confidence":0.79},
          {"vendorLocationKey":"v3","vendorDisplayName":"Kiosk","currentlyConfirmedBy":"operator"},
          {"vendorLocationKey":"v4","vendorDisplayName":"Pop-up"},
          {"vendorLocationKey":"v1","vendorDisplayName":"Harbour (old listing)","proposedSubjectId":"p1"}]})J");
}

} // namespace

// Matching vendor locations to branches: prefills, the answered count by
// key, what is sent, the place-not-owned refusal and the other ends.
class TstVendorLocationReconciliation : public QObject {
    Q_OBJECT
    std::shared_ptr<LocationWorld> _w;

    std::unique_ptr<VendorLocationViewModel> openPage()
    {
        auto vm = std::make_unique<VendorLocationViewModel>(QStringLiteral("c1"), locationServices(_w));
        runTask(vm->load());
        return vm;
    }

private Q_SLOTS:
    void init()
    {
        _w = std::make_shared<LocationWorld>();
        _w->reply = locationReply();
    }

    void prefillsFollowTheCurrentMapping_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("choice"); // empty: unanswered
        QTest::newRow("operator, whole business")
            << R"({"vendorLocationKey":"k","currentlyConfirmedBy":"operator","currentlyAnswer":"whole_business","currentlyMappedSubjectId":"p1"})"
            << "__whole_business__";
        QTest::newRow("operator, not mine")
            << R"({"vendorLocationKey":"k","currentlyConfirmedBy":"operator","currentlyAnswer":"not_mine"})"
            << "__not_a_branch__";
        QTest::newRow("operator, branch")
            << R"({"vendorLocationKey":"k","currentlyConfirmedBy":"operator","currentlyAnswer":"branch","currentlyMappedSubjectId":"p2"})"
            << "p2";
        QTest::newRow("operator, nothing mapped")
            << R"({"vendorLocationKey":"k","currentlyConfirmedBy":"operator","currentlyAnswer":"odd"})"
            << "__not_a_branch__";
        QTest::newRow("auto, mapped over proposed")
            << R"({"vendorLocationKey":"k","currentlyConfirmedBy":"auto","currentlyMappedSubjectId":"p2","proposedSubjectId":"p1"})"
            << "p2";
        QTest::newRow("proposed only") << R"({"vendorLocationKey":"k","proposedSubjectId":"p1"})"
                                       << "p1";
        QTest::newRow("nothing") << R"({"vendorLocationKey":"k"})" << QString();
    }
    void prefillsFollowTheCurrentMapping()
    {
        QFETCH(QString, row);
        QFETCH(QString, choice);
        _w->reply["proposals"] = Json::array({ Json::parse(row.toStdString()) });
        auto vm = openPage();
        QCOMPARE(vm->choiceFor(QStringLiteral("k")).value_or(QString()), choice);
    }

    void statusLines_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("line");
        QTest::newRow("0.8") << R"({"proposedSubjectId":"p1","confidence":0.8})"
                             << "Looks like a good match. Double-check it.";
        QTest::newRow("0.79") << R"({"proposedSubjectId":"p1","confidence":0.79})"
                              << "I'm not fully sure about this one.";
        QTest::newRow("auto") << R"({"currentlyConfirmedBy":"auto"})"
                              << "Matched automatically. Change it if that looks wrong.";
        QTest::newRow("operator") << R"({"currentlyConfirmedBy":"operator","proposedSubjectId":"p1"})"
                                  << "You confirmed this. Change it if you need to.";
        QTest::newRow("nothing") << R"({})" << QString();
    }
    void statusLines()
    {
        QFETCH(QString, row);
        QFETCH(QString, line);
        QCOMPARE(VendorLocationViewModel::statusLine(
                     VendorLocationProposalRow::fromJson(Json::parse(row.toStdString())))
                     .value_or(QString()),
            line);
    }

    // Rows sharing a key share one choice, count once and are each sent.
    void answeredCountIsByKeyAndEveryRowIsSent()
    {
        auto vm = openPage();
        // v1 (twice), v2 prefilled; v3 operator-confirmed without a mapping: not a branch; v4 open.
        QCOMPARE(vm->answeredCount(), 3);
        QCOMPARE(vm->confirmLabel(), QStringLiteral("Confirm locations (3)"));
        vm->choose(QStringLiteral("v4"), QString::fromLatin1(VendorLocationViewModel::wholeBusiness));
        vm->choose(QStringLiteral("v2"), QStringLiteral("p-gone")); // no such place: still a branch answer
        QCOMPARE(vm->answeredCount(), 4);
        runTask(vm->doConfirm());
        QCOMPARE(_w->sent.size(), 1);
        QStringList sent;
        for (const VendorLocationMappingInput& m : _w->sent.first())
            sent << m.vendorLocationKey + QLatin1Char('=') + m.answer + QLatin1Char(':')
                    + m.subjectId.value_or(QStringLiteral("-"));
        QCOMPARE(sent,
            (QStringList { "v1=branch:p1", "v2=branch:p-gone", "v3=not_mine:-", "v4=whole_business:-",
                "v1=branch:p1" }));
        QCOMPARE(_w->calls.mid(1), (QStringList { "success:Locations confirmed", "back" }));
    }

    void placeNotOwnedClearsTheRowsThatUsedIt_data()
    {
        QTest::addColumn<QStringList>("offending");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("answered");
        // The two rows of "v1" share one choice: the first names it and clears it.
        QTest::newRow("one branch gone")
            << QStringList { "p1" } << "Harbour pointed at a branch that no longer exists. Pick again." << 2;
        QTest::newRow("none of the chosen")
            << QStringList { "p7" } << "One of those pointed at a branch that no longer exists. Pick again."
            << 3;
    }
    void placeNotOwnedClearsTheRowsThatUsedIt()
    {
        QFETCH(QStringList, offending);
        QFETCH(QString, error);
        QFETCH(int, answered);
        _w->confirmThrows = QStringLiteral("not owned");
        _w->offending = offending;
        auto vm = openPage();
        runTask(vm->doConfirm());
        QCOMPARE(vm->state().confirmError.value_or(QString()), error);
        QCOMPARE(vm->answeredCount(), answered);
        QStringList pickable;
        for (const OperatorPlace& place : vm->pickablePlaces())
            pickable << place.subjectId;
        QVERIFY(!pickable.contains(offending.first()));
        // A reload forgets the exclusions.
        runTask(vm->load());
        QCOMPARE(vm->pickablePlaces().size(), 2);
        QVERIFY(!vm->state().confirmError || vm->state().confirmError == error);
    }

    void otherEnds_data()
    {
        QTest::addColumn<QString>("loadThrows");
        QTest::addColumn<int>("body");
        QTest::newRow("not found") << "not found" << int(VendorLocationBody::notFound);
        QTest::newRow("unsupported") << "unsupported" << int(VendorLocationBody::unsupported);
        QTest::newRow("broken") << "broken" << int(VendorLocationBody::loadError);
    }
    void otherEnds()
    {
        QFETCH(QString, loadThrows);
        QFETCH(int, body);
        _w->loadThrows = loadThrows;
        auto vm = openPage();
        QCOMPARE(int(vm->body()), body);
        QVERIFY(!vm->canConfirm());
    }

    void failedConfirmKeepsTheChoices()
    {
        _w->confirmThrows = QStringLiteral("broken");
        auto vm = openPage();
        runTask(vm->doConfirm());
        QCOMPARE(vm->state().confirmError.value_or(QString()),
            QStringLiteral("Something went wrong. Please try again."));
        QCOMPARE(vm->answeredCount(), 3);
        QVERIFY(vm->canConfirm());
    }

    void pageWithoutPlacesStillAnswersWithTheMarkers()
    {
        _w->reply["places"] = Json::array();
        _w->reply["proposals"]
            = Json::array({ Json { { "vendorLocationKey", "v9" }, { "vendorDisplayName", "Stall" } } });
        VendorLocationReconciliationPage page(QStringLiteral("c1"), locationServices(_w));
        page.resize(900, 700);
        page.show();
        QTRY_COMPARE(page.selects().size(), 1);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("vendor-location-no-places")));
        ElegantSelect* select = page.selects().first();
        QCOMPARE(select->options().size(), 2);
        QVERIFY(!page.confirmButton()->isEnabled());
        select->choose(QString::fromLatin1(VendorLocationViewModel::notABranch));
        QCOMPARE(page.confirmButton()->text(), QStringLiteral("Confirm locations (1)"));
        QVERIFY(page.confirmButton()->isEnabled());
        QCOMPARE(page.selects().first(), select); // not rebuilt for a choice
        runTask(page.viewModel()->doAddBranch());
        QCOMPARE(_w->calls.mid(1), (QStringList { "add-branch", "load" }));
    }

    // A failed load shows the failure with its heading; "Try again" loads
    // once more and the rows come in the same content.
    void pageRetriesAFailedLoad()
    {
        _w->loadThrows = QStringLiteral("broken");
        VendorLocationReconciliationPage page(QStringLiteral("c1"), locationServices(_w));
        page.resize(900, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QWidget* content = faces->content();
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        PrimaryButton* retry = faces->currentFace()->findChild<PrimaryButton*>();
        QVERIFY(retry && retry->isVisibleTo(&page));
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        _w->loadThrows.clear();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(!page.selects().isEmpty());
        QCOMPARE(_w->calls, (QStringList { "load", "load" }));
        QCOMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(faces->content(), content);
    }
};

VESK_TEST_MAIN(TstVendorLocationReconciliation)
#include "tst_vendor_location_reconciliation.moc"
