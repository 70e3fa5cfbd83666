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

    // Tests point the three folders elsewhere; three empty strings restore the
    // real ones.
    static void overrideForTesting(
        const QString& documents, const QString& temporary, const QString& localAppData);
};
