#pragma once

#include <QString>
#include <QTemporaryDir>

// Points HOME and the XDG folders at a fresh temporary folder before the
// application object exists, so that no test reads or writes the user's real
// documents, settings or data. Kept alive for the whole test run.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString home() const { return _dir.path(); }
    static TestEnvironment* current();

private:
    QTemporaryDir _dir;
};

#define VESK_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        TestEnvironment testEnvironment;                                                                     \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        TestObject tc;                                                                                       \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
