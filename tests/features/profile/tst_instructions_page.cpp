#include "features/profile/instructions_page.h"
#include "hide_keyboard_probe.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/elegant_icon_button.h"

#include <QPlainTextEdit>
#include <QTest>

namespace {

// A page whose ending and leave question the test answers.
struct Harness {
    std::optional<std::optional<QString>> ended; // outer: the page ended at all
    int asked = 0;
    std::optional<UnsavedChangesChoice> answer;

    InstructionsPageHost host()
    {
        InstructionsPageHost h;
        h.close = [this](std::optional<QString> result) { ended = result; };
        h.askToSave = [this]() -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            ++asked;
            co_return answer;
        };
        return h;
    }
};

void typeAtEnd(QPlainTextEdit* editor, const QString& text)
{
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(text);
}

} // namespace

class TstInstructionsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavingUntouchedAsksNothing()
    {
        Harness h;
        InstructionsPage page(QStringLiteral("Posts"), QStringLiteral("Be brief."), h.host());
        runTask(page.handleBackPress());
        QCOMPARE(h.asked, 0);
        QVERIFY(h.ended.has_value());
        QVERIFY(!h.ended->has_value());
    }

    // The comparison does not trim: a space is a change; each answer of the
    // leave question, and a dismissed one that stays.
    void leavingAChangedTextAsks_data()
    {
        QTest::addColumn<int>("answer"); // -1: dismissed
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("result");
        QTest::newRow("save") << int(UnsavedChangesChoice::save) << true << "Be brief. ";
        QTest::newRow("discard") << int(UnsavedChangesChoice::discard) << true << "";
        QTest::newRow("cancel") << int(UnsavedChangesChoice::cancel) << false << "";
        QTest::newRow("dismissed") << -1 << false << "";
    }
    void leavingAChangedTextAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, ends);
        QFETCH(QString, result);
        Harness h;
        if (answer >= 0)
            h.answer = UnsavedChangesChoice(answer);
        InstructionsPage page(QStringLiteral("Posts"), QStringLiteral("Be brief."), h.host());
        typeAtEnd(page.editor(), QStringLiteral(" "));
        QVERIFY(page.hasUnsavedChanges());
        runTask(page.handleBackPress());
        QCOMPARE(h.asked, 1);
        QCOMPARE(h.ended.has_value(), ends);
        if (ends)
            QCOMPARE(h.ended->value_or(QString()), result);
    }

    void saveReturnsTheTextEvenUnchanged()
    {
        Harness h;
        InstructionsPage page(QStringLiteral("Posts"), QString(), h.host());
        QTest::mouseClick(page.saveButton(), Qt::LeftButton, {}, page.saveButton()->rect().center());
        QVERIFY(h.ended.has_value());
        QCOMPARE(h.ended->value_or(QStringLiteral("none")), QString());
    }

    // A desktop has no on-screen keyboard: no "Hide keyboard", not even
    // while the text is typed in.
    void offersNoHideKeyboard()
    {
        Harness h;
        InstructionsPage page(QStringLiteral("Posts"), QStringLiteral("x"), h.host());
        page.resize(600, 600); // the page's own bar holds its actions
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(!offersHideKeyboard(&page));
        page.editor()->setFocus();
        QTest::keyClicks(page.editor(), QStringLiteral("more"));
        QTest::qWait(20); // past the queued focus handling
        QVERIFY(page.editor()->hasFocus());
        QVERIFY(!offersHideKeyboard(&page));
        QVERIFY(!h.ended);
    }
};

VESK_TEST_MAIN(TstInstructionsPage)
#include "tst_instructions_page.moc"
