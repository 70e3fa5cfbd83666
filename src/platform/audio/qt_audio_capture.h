#pragma once

#include "platform/audio/audio_capture.h"

#include <QPointer>

class QAudioSource;
class QIODevice;

// The default input device through QAudioSource, cut into 100 ms chunks.
class QtAudioCapture final : public AudioCapture {
    Q_OBJECT
public:
    static constexpr int chunkBytes = 3200; // 100 ms at 16 kHz, 16-bit mono

    explicit QtAudioCapture(QObject* parent = nullptr);
    ~QtAudioCapture() override;

    bool hasInputDevice() const override;
    bool hasPermission() const override;
    std::optional<QString> start() override;
    void stop() override;
    bool isRunning() const override { return _source != nullptr; }

private:
    void readAvailable();

    QAudioSource* _source = nullptr;
    QPointer<QIODevice> _device;
    QByteArray _pending;
};
