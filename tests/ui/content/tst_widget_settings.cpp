#include "ui/content/add_widget_entry_point.h"
#include "ui/content/framed_dialog.h"
#include "ui/content/widget_settings_sheet.h"
#include "ui/kit/overlays/overlay_host.h"

#include "fake_wait.h"
#include "paint_regions.h"
#include "test_environment.h"

#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

WidgetSettings tile(
    std::optional<WidgetSubject> subject = WidgetSubject { QStringLiteral("s1"), QStringLiteral("Shed 4") })
{
    return { QStringLiteral("w-42"), QStringLiteral("spikes"), QStringLiteral("ping me"),
        std::move(subject) };
}

// A save function that records its calls and answers as told.
struct FakeSave {
    struct State {
        QList<QPair<QString, Json>> calls;
        int status = 200;
        Json body = Json::object();
        enum class Fail { none, http, other } fail = Fail::none;
        QString httpMessage;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    WidgetSave fn() const
    {
        auto s = state;
        return [s](QString id, Json patch) -> QCoro::Task<WidgetSaveReply> {
            s->calls.append({ id, patch });
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (s->fail == State::Fail::http)
                throw WidgetSaveError(s->httpMessage.toStdString(), s->body);
            if (s->fail == State::Fail::other)
                throw std::logic_error("boom");
            co_return WidgetSaveReply { s->status, s->body };
        };
    }
};

} // namespace

