#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Facts about this machine for logs and diagnostics.
class DeviceInfo {
public:
    // A stable identifier of this machine for this application. Derived from
    // the operating system's machine id by a keyed hash (the raw machine id
    // is never handed out), so it stays the same across runs and installs
    // but cannot be matched with what other programs derive from the same id.
    // Without a machine id, a random identifier is made once and kept in the
    // local data folder. Never empty.
    static QString deviceId();
    // The operating system's version text, e.g. "Debian GNU/Linux 12
    // (bookworm); linux 6.1.0-18-amd64".
    static QString osVersion();
    // The system locale's name, e.g. "en_US".
    static QString localeName();
    // The operating system's product name, e.g. "Debian GNU/Linux 12
    // (bookworm)"; empty when it cannot be read.
    static QString productName();

    // Tests only: forgets the identifier worked out so far, and makes the
    // machine id read as `machineId` (nullopt: the real one again).
    static void resetForTesting(std::optional<QByteArray> machineId = std::nullopt);
};
