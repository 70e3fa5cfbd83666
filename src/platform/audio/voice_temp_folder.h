#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

// A private temporary folder (owner-only) for voice notes and spoken clips;
// it and whatever is still in it are removed with this object.
class VoiceTempFolder {
public:
    VoiceTempFolder();
    ~VoiceTempFolder();
    VoiceTempFolder(const VoiceTempFolder&) = delete;
    VoiceTempFolder& operator=(const VoiceTempFolder&) = delete;

    bool isValid() const;
    QString path() const;
    // A path inside the folder for `fileName` (a plain name: anything with a
    // folder part is refused and gives an empty path).
    QString filePath(const QString& fileName) const;
    // Writes `bytes` to a new file named `fileName`; its path, or nothing
    // when it could not be written.
    std::optional<QString> write(const QString& fileName, const QByteArray& bytes) const;
    // Deletes a file of this folder; false for a path outside it.
    bool remove(const QString& path) const;

private:
    std::unique_ptr<QTemporaryDir> _dir;
};
