#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The photo a task gets: the chosen picture is read (turned upright by its
// orientation tag) and written again as a JPEG at quality 85 into a new file
// of its own under `folder` ("shot.png" becomes "shot.jpg"), so what is uploaded is one compact format
// whatever was picked.
namespace task_photos {

constexpr int jpegQuality = 85;

// The new file's path, or nothing when the file is no readable picture or
// the copy could not be written. Runs on the calling thread.
std::optional<QString> writeJpegCopy(const QString& path, const QString& folder);
// Deletes a copy writeJpegCopy made, with its folder.
void removeCopy(const QString& copy);
// writeJpegCopy on a worker thread; the caller's thread only waits.
QCoro::Task<std::optional<QString>> jpegCopy(QString path, QString folder);

} // namespace task_photos