class TestWidgetSettings : public QObject {
    Q_OBJECT
private slots:
    void buildPatch_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("policy");
        QTest::addColumn<bool>("keepSubject");
        QTest::addColumn<QString>("patch");
        QTest::newRow("unchanged") << "spikes"
                                   << "ping me" << true << "{}";
        QTest::newRow("blanks around are no change") << "  spikes "
                                                     << "ping me\n"
                                                     << true << "{}";
        QTest::newRow("only policy") << "spikes"
                                     << "call me" << true << R"({"actionPolicy":"call me"})";
        QTest::newRow("erased focus is null") << "   "
                                              << "ping me" << true << R"({"synthesisFocus":null})";
        QTest::newRow("cleared subject is null") << "spikes"
                                                 << "ping me" << false << R"({"subjectId":null})";
        QTest::newRow("all, in order")
            << "a"
            << "b" << false << R"({"synthesisFocus":"a","actionPolicy":"b","subjectId":null})";
    }
    void buildPatch()
    {
        QFETCH(QString, focus);
        QFETCH(QString, policy);
        QFETCH(bool, keepSubject);
        QFETCH(QString, patch);
        const WidgetSettings original = tile();
        const Json result = WidgetSettingsSheet::buildPatch(
            original, focus, policy, keepSubject ? original.subject : std::nullopt);
        QCOMPARE(QString::fromStdString(result.dump()), patch);
    }

    void patchOfATileWithoutSubjectOrTexts()
    {
        WidgetSettings original { QStringLiteral("w"), std::nullopt, std::nullopt, std::nullopt };
        QCOMPARE(
            WidgetSettingsSheet::buildPatch(original, QString(), QStringLiteral("  "), std::nullopt).dump(),
            std::string("{}"));
        QCOMPARE(
            WidgetSettingsSheet::buildPatch(original, QStringLiteral("x"), QString(), std::nullopt).dump(),
            std::string(R"({"synthesisFocus":"x"})"));
    }

    void saveErrorText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("message wins") << R"({"message":"Bad focus","error":"E1"})"
                                      << "HTTP 400"
                                      << "Bad focus";
        QTest::newRow("error next") << R"({"error":"E1"})"
                                    << "HTTP 400"
                                    << "E1";
        QTest::newRow("non-text message ignored") << R"({"message":5,"error":"E1"})"
                                                  << "x"
                                                  << "E1";
        QTest::newRow("own message") << R"("oops")"
                                     << "Unexpected response (204)"
                                     << "Unexpected response (204)";
        QTest::newRow("fallback") << "null"
                                  << ""
                                  << "Couldn't save just now — try again";
    }
    void saveErrorText()
    {
        QFETCH(QString, body);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(WidgetSettingsSheet::saveErrorText(json::parse(body).value(), message), text);
    }

    void saveWithoutChangesClosesWithoutRequest()
    {
        FakeSave save;
        WidgetSettingsSheet sheet(tile(), save.fn());
        QSignalSpy closed(&sheet, &WidgetSettingsSheet::closeRequested);
        sheet.save();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.first().first().toBool(), false);
        QVERIFY(save.state->calls.isEmpty());
    }

    void successfulSaveSendsTheChangeAndCloses()
    {
        FakeSave save;
        WidgetSettingsSheet sheet(tile(), save.fn());
        QSignalSpy closed(&sheet, &WidgetSettingsSheet::closeRequested);
        sheet.policyArea()->setText(QStringLiteral("text me"));
        sheet.save();
        QVERIFY(sheet.isSaving());
        QVERIFY(!sheet.policyArea()->editor()->isEnabled());
        sheet.save(); // ignored while saving
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(closed.first().first().toBool(), true);
        QCOMPARE(save.state->calls.size(), 1);
        QCOMPARE(save.state->calls.first().first, QStringLiteral("w-42"));
        QCOMPARE(save.state->calls.first().second.dump(), std::string(R"({"actionPolicy":"text me"})"));
    }

    void failedSaveKeepsTheEdits_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("fail");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("204 without text") << 204 << 0 << "{}"
                                          << "Unexpected response (204)";
        QTest::newRow("204 with message") << 204 << 0 << R"({"message":"Nope"})"
                                          << "Nope";
        QTest::newRow("server error message") << 0 << 1 << R"({"message":"Focus too vague"})"
                                              << "Focus too vague";
        QTest::newRow("transport without body") << 0 << 1 << "null"
                                                << "connection reset";
        QTest::newRow("any other failure") << 0 << 2 << "null"
                                           << "Couldn't save just now — try again";
    }
    void failedSaveKeepsTheEdits()
    {
        QFETCH(int, status);
        QFETCH(int, fail);
        QFETCH(QString, body);
        QFETCH(QString, error);
        FakeSave save;
        save.state->status = status;
        save.state->fail = FakeSave::State::Fail(fail);
        save.state->body = json::parse(body).value();
        save.state->httpMessage = QStringLiteral("connection reset");
        WidgetSettingsSheet sheet(tile(), save.fn());
        QSignalSpy closed(&sheet, &WidgetSettingsSheet::closeRequested);
        sheet.focusArea()->setText(QStringLiteral("new focus"));
        sheet.save();
        QTRY_VERIFY(!sheet.isSaving());
        QCOMPARE(sheet.errorText(), std::optional<QString>(error));
        QVERIFY(closed.isEmpty());
        QCOMPARE(sheet.focusArea()->text(), QStringLiteral("new focus"));
        QVERIFY(sheet.focusArea()->editor()->isEnabled());
        // A new attempt clears the error.
        save.state->fail = FakeSave::State::Fail::none;
        save.state->status = 200;
        sheet.save();
        QVERIFY(!sheet.errorText());
        QTRY_COMPARE(closed.size(), 1);
    }

    void clearingTheSubject()
    {
        FakeSave save;
        WidgetSettingsSheet sheet(tile(), save.fn());
        sheet.show();
        auto box = sheet.findChild<QLineEdit*>(QStringLiteral("subjectBox"));
        auto clear = sheet.findChild<QWidget*>(QStringLiteral("clearSubject"));
        QCOMPARE(box->text(), QStringLiteral("Shed 4"));
        QVERIFY(clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(!sheet.subject());
        QVERIFY(box->text().isEmpty());
        QCOMPARE(box->placeholderText(), QStringLiteral("Nothing in particular yet"));
        QVERIFY(!clear->isVisible());
        sheet.save();
        QTRY_COMPARE(save.state->calls.size(), 1);
        QCOMPARE(save.state->calls.first().second.dump(), std::string(R"({"subjectId":null})"));
    }

    void tileWithoutSubjectShowsNoClearButton()
    {
        WidgetSettingsSheet sheet(tile(std::nullopt), FakeSave().fn());
        sheet.show();
        QVERIFY(!sheet.findChild<QWidget*>(QStringLiteral("clearSubject"))->isVisible());
    }

    void textAreaCutsAt500()
    {
        LabelledTextArea area(QStringLiteral("L"), QStringLiteral("H"), QString(), 4);
        area.editor()->insertPlainText(QString(600, QLatin1Char('x')));
        QCOMPARE(area.text().size(), 500);
        QCOMPARE(area.counterText(), QStringLiteral("500/500"));
    }

    void desktopDialogClosesAfterSave()
    {
        QWidget window;
        window.resize(900, 800);
        OverlayHost::install(&window);
        window.show();
        FakeSave save;
        bool finished = false;
        auto run = [&]() -> QCoro::Task<> {
            const auto subject = tile();
            const auto onSave = save.fn();
            co_await WidgetSettingsSheet::showOnDesktop(&window, subject, onSave);
            finished = true;
        };
        auto task = run();
        QTRY_VERIFY(window.findChild<WidgetSettingsSheet*>());
        auto sheet = window.findChild<WidgetSettingsSheet*>();
        sheet->focusArea()->setText(QStringLiteral("eggs"));
        sheet->save();
        QTRY_VERIFY(finished);
        QCOMPARE(save.state->calls.size(), 1);
    }

    // What the screen shows of the desktop dialog (the window's backing
    // store, not a fresh render): around its fields the sheet shows the
    // dialog's surface, not the page that was there before the dialog
    // opened.
    void desktopDialogPaintsOnItsSurface()
    {
        MagentaPage window;
        window.resize(900, 800);
        OverlayHost::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FakeSave save;
        auto run = [&]() -> QCoro::Task<> {
            const auto subject = tile();
            const auto onSave = save.fn();
            co_await WidgetSettingsSheet::showOnDesktop(&window, subject, onSave);
        };
        auto task = run();
        QScrollArea* scroll = nullptr;
        QTRY_VERIFY((scroll = window.findChild<QScrollArea*>(QStringLiteral("widgetSettingsScroll")))
            && scroll->isVisible());
        QTest::qWait(400); // the dialog's entrance
        auto* sheet = window.findChild<WidgetSettingsSheet*>();
        QVERIFY(sheet);
        const ShownPixels shown(window);
        // The page is magenta, dimmed or not: no green in it. The corners
        // and edges of what the scroll area shows are the sheet's margins.
        const QWidget* viewport = scroll->viewport();
        for (const QPoint at : { QPoint(2, 2), QPoint(viewport->width() - 3, viewport->height() / 2),
                 QPoint(viewport->width() / 2, viewport->height() - 3) })
            QVERIFY2(shown.at(viewport, at).green() > 0, qPrintable(shown.at(viewport, at).name()));
        Q_EMIT sheet->closeRequested(false);
    }

    void addWidgetPanelSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("panel");
        QTest::newRow("1000x700") << QSize(1000, 700) << QSize(720, 602);
        QTest::newRow("800x900") << QSize(800, 900) << QSize(752, 640);
        QTest::newRow("899x700") << QSize(899, 700) << QSize(845, 602);
        QTest::newRow("1200x900") << QSize(1200, 900) << QSize(720, 640);
    }
    void addWidgetPanelSize()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, panel);
        QCOMPARE(add_widget::panelSize(window), panel);
    }

    void addWidgetModalDoneClosesThenCallsBack()
    {
        QWidget window;
        window.resize(1000, 700);
        OverlayHost::install(&window);
        window.show();
        std::optional<AddWidgetChatOptions> given;
        AddWidgetChatFactory factory = [&](const AddWidgetChatOptions& o) -> QWidget* {
            given = o;
            return new QWidget;
        };
        int closedCalls = 0;
        bool modalFinishedWhenCalled = false;
        AddWidgetEntryPoint entry(
            factory,
            [&] {
                ++closedCalls;
                auto e = window.findChild<FramedDialogEntry*>();
                modalFinishedWhenCalled = !e || e->isFinished();
            },
            &window);
        entry.show();
        QCOMPARE(entry.toolTip(), QStringLiteral("Add new widget"));
        QTest::mouseClick(&entry, Qt::LeftButton);
        QTRY_VERIFY(window.findChild<QWidget*>(QStringLiteral("AddWidgetChatSheet")));
        QVERIFY(given);
        QCOMPARE(given->composerHint, QStringLiteral("Tell me what you want me to watch..."));
        QCOMPARE(given->presets.size(), 3);
        QCOMPARE(given->presets.at(2).id, QStringLiteral("add_widget_metric"));
        QCOMPARE(
            given->presets.at(2).message, QStringLiteral("Track my daily egg collection across all sheds."));

        auto sheet = window.findChild<QWidget*>(QStringLiteral("AddWidgetChatSheet"));
        QCOMPARE(sheet->size(), QSize(720, 602));
        // A tap on the barrier leaves it open.
        QTest::mouseClick(window.findChild<FramedDialogEntry*>(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(fakeSettle());
        QCOMPARE(closedCalls, 0);
        QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("doneButton")), Qt::LeftButton);
        QTRY_COMPARE(closedCalls, 1);
        QVERIFY(modalFinishedWhenCalled);
    }
};

VESK_TEST_MAIN(TestWidgetSettings)
#include "tst_widget_settings.moc"
