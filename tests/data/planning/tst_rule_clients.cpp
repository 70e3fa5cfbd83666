#include "test_environment.h"
#include <QTest>
class Placeholder : public QObject { Q_OBJECT };
VESK_TEST_MAIN(Placeholder)
#include "tst_rule_clients.moc"
