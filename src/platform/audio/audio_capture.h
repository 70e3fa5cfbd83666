#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

// The microphone as a stream of raw chunks: 16-bit little-endian signed PCM,
// 16,000 samples per second, one channel, in whatever size the device
// delivers (the real capture cuts 100 ms chunks).
class AudioCapture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioCapture() override = default;

    // Whether the machine has a microphone at all.
    virtual bool hasInputDevice() const = 0;
    // Microphone permission on this desktop: granted when an input device exists.
    virtual bool hasPermission() const = 0;
    // Opens the microphone; the reason when it cannot.
    virtual std::optional<QString> start() = 0;
    // Closes it; nothing when it is closed.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void chunkCaptured(const QByteArray& pcm);
    // The device failed while open; it is closed.
    void failed(const QString& error);
};
