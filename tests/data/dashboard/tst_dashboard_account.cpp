#include <QTest>
class TstDashboardaccount : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TstDashboardaccount)
#include "tst_dashboard_account.moc"
