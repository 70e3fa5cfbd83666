#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QObject;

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

// The arguments to run `test` with. With VESK_TEST_SHARD set to "k/n" (a slow
// test split into n runs that ctest runs side by side) and no test function
// named on the command line, the k-th of every n test functions, in their
// declared order, is named; otherwise the arguments as given.
QStringList shardedTestArguments(const QObject& test, const QStringList& arguments);

#define VESK_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        TestEnvironment testEnvironment;                                                                     \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        TestObject tc;                                                                                       \
        return QTest::qExec(&tc, shardedTestArguments(tc, app.arguments()));                                 \
    }
