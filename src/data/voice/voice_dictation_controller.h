#pragma once

#include "data/voice/transcription_service.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Binds the shared dictation service to one text field, named by its
// target id. Only the field whose controller started the running dictation
// follows it: its text becomes what it held when dictation began, a joiner
// and the live transcript. Other fields keep what they hold.
class VoiceDictationController : public QObject {
    Q_OBJECT
public:
    using FieldText = std::function<QString()>;

    // `fieldText` reads the field's current text; `targetId` names the field.
    VoiceDictationController(
        TranscriptionService& service, QString targetId, FieldText fieldText, QObject* parent = nullptr);
    ~VoiceDictationController() override;

    // Stops this field's running dictation, or starts one for this field
    // (refused while another field's runs).
    void toggle();
    void start();
    void stop();
    bool isActive() const;
    // Whether the running (or last) dictation is this field's.
    bool ownsDictation() const;
    TranscriptionState state() const;
    std::optional<QString> error() const;
    QString targetId() const { return _targetId; }
    QString prefix() const { return _baseText; }
    // Stops following the service; a running dictation carries on.
    void dispose();

    // The field's text for a prefix and a live transcript.
    static QString combined(const QString& prefix, const QString& transcript);

Q_SIGNALS:
    // The field should now show `text` with the caret at its end (only
    // emitted when it differs from the field's text).
    void transcriptReady(const QString& text);
    // The service changed (state, error or text).
    void changed();

private:
    void apply();

    QPointer<TranscriptionService> _service;
    QString _targetId;
    FieldText _fieldText;
    QString _baseText;
    bool _startedHere = false;
};
