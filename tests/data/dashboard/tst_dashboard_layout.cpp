#include <QTest>
class TstDashboardlayout : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TstDashboardlayout)
#include "tst_dashboard_layout.moc"
