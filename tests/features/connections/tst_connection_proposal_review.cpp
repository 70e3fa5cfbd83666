#include "features/connections/connection_proposal_review.h"
#include "shell/window_back.h"
#include "support/back_input.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/decision_group_card.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <ctime>
#include <stdexcept>

namespace {

struct ReviewWorld {
    std::optional<ConnectionProposalResponse> proposal;
    QString loadThrows; // "not found", "broken"
    QString commitThrows; // "conflict", "broken"
    QString committedAt = QStringLiteral("2026-03-05T10:00:00Z");
    QList<QList<DecisionGroupDto>> commits;
    int loads = 0;
    int backs = 0;
};

ConnectionProposalResponse reviewProposal(bool committed = false, int groups = 2)
{
    Json list = Json::array();
    if (groups >= 1)
        list.push_back(Json { { "key", "money" }, { "title", "Money" },
            { "rows",
                Json::array({ Json { { "rowKey", "r1" }, { "condition", "Overdue" }, { "ticked", false } },
                    Json { { "rowKey", "r2" }, { "condition", "Refund" }, { "ticked", false } } }) } });
    if (groups >= 2)
        list.push_back(Json { { "key", "people" }, { "title", "People" },
            { "rows",
                Json::array(
                    { Json { { "rowKey", "r3" }, { "condition", "New hire" }, { "ticked", false } } }) } });
    Json body { { "proposalId", "p1" }, { "groups", list } };
    if (committed)
        body["committedAt"] = "2026-03-01T09:00:00Z";
    return ConnectionProposalResponse::fromJson(body);
}

ProposalReviewServices reviewServices(std::shared_ptr<ReviewWorld> w)
{
    ProposalReviewServices s;
    s.getProposal = [w](QString) -> QCoro::Task<ConnectionProposalResponse> {
        ++w->loads;
        if (w->loadThrows == QLatin1String("not found"))
            throw ConnectionProposalNotFoundException();
        if (w->loadThrows == QLatin1String("broken"))
            throw std::runtime_error("socket closed");
        const ConnectionProposalResponse proposal = w->proposal.value_or(ConnectionProposalResponse {});
        co_return proposal;
    };
    s.commit = [w](QString, QList<DecisionGroupDto> groups) -> QCoro::Task<ConnectionProposalCommitResult> {
        w->commits << groups;
        if (w->commitThrows == QLatin1String("conflict"))
            throw ConnectionProposalConflictException();
        if (w->commitThrows == QLatin1String("broken"))
            throw std::runtime_error("500");
        ConnectionProposalCommitResult result;
        result.committedAt = w->committedAt;
        co_return result;
    };
    s.goBack = [w] { ++w->backs; };
    return s;
}

} // namespace

// The review of a connection's proposed rules: loading outcomes, ticks,
// group acceptance, rewordings, the commit's ends and the locked-in line.
class TstConnectionProposalReview : public QObject {
    Q_OBJECT
    std::shared_ptr<ReviewWorld> _w;

    std::unique_ptr<ProposalReviewViewModel> openReview()
    {
        auto vm = std::make_unique<ProposalReviewViewModel>(QStringLiteral("c1"), reviewServices(_w));
        runTask(vm->load());
        return vm;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A zone far from UTC, so a day boundary shows.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
    }
    void init() { _w = std::make_shared<ReviewWorld>(); }

