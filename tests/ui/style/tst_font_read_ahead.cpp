#include "test_environment.h"
#include "ui/style/app_theme.h"
#include "ui/style/bundled_fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

// The start-up registers the interface faces on a thread of their own once
// the application object exists; whoever needs the faces waits for them, and
// finds them as a plain load leaves them.
class TstFontReadAhead : public QObject {
    Q_OBJECT

    static bool registered(const QString& family) { return QFontDatabase::families().contains(family); }

private Q_SLOTS:
    void facesReadAheadAreInPlaceOnceAwaited()
    {
        AppTheme::readInterfaceFontsAhead();
        AppTheme::readInterfaceFontsAhead(); // starts nothing more
        // The application font is the interface face at once, before the
        // faces are in: nothing has measured text with another.
        QCOMPARE(QGuiApplication::font().family(), AppTheme::fontFamily());
        QCOMPARE(QGuiApplication::font().pixelSize(), 14);

        // The wait ends once the faces are in; the system's fonts may still
        // be going into the database, and text measured meanwhile waits for
        // them and gets the interface faces.
        QVERIFY(AppTheme::loadInterfaceFonts());
        QFont bold(AppTheme::fontFamily());
        bold.setWeight(QFont::Bold);
        QCOMPARE(QFontInfo(bold).family(), AppTheme::fontFamily());
        QCOMPARE(QFontInfo(bold).weight(), int(QFont::Bold));
        QCOMPARE(QFontInfo(QFont(AppTheme::iconFontFamily())).family(), AppTheme::iconFontFamily());
        QVERIFY(registered(AppTheme::fontFamily()));
        QVERIFY(registered(AppTheme::iconFontFamily()));
        // The faces of documents and code still wait for their family.
        QVERIFY(!registered(QStringLiteral("Source Serif 4")));
        QVERIFY(AppTheme::loadInterfaceFonts());
    }

    void aReadAheadAfterTheLoadLeavesTheFacesAsTheyAre()
    {
        const QStringList before = QFontDatabase::families();
        AppTheme::readInterfaceFontsAhead();
        QVERIFY(AppTheme::loadInterfaceFonts());
        QCOMPARE(QFontDatabase::families(), before);
        QCOMPARE(AppTheme::serifFontFamily(), QStringLiteral("Source Serif 4"));
        QVERIFY(registered(AppTheme::serifFontFamily()));
    }
};

int main(int argc, char** argv)
{
    TestEnvironment testEnvironment;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    TstFontReadAhead tc;
    const int failed = QTest::qExec(&tc, argc, argv);
    // As the start-up does: the thread ends before the application object.
    AppTheme::endFontReadAhead();
    return failed;
}

#include "tst_font_read_ahead.moc"
