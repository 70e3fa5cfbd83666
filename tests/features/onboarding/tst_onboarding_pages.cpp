#include "test_environment.h"

#include <QApplication>
#include <QTest>

class TestOnboardingPages : public QObject {
    Q_OBJECT
};

VESK_TEST_MAIN(TestOnboardingPages)
#include "tst_onboarding_pages.moc"
