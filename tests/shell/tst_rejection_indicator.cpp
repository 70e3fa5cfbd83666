#include "ui/kit/overlays/overlay_test_util.h"

#include "fake_wait.h"
#include "shell/rejection_indicator.h"
#include "shell/right_tooltip.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"

#include <QtTest>

namespace {

AdRejection rejection(const QString& reason, std::optional<QString> advice, const QString& code)
{
    AdRejection r;
    r.plainEnglish = reason;
    r.suggestedAction = std::move(advice);
    r.platformReason = code;
    return r;
}

QString labelText(QWidget* root, const char* name)
{
    auto* label = root->findChild<KitLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

class TestRejectionIndicator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::loadFonts(); }

    void readsTheRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("advice"); // "-": none
        QTest::newRow("full") << QByteArray(R"({"platformReason":"AD_POLICY_12","plainEnglish":"Too bold",
                                               "suggestedAction":"Tone it down"})")
                              << "Too bold"
                              << "AD_POLICY_12"
                              << "Tone it down";
        QTest::newRow("nothing sent") << QByteArray("{}") << ""
                                      << ""
                                      << "-";
        QTest::newRow("empty advice") << QByteArray(R"({"plainEnglish":"x","suggestedAction":""})") << "x"
                                      << ""
                                      << "-";
    }
    void readsTheRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        QFETCH(QString, code);
        QFETCH(QString, advice);
        const AdRejection r = AdRejection::fromJson(*json::parse(json));
        QCOMPARE(r.plainEnglish, reason);
        QCOMPARE(r.platformReason, code);
        QCOMPARE(r.suggestedAction.value_or(QStringLiteral("-")), advice);
        QCOMPARE(AdRejection::fromJson(r.toJson()), r);
    }

    void wrongTypeIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, AdRejection::fromJson(*json::parse(QByteArray(R"({"plainEnglish":3})"))));
    }

    void tooltipText_data()
    {
        QTest::addColumn<QString>("advice"); // "-": none
        QTest::addColumn<QString>("text");
        QTest::newRow("with advice") << "Use a softer claim"
                                     << "Claims are too strong\n\nTry: Use a softer claim";
        QTest::newRow("without") << "-"
                                 << "Claims are too strong";
    }
    void tooltipText()
    {
        QFETCH(QString, advice);
        QFETCH(QString, text);
        const AdRejection r = rejection(QStringLiteral("Claims are too strong"),
            advice == QLatin1String("-") ? std::nullopt : std::optional<QString>(advice),
            QStringLiteral("X1"));
        QCOMPARE(RejectionIndicator::tooltipText(r), text);
        RejectionIndicator indicator(r);
        QCOMPARE(indicator.tooltip()->message(), text);
    }

    void tooltipShowsAboveAfterARest()
    {
        TestWindow window(400, 300);
        auto* indicator
            = new RejectionIndicator(rejection(QStringLiteral("Reason"), std::nullopt, {}), &window);
        indicator->move(200, 200);
        indicator->show();
        QCOMPARE(indicator->size(), QSize(14, 14));
        QCOMPARE(indicator->cursor().shape(), Qt::PointingHandCursor);
        QEnterEvent enter(QPointF(7, 7), QPointF(207, 207), QPointF(207, 207));
        QApplication::sendEvent(indicator, &enter);
        QTest::qWait(RightTooltip::delayMs / 2);
        QVERIFY(!indicator->tooltip()->isShowing());
        QVERIFY(fakeWaitFor([&] { return indicator->tooltip()->isShowing(); }, 1000));
        const QRect bubble(
            indicator->tooltip()->bubble()->mapToGlobal(QPoint()), indicator->tooltip()->bubble()->size());
        QVERIFY(bubble.bottom() < indicator->mapToGlobal(QPoint()).y());
    }

    void detailsDialog_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("advice"); // "-": none
        QTest::addColumn<QString>("code");
        QTest::newRow("everything") << "The image has too much text"
                                    << "Crop the headline"
                                    << "IMG_TEXT_20";
        QTest::newRow("no advice") << "The image has too much text"
                                   << "-"
                                   << "IMG_TEXT_20";
        QTest::newRow("no code") << "Blocked"
                                 << "-"
                                 << "";
        QTest::newRow("no reason") << ""
                                   << "Try again later"
                                   << "Z9";
    }
    void detailsDialog()
    {
        QFETCH(QString, reason);
        QFETCH(QString, advice);
        QFETCH(QString, code);
        TestWindow window(600, 500);
        auto* indicator = new RejectionIndicator(
            rejection(
                reason, advice == QLatin1String("-") ? std::nullopt : std::optional<QString>(advice), code),
            &window);
        indicator->move(20, 20);
        indicator->show();
        QSignalSpy closed(indicator, &RejectionIndicator::detailsClosed);
        QTest::mouseClick(indicator, Qt::LeftButton);
        QVERIFY(fakeWaitFor([&] { return window.top() != nullptr; }));
        OverlayEntry* dialog = window.top();
        QVERIFY(dialog->countsAsModal());
        QCOMPARE(labelText(dialog, "detailsTitle"), QStringLiteral("Heads up \u2014 there's an issue"));
        QCOMPARE(labelText(dialog, "detailsReason"), reason);
        QCOMPARE(labelText(dialog, "detailsCode"), QStringLiteral("Platform code: ") + code);
        QCOMPARE(dialog->findChild<KitLabel*>(QStringLiteral("detailsCode"))->colour(),
            QColor::fromRgba(0xFF8C887F));
        if (advice == QLatin1String("-")) {
            QVERIFY(!dialog->findChild<KitLabel*>(QStringLiteral("detailsAdviceCaption")));
            QVERIFY(!dialog->findChild<KitLabel*>(QStringLiteral("detailsAdvice")));
        } else {
            QCOMPARE(labelText(dialog, "detailsAdviceCaption"), QStringLiteral("What I would try"));
            QCOMPARE(labelText(dialog, "detailsAdvice"), advice);
        }
        QCOMPARE(closed.count(), 0);
        auto* ok = dialog->findChild<PrimaryButton*>(QStringLiteral("detailsDismiss"));
        QCOMPARE(ok->text(), QStringLiteral("Got it"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(fakeWaitFor([&] { return closed.count() == 1; }));
        QVERIFY(fakeWaitFor([&] { return window.top() == nullptr; }));
    }

    void grab()
    {
        const QString dir = qEnvironmentVariable("VESK_SIDEBAR_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("set VESK_SIDEBAR_GRAB_DIR to write the pictures");
        for (bool dark : { false, true }) {
            ThemeController::instance().setDark(dark);
            QTRY_VERIFY(!ThemeController::instance().isAnimating());
            TestWindow window(560, 420);
            window.setAutoFillBackground(true);
            window.setPalette(AppTheme::paletteFor(ThemeController::instance().current()));
            auto* indicator = new RejectionIndicator(
                rejection(QStringLiteral("The headline makes a claim the platform does not allow."),
                    QStringLiteral("Say what the product does, not what it cures."),
                    QStringLiteral("AD_POLICY_HEALTH_CLAIM")),
                &window);
            indicator->move(30, 30);
            indicator->show();
            QTest::mouseClick(indicator, Qt::LeftButton);
            QTest::qWait(400); // pictures only: the page settles before the grab
            window.grab().save(dir
                + (dark ? QStringLiteral("/rejection_dark.png") : QStringLiteral("/rejection_light.png")));
            QTest::mouseClick(
                window.top()->findChild<PrimaryButton*>(QStringLiteral("detailsDismiss")), Qt::LeftButton);
            QTest::qWait(300); // pictures only: the page settles before the grab
        }
        ThemeController::instance().setDark(false);
    }
};

VESK_TEST_MAIN(TestRejectionIndicator)
#include "tst_rejection_indicator.moc"
