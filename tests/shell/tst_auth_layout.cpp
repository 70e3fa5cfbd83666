#include "shell/auth_decorative_background.h"
#include "shell/auth_layout.h"
#include "shell/brand_footer.h"
#include "shell/debug_console_mount.h"
#include "system/app_version.h"
#include "test_environment.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/style/app_theme.h"

#include "config/brand_config.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
AuthLayout::Options titled()
{
    AuthLayout::Options options;
    options.title = QStringLiteral("T");
    options.subtitle = QStringLiteral("S");
    return options;
}
// Runs in a folder holding the brand's logo where the build looks for it.
class ShippedLogo {
public:
    ShippedLogo()
        : _previous(QDir::currentPath())
    {
        const QString file = _dir.filePath(BrandConfig::asset(QStringLiteral("splash_logo.png")));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage logo(64, 64, QImage::Format_ARGB32);
        logo.fill(Qt::black);
        logo.save(file);
        QDir::setCurrent(_dir.path());
    }
    ~ShippedLogo() { QDir::setCurrent(_previous); }

private:
    QTemporaryDir _dir;
    QString _previous;
};
} // namespace

class TstAuthLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The backdrop is drawn once into an image (the first size's on a
    // worker thread) that its paints copy: what shows is what drawing it in
    // place shows, at the first size, after a resize and in the other theme
    // (within two levels a channel: the image rounds each pixel once more).
    void backdropShowsWhatDrawingItInPlaceShows()
    {
        class Page : public QWidget {
        protected:
            void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(250, 248, 244)); }
        } page;
        auto* backdrop = new AuthDecorativeBackground(&page);
        const auto sized = [&page, backdrop](QSize size) {
            page.resize(size);
            backdrop->setGeometry(page.rect());
        };
        const auto differs = [&page](bool dark) {
            QImage shown(page.size(), QImage::Format_ARGB32_Premultiplied);
            page.render(&shown);
            QImage inPlace(page.size(), QImage::Format_ARGB32_Premultiplied);
            inPlace.fill(QColor(250, 248, 244));
            QPainter painter(&inPlace);
            AuthDecorativeBackground::paintBackdrop(
                painter, QSizeF(page.size()), AuthDecorativeBackground::Colours::of(dark));
            painter.end();
            int worst = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb a = shown.pixel(x, y), b = inPlace.pixel(x, y);
                    const int d = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b)) });
                    worst = std::max(worst, d);
                }
            return worst;
        };
        sized(QSize(700, 500));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const bool dark = ThemeController::instance().isDark();
        QVERIFY(differs(dark) <= 2);
        sized(QSize(900, 640));
        QVERIFY(differs(dark) <= 2);
        ThemeController::instance().setDark(!dark, false);
        QVERIFY(differs(!dark) <= 2);
        ThemeController::instance().setDark(dark, false);
        QVERIFY(differs(dark) <= 2);
    }

    void spacingFollowsTheWindowHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("topGap");
        QTest::addColumn<int>("logoGap");
        QTest::newRow("939 is compact") << 939 << qreal(16) << 24;
        QTest::newRow("940 is not") << 940 << qreal(75.2) << 40;
        QTest::newRow("low window") << 600 << qreal(16) << 24;
    }
    void spacingFollowsTheWindowHeight()
    {
        QFETCH(int, height);
        QFETCH(qreal, topGap);
        QFETCH(int, logoGap);
        QCOMPARE(AuthLayout::topGap(height), topGap);
        QCOMPARE(AuthLayout::logoGap(height), logoGap);
        ShippedLogo logo;
        AuthLayout layout(titled(), new QWidget);
        QVERIFY(layout.showsLogo());
        layout.resize(800, height);
        layout.show();
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        QCOMPARE(layout.currentTopGap(), topGap);
        QCOMPARE(layout.currentLogoGap(), logoGap);
    }

    // Without the brand's logo the card moves up: at 800 px the whole of it shows.
    void noLogoLeavesNoHole()
    {
        AuthLayout layout(titled(), new QWidget);
        QVERIFY(!layout.showsLogo());
        layout.resize(1280, 800);
        layout.show();
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        QCOMPARE(layout.currentLogoGap(), 0);
        QCOMPARE(layout.currentTopGap(), qreal(16));
    }

    void helpActionOnlyWhenGiven()
    {
        AuthLayout plain(titled(), new QWidget);
        QVERIFY(!plain.hasHelpAction());
        QVERIFY(!plain.backButton());
        int helped = 0;
        AuthLayout::Options options = titled();
        options.onHelp = [&] { ++helped; };
        AuthLayout withHelp(options, new QWidget);
        QVERIFY(withHelp.hasHelpAction());
        // Theme and console always; "Contact us" only with a help action.
        const auto names = [](const QList<QWidget*>& actions) {
            QStringList result;
            for (QWidget* action : actions)
                result << action->objectName();
            return result;
        };
        QCOMPARE(names(plain.topBarActions()),
            (QStringList { QStringLiteral("themeToggleAction"), QStringLiteral("terminalToggleAction") }));
        QCOMPARE(names(withHelp.topBarActions()),
            (QStringList { QStringLiteral("themeToggleAction"), QStringLiteral("terminalToggleAction"),
                QStringLiteral("helpAction") }));
        withHelp.show();
        QTest::mouseClick(withHelp.helpButton(), Qt::LeftButton);
        QCOMPARE(helped, 1);
        // The console action shows the console over the page.
        QVERIFY(!withHelp.consoleMount()->console());
        QTest::mouseClick(withHelp.topBarActions().at(1), Qt::LeftButton);
        QVERIFY(withHelp.consoleMount()->console());
        QTest::mouseClick(withHelp.topBarActions().at(1), Qt::LeftButton);
        QVERIFY(!withHelp.consoleMount()->console());
    }

    void clickOnTheBackgroundDropsFieldFocusButNotButtons()
    {
        auto* content = new QWidget;
        auto* field = new ElegantTextField(content);
        auto* button = new QPushButton(QStringLiteral("Go"), content);
        field->setGeometry(0, 0, 300, 60);
        button->setGeometry(0, 80, 100, 30);
        content->setMinimumSize(300, 120);
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&] { ++clicks; });
        AuthLayout layout(titled(), content);
        layout.resize(800, 700);
        layout.show();
        QVERIFY(QTest::qWaitForWindowExposed(&layout));
        layout.activateWindow();
        field->editor()->setFocus();
        QTRY_VERIFY(field->editor()->hasFocus());
        QTest::mouseClick(&layout, Qt::LeftButton, {}, QPoint(5, layout.height() - 5));
        QVERIFY(!field->editor()->hasFocus());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    void versionLineTakesNoRoomWhileUnknown()
    {
        AppVersion::resetForTesting();
        QWidget page;
        auto* unknown = new BrandFooter(&page);
        if (!AppVersion::displayString().isEmpty())
            QSKIP("the version is known at once in this build");
        QVERIFY(unknown->isHidden());
        AppVersion::initialize();
        unknown->refresh();
        QVERIFY(!unknown->isHidden());
        QVERIFY(unknown->text().startsWith(QLatin1Char('v')));
    }

    // Pages make the footer first and add it to their column afterwards.
    void aFooterMadeBeforeItsPageOpensNoWindowOfItsOwn()
    {
        AppVersion::initialize();
        auto* footer = new BrandFooter;
        QVERIFY(!footer->text().isEmpty());
        QVERIFY(!footer->isVisible());
        QVERIFY(!footer->windowHandle());

        QWidget page;
        auto* column = new QVBoxLayout(&page);
        column->addWidget(footer);
        page.show();
        QVERIFY(footer->isVisible());
        QCOMPARE(footer->window(), &page);
    }
};

VESK_TEST_MAIN(TstAuthLayout)
#include "tst_auth_layout.moc"
