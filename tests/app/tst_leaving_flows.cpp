// Leaving a flow by Back, in the real window against the stand-in: the setup
// lab ("See how setup works") and the onboarding rehearsal it starts go back
// where they were opened from, by every way of asking for Back; the studio
// leaves the document panel as it found it.

#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "config/env_config.h"
#include "features/documents/documents_services.h"
#include "features/onboarding_lab/onboarding_lab_page.h"
#include "navigation/router.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/onboarding_flow.h"
#include "shell/page_top_bar.h"
#include "support/signed_in_window.h"
#include "test_environment.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace {

// The Back arrow a person sees: a shown bar's (the shell's, the onboarding
// frame's), else one the page's frame draws (the narrow app bar's).
QWidget* shownArrow(QWidget* window)
{
    for (PageTopBar* bar : window->findChildren<PageTopBar*>()) {
        if (bar->isVisible() && bar->backButton()->isVisible())
            return bar->backButton();
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool named = w->accessibleName() == u"Back" || w->toolTip() == u"Back";
        if (named && w->isVisible() && w->width() > 0 && w->width() <= 64)
            return w;
    }
    return nullptr;
}

} // namespace

class TstLeavingFlows : public QObject {
    Q_OBJECT

    SignedInWindow _app;

    QString here() const { return _app.router() ? _app.router()->currentLocation() : QString(); }

    QString visit(const QString& location)
    {
        _app.router()->go(location);
        QTest::qWait(0);
        (void)QTest::qWaitFor([this, location] { return here() != location || shownArrow(window()); }, 500);
        for (int i = 0; i < 3; ++i)
            QTest::qWait(0);
        return here();
    }

    QWidget* window() const { return _app.window.get(); }

    void ask(const QString& entry)
    {
        QWidget* w = window();
        if (entry == u"arrow") {
            if (QWidget* arrow = shownArrow(w))
                QTest::mouseClick(arrow, Qt::LeftButton);
            return;
        }
        if (entry == u"mouse back") {
            QTest::mouseClick(w->windowHandle(), Qt::BackButton, {}, w->rect().center());
            return;
        }
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && focus->window() == w ? focus : w;
        if (entry == u"Alt+Left")
            QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
        else
            QTest::keyClick(target, Qt::Key_Back);
    }

private Q_SLOTS:
    // The lab is a developer page, kept out of production builds.
    void initTestCase()
    {
        EnvConfig::useEnvironment(Environment::local);
        QVERIFY(_app.open(QStringLiteral("owner@vesk.local")));
    }
    void cleanupTestCase() { _app.close(); }

    // The lab opened from Home shows its arrow and goes back to Home; the
    // rehearsal's first page shows an arrow and leads back to the lab (and
    // ends the rehearsal), where once only "…" → "Skip for now" led out.
    void theLabAndItsRehearsalGoBackWhereTheyWereOpened_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("jump");
        for (const char* entry : { "arrow", "Alt+Left", "Back key", "mouse back" }) {
            for (const QSize size : { QSize(1280, 800), QSize(800, 700) }) {
                // Start opens the first screen; Jump the walker's first phase.
                for (const bool jump : { false, true }) {
                    QTest::addRow(
                        "%s, %dx%d, %s", entry, size.width(), size.height(), jump ? "jump" : "start")
                        << QString::fromLatin1(entry) << size << jump;
                }
            }
        }
    }
    void theLabAndItsRehearsalGoBackWhereTheyWereOpened()
    {
        QFETCH(QString, entry);
        QFETCH(QSize, size);
        QFETCH(bool, jump);
        window()->resize(size);
        const QString lab = QString::fromUtf16(OnboardingChromeShell::labLocation);
        const QString home
            = visit(RoleBasedNavigation::getHomeRouteSync(NavigationContext::forWidget(window())));
        QCOMPARE(visit(lab), lab);
        QTRY_VERIFY_WITH_TIMEOUT(shownArrow(window()), 1000);

        auto* page = window()->findChild<OnboardingLabPage*>();
        QVERIFY(page);
        if (jump)
            QTest::mouseClick(page->jumpButton(), Qt::LeftButton);
        else
            QTest::mouseClick(page->startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(here().startsWith(u"/onboarding/"), 3000);
        QVERIFY(OnboardingFlow::instance().rehearsing());
        // Back walks the rehearsal's earlier steps (a jump lands after the
        // ones the persona walked), then leads out to the lab.
        QStringList walked { here() };

        for (int step = 0; step < 8 && here() != lab; ++step) {
            QTRY_VERIFY2_WITH_TIMEOUT(shownArrow(window()),
                qPrintable(here() + QStringLiteral(" shows no arrow; rehearsing: ")
                    + (OnboardingFlow::instance().rehearsing() ? u"yes" : u"no")
                    + QStringLiteral("; walked: ") + walked.join(u" -> ")),
                3000);
            const QString before = here();
            ask(entry);
            QTRY_VERIFY_WITH_TIMEOUT(here() != before, 3000);
            walked << here();
            QVERIFY2(here() == lab || here().startsWith(u"/onboarding/"), qPrintable(walked.join(u" -> ")));
        }
        QVERIFY2(here() == lab, qPrintable(walked.join(u" -> ")));
        QVERIFY(!OnboardingFlow::instance().rehearsing());

        QTRY_VERIFY_WITH_TIMEOUT(shownArrow(window()), 1000);
        ask(entry);
        QTRY_COMPARE_WITH_TIMEOUT(here(), home, 2000);
    }

    // The studio opened over the documents list and left by its arrow takes
    // what it put in the panel with it (here the failure of a document the
    // stand-in cannot open): the list shows no panel it never opened.
    void leavingTheStudioClosesWhatItOpenedInThePanel()
    {
        window()->resize(QSize(1280, 800));
        QCOMPARE(visit(QStringLiteral("/documents")), QStringLiteral("/documents"));
        ArtifactPanelController* panel = DocumentsServices().panel();
        QVERIFY(panel);
        QVERIFY(!panel->isShown());
        const QString studio = QStringLiteral("/documents/manuscript/doc-1/editor");
        _app.router()->push(studio);
        QTRY_COMPARE(here(), studio);
        QTRY_VERIFY(panel->isShown());
        QTRY_VERIFY(!panel->isLoading());
        ask(QStringLiteral("arrow"));
        QTRY_COMPARE(here(), QStringLiteral("/documents"));
        QTRY_VERIFY(!panel->isShown());
    }
};

VESK_TEST_MAIN(TstLeavingFlows)
#include "tst_leaving_flows.moc"
