#pragma once

#include "platform/audio/audio_capture.h"

#include <memory>

namespace media_module {
class Microphone;
}

// The default input device through QAudioSource, cut into 100 ms chunks.
// QAudioSource lives in the multimedia module, loaded when the microphone is
// first asked about.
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
    bool isRunning() const override;

private:
    std::unique_ptr<media_module::Microphone> _microphone;
};
