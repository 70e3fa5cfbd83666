#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QClipboard;

// One file taken from the clipboard.
struct PastedFile {
    QString path;
    QString name;
    std::optional<QString> mimeType; // none when the name has no extension
    qint64 size = 0;

    friend bool operator==(const PastedFile&, const PastedFile&) = default;
};

// Turns what is on the clipboard (copied files, or else a copied image) into
// local files for the attachment intake. Keeps no state; runs on the event
// loop, with image encoding done in the background.
class ClipboardPasteService {
public:
    // Pasted images go to this folder inside the process's private
    // temporary folder (attachment_temp::privateFolder).
    static constexpr const char* pasteFolderName = "paste";
    // Pastes older than this are removed when the next image is pasted.
    static constexpr qint64 pruneAgeSeconds = 86'400;

    // At most `maxFiles` files: the copied files that exist, in clipboard
    // order; when there are none, the copied image written as a PNG file in
    // the paste folder; else nothing. Never fails (failures are logged).
    // `clipboard` defaults to the application's.
    static QCoro::Task<QList<PastedFile>> read(int maxFiles, QClipboard* clipboard = nullptr);

    // The MIME type of a file extension (compared in lower case);
    // "application/octet-stream" for any other.
    static QString mimeFromExtension(const QString& extension);

    // The paste folder's path (empty when no private folder can be made).
    static QString pasteFolder();

private:
    // Writes PNG bytes as "pasted-image-<epoch ms>.png" in the paste folder,
    // pruning the folder first (or creating it). None on failure.
    static std::optional<PastedFile> _writeTempImage(const QByteArray& pngBytes);
    // Deletes the regular files directly in `folder` last modified more than
    // a day ago.
    static void _prune(const QString& folder);
};
