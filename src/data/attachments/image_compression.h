#pragma once

#include "data/attachments/attachment.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <optional>

// Shrinks oversized photos before they are uploaded with a chat message.
namespace image_compression {

// Images above either limit are re-encoded.
inline constexpr qint64 maxBytes = 3'670'016; // 3.5 × 1,048,576
inline constexpr int maxLongerSide = 2600;
// JPEG qualities tried in turn until the output is within maxBytes.
inline constexpr int qualities[] = { 82, 70, 60 };

// The JPEG bytes that replace `imageBytes`, or none when the image stays as
// it is (it is within both limits, or cannot be decoded). Applies the
// orientation stored in the image's metadata and scales the longer side
// down to maxLongerSide. Pure and thread-safe: it runs as a one-shot
// background computation and touches nothing but its argument.
std::optional<QByteArray> compressImageForChatAttachment(const QByteArray& imageBytes);

// "photo.png" gives "photo.jpg", "notes" gives "notes.jpg"; a name whose
// only dot is its first character keeps it (".env" gives ".env.jpg").
QString jpegNameFor(const QString& fileName);

} // namespace image_compression

// For an IMAGE attachment with a local file: reads, compresses and writes
// the result to the process's private temporary folder off the event loop, and gives a copy
// pointing at the compressed file (its size, "image/jpeg" and the JPEG
// name; id and file type unchanged). Anything else, an image that needs no
// compression, or any failure (logged) gives the attachment unchanged.
QCoro::Task<Attachment> compressAttachmentIfImage(Attachment attachment);
