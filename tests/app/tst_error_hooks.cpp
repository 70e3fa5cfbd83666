#include "app/error_hooks.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "test_environment.h"

#include <QTest>
#include <QWidget>

namespace {
class ThrowingWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { throw std::runtime_error("paint exploded"); }
};

QString stackOf(int lines)
{
    QStringList l;
    for (int i = 0; i < lines; ++i)
        l << QStringLiteral("#%1 frame").arg(i);
    return l.join('\n');
}
} // namespace

class TstErrorHooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsTheFirstTwelveStackLines_data()
    {
        QTest::addColumn<QString>("stack");
        QTest::addColumn<QString>("kept");
        QTest::newRow("none") << QString() << QStringLiteral("<no stack>");
        QTest::newRow("blank") << QStringLiteral("  \n ") << QStringLiteral("<no stack>");
        QTest::newRow("short") << stackOf(3) << stackOf(3);
        QTest::newRow("forty lines") << stackOf(40) << stackOf(12);
    }
    void keepsTheFirstTwelveStackLines()
    {
        QFETCH(QString, stack);
        QFETCH(QString, kept);
        QCOMPARE(error_hooks::firstStackLines(stack), kept);
    }

    void paintErrorIsLoggedAndTheAppGoesOn()
    {
        QStringList lines;
        const DebugPrintFunction previous = currentDebugPrint();
        setDebugPrint([&](const QString& line) { lines << line; });
        ThrowingWidget w;
        w.resize(50, 50);
        w.show();
        QTRY_VERIFY(lines.contains(QStringLiteral("[UI_ERROR] paint exploded")));
        QVERIFY(lines.contains(QStringLiteral("[UI_ERROR] library=widgets")));
        QVERIFY(std::any_of(lines.begin(), lines.end(),
            [](const QString& l) { return l.startsWith(QStringLiteral("[UI_ERROR] context=")); }));
        QVERIFY(std::any_of(lines.begin(), lines.end(),
            [](const QString& l) { return l.startsWith(QStringLiteral("[UI_ERROR] stack:\n")); }));
        setDebugPrint(previous);
    }

    void asyncErrorHookWritesBothLines()
    {
        QStringList lines;
        const DebugPrintFunction previous = currentDebugPrint();
        setDebugPrint([&](const QString& line) { lines << line; });
        error_hooks::installAsyncErrorHook();
        reportAsyncError(QStringLiteral("late failure"), QString());
        setDebugPrint(previous);
        QCOMPARE(lines.value(0), QStringLiteral("[ASYNC_ERROR] late failure"));
        QCOMPARE(lines.value(1), QStringLiteral("[ASYNC_ERROR] stack:\n<no stack>"));
    }
};

int main(int argc, char** argv)
{
    TestEnvironment environment;
    VeskApplication app(argc, argv);
    TstErrorHooks tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_error_hooks.moc"
