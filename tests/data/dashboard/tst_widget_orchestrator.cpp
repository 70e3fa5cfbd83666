#include <QTest>
class TstWidgetOrchestrator : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TstWidgetOrchestrator)
#include "tst_widget_orchestrator.moc"
