#pragma once

#include <QString>

// The running application's version and build number, read once per process.
// The version is the one the application object reports (the build's
// version when the application did not set one); the build number is the
// build's own.
class AppVersion {
public:
    // Reads the values unless they were read already. Without an application
    // object it writes "[AppVersion] init failed: " + the reason, leaves the
    // values empty, and a later call tries again.
    static void initialize();
    static bool isInitialized();

    static QString version();
    static QString buildNumber();

    // "v" + version + " (" + build number + ")"; empty while the version is.
    static QString displayString();

    // Tests only: back to the unread state.
    static void resetForTesting();
};
