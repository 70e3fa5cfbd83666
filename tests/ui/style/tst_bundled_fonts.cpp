#include "test_environment.h"
#include "ui/style/app_theme.h"
#include "ui/style/bundled_fonts.h"

#include <QFontDatabase>
#include <QTest>

// Start-up registers only the faces of the interface; the faces of
// documents and code follow, at the latest when their family is asked for.
class TstBundledFonts : public QObject {
    Q_OBJECT

    static bool registered(const QString& family) { return QFontDatabase::families().contains(family); }

private Q_SLOTS:
    void readingFacesWaitUntilTheirFamilyIsAskedFor()
    {
        const QString serif = QStringLiteral("Source Serif 4");
        QVERIFY(!registered(serif));
        QVERIFY(AppTheme::loadInterfaceFonts());
        QVERIFY(registered(AppTheme::fontFamily()));
        QVERIFY(registered(AppTheme::iconFontFamily()));
        QVERIFY(!registered(serif));
        QCOMPARE(QGuiApplication::font().family(), AppTheme::fontFamily());

        QCOMPARE(AppTheme::serifFontFamily(), serif);
        QVERIFY(registered(serif));
        // Each half registers once: the whole set reads as loaded.
        QVERIFY(AppTheme::loadFonts());
        QCOMPARE(QFontDatabase::families().count(serif), 1);
    }
};

VESK_TEST_MAIN(TstBundledFonts)
#include "tst_bundled_fonts.moc"