    void loadEndsInTheRightBody_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("found");
        QTest::newRow("shown") << QString() << false << int(LoadPhase::loaded) << true;
        QTest::newRow("already committed") << QString() << true << int(LoadPhase::loaded) << true;
        QTest::newRow("not found") << "not found" << false << int(LoadPhase::loaded) << false;
        QTest::newRow("broken") << "broken" << false << int(LoadPhase::failed) << false;
    }
    void loadEndsInTheRightBody()
    {
        QFETCH(QString, failure);
        QFETCH(bool, committed);
        QFETCH(int, phase);
        QFETCH(bool, found);
        _w->proposal = reviewProposal(committed);
        _w->loadThrows = failure;
        auto vm = openReview();
        QCOMPARE(int(vm->state().proposal.phase()), phase);
        QCOMPARE(vm->proposal() != nullptr, found);
        QCOMPARE(vm->state().committed, committed);
        QCOMPARE(vm->showsCommitArea(), found && !committed);
        if (committed)
            QCOMPARE(
                vm->doneLine(), QStringLiteral("Locked in on 1 Mar. I'll follow these rules from here."));
    }

    void ticksAndGroupAcceptanceStayInTheirGroup()
    {
        _w->proposal = reviewProposal();
        auto vm = openReview();
        QCOMPARE(vm->commitLabel(), QStringLiteral("Lock in these rules (0)"));
        vm->bulkRatify(0);
        QCOMPARE(vm->commitLabel(), QStringLiteral("Lock in these rules (2)"));
        QVERIFY(!vm->proposal()->groups[1].rows[0].ticked);
        vm->toggleRow(1, 0);
        vm->toggleRow(0, 1);
        QCOMPARE(vm->tickedRowCount(), 2);
        vm->toggleRow(5, 0); // out of range: nothing
        QCOMPARE(vm->tickedRowCount(), 2);
    }

    void rewordCopiesOnlyWellTypedMembers()
    {
        _w->proposal = reviewProposal();
        auto vm = openReview();
        RowPatchResult result;
        result.patched = Json::parse(
            R"({"condition":"Overdue by a week","severity":7,"actions":["Tell me",3],"ticked":true})");
        vm->rowPatched(0, 0, result);
        const DecisionRowDto& row = vm->proposal()->groups[0].rows[0];
        QCOMPARE(row.condition, QStringLiteral("Overdue by a week"));
        QCOMPARE(row.severity, QStringLiteral("routine")); // a number is no severity
        QCOMPARE(row.actions, QStringList { QStringLiteral("Tell me") });
        QVERIFY(row.ticked);
        QVERIFY(row.edited);
    }

    void commitEnds_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("committedAt");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QString>("line"); // the done line, or the commit error
        QTest::newRow("locked in, a Tokyo morning")
            << QString() << "2026-03-05T01:00:00+14:00" << true
            << "Locked in on 4 Mar. I'll follow these rules from here.";
        QTest::newRow("locked in, next day in Tokyo")
            << QString() << "2026-03-05T20:00:00Z" << true
            << "Locked in on 6 Mar. I'll follow these rules from here.";
        QTest::newRow("no time") << QString() << QString() << true
                                 << "Locked in. I'll follow these rules from here.";
        QTest::newRow("unreadable time")
            << QString() << "yesterday" << true << "Locked in. I'll follow these rules from here.";
        QTest::newRow("conflict") << "conflict" << QString() << true
                                  << "Already locked in from an earlier pass.";
        QTest::newRow("failure") << "broken" << QString() << false
                                 << "Something went wrong. Please try again.";
    }
    void commitEnds()
    {
        QFETCH(QString, failure);
        QFETCH(QString, committedAt);
        QFETCH(bool, committed);
        QFETCH(QString, line);
        _w->proposal = reviewProposal();
        _w->commitThrows = failure;
        _w->committedAt = committedAt;
        auto vm = openReview();
        vm->toggleRow(0, 1);
        runTask(vm->doCommit());
        QCOMPARE(vm->state().committed, committed);
        QCOMPARE(committed ? vm->doneLine() : vm->state().commitError.value_or(QString()), line);
        // Every row goes with its tick, the unticked ones too.
        QCOMPARE(_w->commits.size(), 1);
        QCOMPARE(_w->commits.first()[0].rows[1].ticked, true);
        QCOMPARE(_w->commits.first()[0].rows[0].ticked, false);
        // Committed is final; after a failure the leader can press again.
        runTask(vm->doCommit());
        QCOMPARE(_w->commits.size(), committed ? 1 : 2);
        vm->toggleRow(0, 0);
        QCOMPARE(vm->proposal()->groups[0].rows[0].ticked, !committed);
    }

    void pageShowsTheNoteWithoutGroupsAndTheButtonWithThem()
    {
        _w->proposal = reviewProposal(false, 0);
        ConnectionProposalReviewPage empty(QStringLiteral("c1"), reviewServices(_w));
        empty.resize(900, 700);
        empty.show();
        QTRY_VERIFY(empty.viewModel()->state().proposal.isSettled());
        QVERIFY(empty.groupCards().isEmpty());
        QVERIFY(!empty.commitButton());

        _w->proposal = reviewProposal();
        ConnectionProposalReviewPage page(QStringLiteral("c1"), reviewServices(_w));
        page.resize(900, 700);
        page.show();
        QTRY_COMPARE(page.groupCards().size(), 2);
        QVERIFY(page.commitButton());
        QCOMPARE(page.commitButton()->text(), QStringLiteral("Lock in these rules (0)"));
        QPointer<DecisionGroupCard> first = page.groupCards().first();
        page.viewModel()->bulkRatify(0);
        QCOMPARE(page.commitButton()->text(), QStringLiteral("Lock in these rules (2)"));
        QCOMPARE(page.groupCards().first(), first.data()); // updated in place
        QCOMPARE(first->countText(), QStringLiteral("2 of 2"));
        page.viewModel()->goBack();
        QCOMPARE(_w->backs, 1);
    }

    // A failed load shows the failure under its heading and "Try again"
    // loads once more into the same content; a connection without a
    // proposal says so on the empty face.
    void pageFacesFollowTheLoad_data()
    {
        QTest::addColumn<QString>("loadThrows");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("text");
        QTest::newRow("broken") << "broken" << int(LoadFaces::Phase::failed)
                                << QStringLiteral("I had trouble loading these rules.");
        QTest::newRow("not found") << "not found" << int(LoadFaces::Phase::empty)
                                   << QStringLiteral("Nothing to review for this connection yet.");
    }
    void pageFacesFollowTheLoad()
    {
        QFETCH(QString, loadThrows);
        QFETCH(int, phase);
        QFETCH(QString, text);
        _w->loadThrows = loadThrows;
        _w->proposal = reviewProposal();
        ConnectionProposalReviewPage page(QStringLiteral("c1"), reviewServices(_w));
        page.resize(900, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QWidget* content = faces->content();
        QTRY_COMPARE(int(faces->phase()), phase);
        QStringList texts;
        for (const ElegantSectionLabel* label : faces->currentFace()->findChildren<ElegantSectionLabel*>())
            texts << label->text();
        for (const KitLabel* label : faces->currentFace()->findChildren<KitLabel*>())
            texts << label->text();
        QVERIFY2(texts.contains(text), qPrintable(texts.join(u" | ")));
        PrimaryButton* retry = faces->currentFace()->findChild<PrimaryButton*>();
        if (phase == int(LoadFaces::Phase::empty)) {
            QVERIFY(!retry);
            return;
        }
        QVERIFY(retry && retry->isVisibleTo(&page));
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        _w->loadThrows.clear();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(page.groupCards().size(), 2);
        QCOMPARE(_w->loads, 2);
        QCOMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(faces->content(), content);
    }

    // Alt+Left, the Back key and the mouse's back button go back as the
    // bar's back control does, from a control of the page and after the
    // focused control went away. Escape is left to what has the focus and
    // never goes back.
    void keysAndTheMouseGoBack()
    {
        _w->proposal = reviewProposal();
        ConnectionProposalReviewPage page(QStringLiteral("c1"), reviewServices(_w));
        page.resize(900, 700);
        WindowBack::install(&page);
        QVERIFY(back_input::activate(&page));
        QTRY_VERIFY(page.commitButton());
        int backs = 0;
        page.commitButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page.commitButton(), Qt::Key_Escape);
        QCOMPARE(_w->backs, backs);
        QTest::keyClick(page.commitButton(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(_w->backs, ++backs);
        auto* gone = new QLineEdit(&page);
        gone->show();
        gone->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(gone));
        delete gone;
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &page;
        QTest::keyClick(focus, Qt::Key_Escape);
        QCOMPARE(_w->backs, backs);
        QTest::keyClick(focus, Qt::Key_Back);
        QCOMPARE(_w->backs, ++backs);
        back_input::send(QStringLiteral("mouse back"), page.commitButton());
        QCOMPARE(_w->backs, ++backs);
    }
};

VESK_TEST_MAIN(TstConnectionProposalReview)
#include "tst_connection_proposal_review.moc"
