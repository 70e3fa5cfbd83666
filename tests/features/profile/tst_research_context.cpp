#include "fake_wait.h"
#include "features/profile/research_context_page.h"
#include "features/profile/research_context_view_model.h"
#include "hide_keyboard_probe.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "net/net_fixture.h"
#include "shell/leave_guard.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Json)

class TstResearchContext : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    QStringList _toasts;
    QStringList _asked;
    std::optional<UnsavedChangesChoice> _answer;
    QStringList _went;

    ProfileServices services()
    {
        ProfileServices s;
        s.client = _f->client.get();
        s.presenter.toast = [this](ToastVariant, QString title, QString message) {
            _toasts << (message.isEmpty() ? title : title + u'|' + message);
        };
        s.askUnsaved = [this](QString message) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            _asked << message;
            co_return _answer;
        };
        s.goWithExtra = [this](QString location, Json extra) {
            _went << location + u' ' + QString::fromUtf8(json::dump(extra));
        };
        return s;
    }

    void serveGaps()
    {
        _f->api.onJson("GET", "/onboarding/research/gaps", 200,
            Json { { "data",
                { { "gaps",
                    Json::array({ Json { { "substepId", "family" }, { "title", "Your family" } }, "not a gap",
                        Json { { "substepId", "career" } } }) } } } });
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(u"at"_s, u"rt"_s);
        _toasts.clear();
        _asked.clear();
        _went.clear();
        _answer.reset();
    }
    void cleanup() { _f.reset(); }

    // Objects in the list are gaps; anything else is skipped, and so is a
    // gap without a title or with a blank one; a missing list is none.
    void gapsRead_data()
    {
        QTest::addColumn<Json>("body");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("mixed") << Json {
            { "data", { { "gaps", Json::array({ "x", Json { { "title", "A" } } }) } } }
        } << QStringList { u"A"_s };
        QTest::newRow("untitled") << Json {
            { "data", { { "gaps", Json::array({ Json { { "substepId", "s" } } }) } } }
        } << QStringList {};
        QTest::newRow("blank and null titles") << Json { { "data",
            { { "gaps",
                Json::array({ Json { { "title", " \t" } }, Json { { "title", nullptr } },
                    Json { { "title", "B" } } }) } } } }
                                               << QStringList { u"B"_s };
        QTest::newRow("no list") << Json { { "data", Json::object() } } << QStringList {};
        QTest::newRow("no data") << Json::array() << QStringList {};
    }
    void gapsRead()
    {
        QFETCH(Json, body);
        QFETCH(QStringList, titles);
        QStringList got;
        for (const ResearchGap& gap : ResearchContextViewModel::gapsFrom(body))
            got << gap.title;
        QCOMPARE(got, titles);
    }

    // Given a text: no profile read, Save at once; the gaps still load.
    void openedWithAText()
    {
        serveGaps();
        ResearchContextViewModel model(u"Runs a bakery."_s, services());
        QVERIFY(model.canSave());
        model.start();
        QTRY_VERIFY(model.state().gaps.isSettled());
        QCOMPARE(model.state().gaps.valueOr().size(), 1); // the untitled one is left out
        QCOMPARE(_f->api.count("GET", "/user/profile"), 0);
    }

    // A long text makes the page scroll, never the editor inside it: at any
    // width, also after the window narrowed or widened.
    void theEditorGrowsWithItsText_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("narrow") << QList<int> { 700 };
        QTest::newRow("wide") << QList<int> { 1200 };
        QTest::newRow("wide, then narrow") << QList<int> { 1200, 700 };
        QTest::newRow("narrow, then wide, then narrower") << QList<int> { 700, 1200, 520 };
    }
    void theEditorGrowsWithItsText()
    {
        QFETCH(QList<int>, widths);
        serveGaps();
        QString text;
        for (int i = 0; i < 40; ++i)
            text += u"Runs three bakeries in the old town and mentors two former apprentices. "_s;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* page = new ResearchContextPage(text, services());
        column->addWidget(page);
        window.resize(widths.first(), 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(page->viewModel()->state().gaps.isSettled());
        QPlainTextEdit* editor = page->editor();
        for (const int width : widths) {
            window.resize(width, 700);
            QTRY_COMPARE(editor->width() > 0 && editor->isVisible(), true);
            QVERIFY(fakeSettle());
            // Every line laid out fits the editor's own height.
            QTRY_VERIFY(editor->verticalScrollBar()->maximum() == 0);
            const QTextBlock last = editor->document()->lastBlock();
            const QRectF lastLine = editor->document()->documentLayout()->blockBoundingRect(last);
            QVERIFY(lastLine.height() > 200);
            QVERIFY2(editor->viewport()->height() >= int(lastLine.height()),
                qPrintable(u"%1 wide: %2 of %3"_s.arg(width)
                               .arg(editor->viewport()->height())
                               .arg(lastLine.height())));
            QScrollArea* area = nullptr;
            for (QWidget* up = editor->parentWidget(); up && !area; up = up->parentWidget())
                area = qobject_cast<QScrollArea*>(up);
            QVERIFY(area);
            QVERIFY(area->verticalScrollBar()->maximum() > 0);
        }
    }

    // Tab in the text moves on to the page's controls and types nothing:
    // a keyboard walk through the page leaves the leader's text as it was.
    void tabLeavesTheTextUntouched()
    {
        serveGaps();
        const QString text = u"Runs three bakeries."_s;
        ResearchContextPage page(text, services());
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        QPlainTextEdit* editor = page.editor();
        editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->toPlainText(), text);
        QVERIFY(!editor->hasFocus());
        QCOMPARE(page.viewModel()->state().text, text);
    }

    // A desktop has no on-screen keyboard: no "Hide keyboard", not even
    // while the text is typed in.
    void offersNoHideKeyboard()
    {
        serveGaps();
        ResearchContextPage page(u"Runs a bakery."_s, services());
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        QVERIFY(!offersHideKeyboard(&page));
        QPlainTextEdit* editor = page.editor();
        editor->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, u" And a cafe."_s);
        QTest::qWait(20); // past the queued focus handling
        QVERIFY(editor->hasFocus());
        QVERIFY(!offersHideKeyboard(&page));
    }

    // A gap the server sent without a title gets no row: a tile with only
    // "Tell me" in it names nothing to answer. Only untitled gaps: no section.
    void theGapsSectionShowsTitledGapsOnly_data()
    {
        QTest::addColumn<Json>("gaps");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("titled and untitled")
            << Json::array({ Json { { "substepId", "a" }, { "title", "Family" } },
                   Json { { "substepId", "b" } }, Json { { "substepId", "c" }, { "title", "  " } },
                   Json { { "substepId", "d" }, { "title", nullptr } },
                   Json { { "substepId", "e" }, { "title", "Career" } } })
            << QStringList { u"Family"_s, u"Career"_s };
        QTest::newRow("only untitled") << Json::array({ Json { { "substepId", "b" } } }) << QStringList {};
    }
    void theGapsSectionShowsTitledGapsOnly()
    {
        QFETCH(Json, gaps);
        QFETCH(QStringList, rows);
        _f->api.onJson("GET", "/onboarding/research/gaps", 200, Json { { "data", { { "gaps", gaps } } } });
        ResearchContextPage page(u"Runs a bakery."_s, services());
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().gaps.isSettled());
        QStringList tellMe, heading, titles;
        for (KitLabel* label : page.findChildren<KitLabel*>()) {
            if (!label->isVisibleTo(&page))
                continue;
            if (label->text() == u"Tell me"_s)
                tellMe << label->text();
            else if (label->text() == u"Things I couldn't find"_s)
                heading << label->text();
            else if (rows.contains(label->text()))
                titles << label->text();
        }
        QCOMPARE(tellMe.size(), rows.size());
        QCOMPARE(heading.size(), rows.isEmpty() ? 0 : 1);
        std::sort(titles.begin(), titles.end());
        QStringList sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(titles, sorted);
    }

    // Without a text the profile is read first and Save waits for it; any
    // reply ends the loading, also one without a body.
    void openedEmptyReadsFirst_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QByteArray(R"({"researchContext":"Stored."})") << "Stored.";
        QTest::newRow("null") << QByteArray(R"({"researchContext":null})") << "";
        QTest::newRow("empty body") << QByteArray() << "";
    }
    void openedEmptyReadsFirst()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        serveGaps();
        _f->api.on("GET", "/user/profile", [reply](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } }, reply);
        });
        ResearchContextViewModel model(QString(), services());
        QVERIFY(!model.canSave());
        QVERIFY(!runTask(model.save()));
        QCOMPARE(_f->api.count("PUT", "/user/profile"), 0);
        runTask(model.fetchContent());
        QVERIFY(model.state().content.isSettled());
        QCOMPARE(model.state().text, text);
        QVERIFY(!model.hasUnsavedChanges());
        QVERIFY(model.canSave());
    }

    // Save sends the text (also unchanged); a failure keeps it unsaved.
    void saving()
    {
        _f->api.onJson("PUT", "/user/profile", 200, Json { { "status", "success" } });
        ResearchContextViewModel model(u"Old."_s, services());
        QVERIFY(runTask(model.save()));
        QCOMPARE(
            _f->api.lastRequest("PUT", "/user/profile").json(), (Json { { "researchContext", "Old." } }));
        QCOMPARE(_toasts, QStringList { u"Research context saved"_s });
        model.setText(u"New."_s);
        _f->api.onJson("PUT", "/user/profile", 500, Json { { "message", "down" } });
        QVERIFY(!runTask(model.save()));
        QVERIFY(model.hasUnsavedChanges());
        QVERIFY(!model.state().saving());
        QCOMPARE(_toasts.last(), u"Failed to save|Please try again."_s);
    }

    // Leaving: a space is a change; Discard leaves without a request; Save
    // with a failing server stays (the edit would be lost) with the toast.
    void leaving_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("putStatus");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("puts");
        QTest::newRow("discard") << int(UnsavedChangesChoice::discard) << 200 << true << 0;
        QTest::newRow("save") << int(UnsavedChangesChoice::save) << 200 << true << 1;
        QTest::newRow("save fails") << int(UnsavedChangesChoice::save) << 500 << false << 1;
        QTest::newRow("cancel") << int(UnsavedChangesChoice::cancel) << 200 << false << 0;
    }
    void leaving()
    {
        QFETCH(int, answer);
        QFETCH(int, putStatus);
        QFETCH(bool, leaves);
        QFETCH(int, puts);
        serveGaps();
        _f->api.onJson("PUT", "/user/profile", putStatus, Json::object());
        _answer = UnsavedChangesChoice(answer);
        RouterOptions options;
        options.initialLocation = u"/start"_s;
        options.routes = { Route::page(u"/start"_s, [](const RouteState&) { return new QWidget; }),
            Route::page(u"/profile"_s, [](const RouteState&) { return new QWidget; }) };
        Router router(std::move(options));
        router.rootNavigator()->resize(900, 700);
        router.rootNavigator()->show();
        QPointer<ResearchContextPage> page = new ResearchContextPage(u"Text"_s, services());
        auto pushed = router.pushPage(page);
        QTRY_VERIFY(page->isVisible());
        QVERIFY(router.canPop());
        page->editor()->moveCursor(QTextCursor::End);
        page->editor()->insertPlainText(u" "_s);
        runTask(page->leaveGuard()->requestLeave());
        QCOMPARE(_asked.size(), 1);
        QCOMPARE(_f->api.count("PUT", "/user/profile"), puts);
        QTRY_COMPARE(page.isNull() || !router.canPop(), leaves);
        if (!leaves)
            QVERIFY(page && page->viewModel()->hasUnsavedChanges());
        if (putStatus == 500)
            QCOMPARE(_toasts.last(), u"Failed to save|Please try again."_s);
    }

    // A gap opens the interview for that one question.
    void answeringAGap()
    {
        ResearchContextViewModel model(u"x"_s, services());
        model.answerGap(ResearchGap { u"family"_s, u"Your family"_s });
        QCOMPARE(_went,
            QStringList {
                uR"(/onboarding/research/interview {"stepId":"research","substepId":"family","returnTo":"/profile/research-context","showProgress":false,"gapEntry":true,"gapTitle":"Your family"})"_s });
    }

    // The route reads the profile; without a text the page reads it again.
    void routeReadsTwiceWithoutAText()
    {
        serveGaps();
        _f->api.onJson("GET", "/user/profile", 200, Json { { "name", "Ada" } });
        ResearchContextRoutePage route(services());
        QTRY_VERIFY(route.page());
        QTRY_VERIFY(route.page()->viewModel()->state().content.isSettled());
        QCOMPARE(_f->api.count("GET", "/user/profile"), 2);
    }
};

VESK_TEST_MAIN(TstResearchContext)
#include "tst_research_context.moc"
