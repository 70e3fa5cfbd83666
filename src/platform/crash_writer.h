#pragma once

#include <QString>

// The native host's crash-report writer. When the process dies of a fatal
// signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) it writes one crash pair
// into the crash folder and lets the signal end the process as it would
// have:
//   <stem>.json  a JSON object: "schemaVersion" 1, "type" "native",
//                "appVersion", "buildNumber", "signal", "signalName",
//                "faultAddress" (hex text), "pid", "crashedAtMs";
//   <stem>.dmp   a text dump: the signal line and the raw stack frames.
// Stems are "crash-" + the crash time in milliseconds since the epoch as 16
// digits + "-" + the process id, so that a descending sort puts the most
// recent crash first.
//
// Everything the handler needs (folder, metadata text) is prepared by
// install(); the handler itself uses only async-signal-safe calls.
class CrashWriter {
public:
    struct Info {
        QString appVersion;
        QString buildNumber;
    };

    // The crash folder: "Nuvoro/crashes" under the local application data
    // folder, the same for both brands; empty when there is no such base.
    static QString crashFolder();

    // Installs the handlers (on an alternate signal stack, so that a stack
    // overflow is written too). The crash folder is made, owner-only, only
    // when a crash is written. False when there is no crash folder; the
    // handlers are then not installed. A second call replaces the prepared
    // metadata.
    static bool install(const Info& info);
    // Restores the handlers that were there before install().
    static void uninstall();
    static bool isInstalled();
};
