#pragma once

#include "platform/audio/audio_capture.h"

#include <QElapsedTimer>

// The microphone of tests and of machines without one: permission and start
// failures are set by hand, chunks are pushed by hand.
class FakeAudioCapture final : public AudioCapture {
    Q_OBJECT
public:
    explicit FakeAudioCapture(QObject* parent = nullptr)
        : AudioCapture(parent)
    { }

    void setPermission(bool granted) { _permission = granted; }
    // A machine without a microphone (the permission then means nothing).
    void setInputDevice(bool present) { _device = present; }
    void setStartError(std::optional<QString> error) { _startError = std::move(error); }

    bool hasInputDevice() const override { return _device; }
    bool hasPermission() const override { return _device && _permission; }
    std::optional<QString> start() override
    {
        if (_startError)
            return _startError;
        ++_starts;
        _running = true;
        return std::nullopt;
    }
    void stop() override
    {
        if (_running)
            ++_stops;
        _running = false;
    }
    bool isRunning() const override { return _running; }

    // Delivers one chunk as the device would, only while open; the moment it
    // was delivered is kept (for latency figures).
    bool push(const QByteArray& pcm)
    {
        if (!_running)
            return false;
        _lastPush.start();
        Q_EMIT chunkCaptured(pcm);
        return true;
    }
    void breakDevice(const QString& error)
    {
        _running = false;
        Q_EMIT failed(error);
    }
    qint64 nsecsSinceLastPush() const { return _lastPush.isValid() ? _lastPush.nsecsElapsed() : -1; }

    int starts() const { return _starts; }
    int stops() const { return _stops; }

private:
    bool _permission = true;
    bool _device = true;
    std::optional<QString> _startError;
    bool _running = false;
    int _starts = 0;
    int _stops = 0;
    QElapsedTimer _lastPush;
};
