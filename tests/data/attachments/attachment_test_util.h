#pragma once

#include "base/debug_print.h"
#include "config/env_config.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/platform_folders.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "signed_in_session.h"
#include "task_runner.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// A file of `size` bytes (or the given bytes) in `dir`.
inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

inline QString writeSizedFile(const QTemporaryDir& dir, const QString& name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return {};
    return path;
}

// Pixels that a codec cannot squeeze much: every pixel differs from its
// neighbours.
inline QImage noiseImage(int width, int height, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    quint32 state = 0x12345678u;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = alpha ? state : (state | 0xff000000u);
        }
    }
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A DioClient whose general API host is a loopback fake host, with a
// signed-in user whose token is fresh, and debug lines captured.
struct UploadFixture {
    FakeHost api;
    SignedInSession signedIn;
    std::shared_ptr<MemorySecureStore>& secure = signedIn.secure;
    std::unique_ptr<DioClient> client;
    QStringList& debugLines = signedIn.debugLines;
    qint64 now = 1'700'000'000'000;

    bool start()
    {
        if (!api.start())
            return false;
        const QString base = api.url().toString();
        signedIn.install({ base, base + QLatin1Char('/'), base, base });
        TokenStore::setClockForTesting([this] { return now; });
        signedIn.writeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"), now + 3'600'000);
        client = std::make_unique<DioClient>();
        SignedInSession::initClient(*client);
        return true;
    }

    ~UploadFixture()
    {
        client.reset();
        TokenStore::setClockForTesting({});
    }

    bool logged(const QString& part) const
    {
        for (const QString& line : debugLines) {
            if (line.contains(part))
                return true;
        }
        return false;
    }
};
