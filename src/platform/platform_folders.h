#pragma once

#include <QString>

// Well-known per-user folders. Tests run with HOME and the XDG folders in a
// temporary folder (and may point these elsewhere), so nothing touches the
// user's real folders.
class PlatformFolders {
public:
    static QString documents(); // the user's documents folder
    static QString temporary(); // the temporary folder
    static QString localAppData(); // LOCALAPPDATA when set, else the local data folder

    // Account data is for the user alone: the application's folders are
    // made owner-only (0700) and its files owner read-write (0600), whatever
    // the umask. makePrivateFolder creates the folder when missing (and its
    // missing parents, with the usual mode) and tightens one that exists;
    // false when it cannot be created. makePrivateFile tightens an existing
    // file; false when it is missing or cannot be changed.
    static bool makePrivateFolder(const QString& path);
    static bool makePrivateFile(const QString& path);

    // Tests point the three folders elsewhere; three empty strings restore the
    // real ones.
    static void overrideForTesting(
        const QString& documents, const QString& temporary, const QString& localAppData);
};
