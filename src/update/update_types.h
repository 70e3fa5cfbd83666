#pragma once

#include "base/json.h"

#include <QMetaType>
#include <QString>

#include <optional>

// What to download for this platform.
struct PlatformDownloadDescriptor {
    QString url; // not empty
    QString sha256; // hexadecimal, either case; not empty
    std::optional<qint64> size; // read, never checked

    friend bool operator==(const PlatformDownloadDescriptor&, const PlatformDownloadDescriptor&) = default;
};

// An update a manifest check found.
struct UpdateInfo {
    QString version;
    bool required = false; // the installed version is below the minimum supported
    std::optional<QString> notes;
    std::optional<PlatformDownloadDescriptor> descriptor; // none: no usable entry for this platform

    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

enum class UpdatePhase { idle, downloading, readyToInstall, installing, error };
QString toString(UpdatePhase phase); // "UpdatePhase.readyToInstall"

// Where download and installation stand.
struct UpdateProgress {
    UpdatePhase phase = UpdatePhase::idle;
    std::optional<double> fraction; // 0..1 while downloading
    std::optional<QString> error; // the message shown in the error phase

    static UpdateProgress idle() { return {}; }
    static UpdateProgress downloading(double fraction)
    {
        return { UpdatePhase::downloading, fraction, std::nullopt };
    }
    static UpdateProgress failed(const QString& message)
    {
        return { UpdatePhase::error, std::nullopt, message };
    }

    friend bool operator==(const UpdateProgress&, const UpdateProgress&) = default;
};

enum class UpdateCheckOutcome { available, upToDate, error };

// The parts of the update manifest the client reads.
struct UpdateManifest {
    QString version;
    QString minSupported;
    std::optional<QString> notes;
    std::optional<PlatformDownloadDescriptor> descriptor;
    std::optional<QString> platformVersion; // the platform entry's own non-empty version

    // Reads a manifest object for the platform entry `platformKey`. A member
    // read as text that holds another type throws json::TypeError; a body
    // that is not an object throws too. "platforms", the entry and its
    // "update" count as absent when they are not objects.
    static UpdateManifest fromJson(const Json& json, const QString& platformKey);
};

// Negative when `installed` is older than `offered`, 0 when equal, positive
// when newer. Build ("+...") and pre-release ("-...") suffixes are ignored;
// the first three dot-separated pieces are compared as integers (a piece
// that is not an integer counts as 0, a missing one as 0).
int semverCompare(const QString& installed, const QString& offered);

Q_DECLARE_METATYPE(UpdateProgress)
Q_DECLARE_METATYPE(std::optional<UpdateInfo>)
