// The artifact panel's place in the desktop shell: its width, the drag
// handle's gestures and the guard that closes the panel.

#include "app_state/auth_state.h"
#include "app_state/workspace/artifact_panel_controller.h"
#include "shell/artifact_panel_place.h"
#include "test_environment.h"
#include "ui/artifact_panel/panel_chrome.h"

#include <QtTest>

class TstArtifactPanelPlace : public QObject {
    Q_OBJECT

    ArtifactPanelController& ctrl() { return ArtifactPanelController::instance(); }

private Q_SLOTS:
    void init() { ctrl().resetForTesting(); }
    void cleanup() { ctrl().resetForTesting(); }

    void widthFollowsTheWindowAndTheStoredWidth()
    {
        QWidget window;
        window.resize(1296, 800); // 1,000 left beside the rail and menus
        auto* place = new ArtifactPanelPlace(ctrl(), &window);
        window.show();
        QCOMPARE(place->targetWidth(), 0);
        ctrl().openFromBytes("a\n1\n", "t.csv");
        QTRY_COMPARE(place->targetWidth(), 450 + ArtifactPanelDragHandle::stripWidth);
        QTRY_COMPARE(place->width(), place->targetWidth());

        // Dragging 50 pixels to the left on a 600-pixel panel asks for 650.
        ctrl().setWidth(600);
        emit place->handle()->dragStarted();
        emit place->handle()->dragged(-50);
        QCOMPARE(ctrl().width(), std::optional<double>(650));
        QVERIFY(place->handle()->isDragging());
        emit place->handle()->dragEnded();
        QVERIFY(!place->handle()->isDragging());
        // Asked for past the bounds, the bound is stored.
        emit place->handle()->dragged(1000);
        QCOMPARE(ctrl().width(), std::optional<double>(430));
        emit place->handle()->dragged(-5000);
        QCOMPARE(ctrl().width(), std::optional<double>(750));

        // A double click on the strip closes the panel.
        emit place->handle()->doubleTapped();
        QVERIFY(!ctrl().current());
        QTRY_COMPARE(place->width(), 0);
    }

    void signingOutClosesThePanelAfterTheFrame()
    {
        authState().setAuthenticated(true);
        ArtifactPanelPlace place(ctrl());
        ctrl().openFromBytes("a\n1\n", "t.csv");
        authState().setAuthenticated(false);
        QVERIFY(ctrl().current()); // not inside the notification
        QTRY_VERIFY(!ctrl().current());
    }

    void routesThatKeepThePanel_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("conversation") << "/conversation/c1" << true;
        QTest::newRow("studio editor") << "/documents/manuscript/d1/editor" << true;
        QTest::newRow("documents list") << "/documents" << false;
        QTest::newRow("dashboard") << "/dashboard" << false;
    }
    void routesThatKeepThePanel()
    {
        QFETCH(QString, path);
        QFETCH(bool, keeps);
        QCOMPARE(ArtifactPanelPlace::keepsPanel(path), keeps);
    }
};

VESK_TEST_MAIN(TstArtifactPanelPlace)
#include "tst_artifact_panel_place.moc"
