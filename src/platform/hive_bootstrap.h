#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

// Opens the process-wide box store (BoxStore::instance()) once per process in
// the brand's data folder under the documents folder, and on the first
// successful run copies the boxes that older versions kept directly in the
// documents folder into it.
//
// ensureInitialized() is shared: concurrent callers wait for the one run in
// flight; once a run succeeded every later call completes at once; a failed
// run is forgotten, so the next call tries again. Everything is called from
// the user-interface thread; the file copies run on a worker thread.
//
// A legacy box is copied only when the data folder holds no file for it and
// the legacy file exists and is not a folder; the legacy file stays in place.
// Each copy writes a debug line and a line to the file log sink. A migration
// failure stops the migration at that box, is logged as "legacy migration
// skipped" and does not fail the run.
class HiveBootstrap {
public:
    // "vesk-" + brand key + "-production".
    static QString subdirectory();
    // The documents folder + "/" + subdirectory().
    static QString dataFolder();
    // The boxes older versions kept in the documents folder, in migration order.
    static QStringList legacyBoxes();

    // Completes when the box store is open in dataFolder(); throws
    // BoxStoreError (or another std::exception) when it cannot be opened.
    static QCoro::Task<> ensureInitialized();
    static bool isInitialized();

    // Where the file-log lines of the migration go. This layer sits below the
    // file log, so start-up installs the sink (FileLogger::log); without one
    // the lines reach only the debug output.
    static void setFileLogSink(std::function<void(const QString& line)> sink);

    // How many runs have started in this process (diagnostics and tests).
    static int runsStarted();
    // Tests only: forgets the done flag and the counter and resets the box
    // store. Does nothing while a run is in flight.
    static void resetForTesting();
};
