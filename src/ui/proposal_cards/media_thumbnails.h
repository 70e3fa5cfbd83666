#pragma once

#include "net/http_request.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>

// The small pictures the cards preview (a broadcast item's media). Only
// http and https addresses are fetched; the bearer token goes only to the
// service hosts, never to a vendor or a download address. Decoding (within
// image_decode's pixel budget, at about the tile's size, on its pool of a
// few workers) and scaling run off the UI thread, and the results are kept
// for the process (by address), so a card made afresh shows them at once.
namespace media_thumbnails {

using Done = std::function<void(const QImage& image)>;
// GETs `address` with `options` and answers with the body's bytes; throws a
// failure. The application installs one over its client at start-up;
// without one no picture is fetched.
using Fetch = std::function<QCoro::Task<QByteArray>(QString address, RequestOptions options)>;
void setFetch(Fetch fetch);

// `done` runs on the UI thread with the picture, or a null image when it
// cannot be fetched or decoded, and never after `context` is destroyed.
void load(const QUrl& address, QObject* context, Done done, int maxSide = 112);
// The cached picture of `address`, or a null image.
QImage cached(const QUrl& address);
// The decoding step on its own (blocking; for the worker and tests).
QImage decode(const QByteArray& bytes, int maxSide);
// Tests: told of every fetch and whether it carries the token.
void setRecorderForTests(std::function<void(const QUrl& address, bool withToken)> recorder);
void clearCache();

} // namespace media_thumbnails
