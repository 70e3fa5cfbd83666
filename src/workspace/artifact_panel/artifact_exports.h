#pragma once

#include "data/artifacts/artifact.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ArtifactPanelPresence;
class ArtifactPanelDependencies;

// Writing the open artifact to a local file: as itself or in another format
// (an edited CSV as a markdown table), a media file fetched from its
// address, and a markdown document converted on the server ("pdf", "docx").
class ArtifactExports : public QObject {
    Q_OBJECT
public:
    ArtifactExports(
        ArtifactPanelPresence& presence, ArtifactPanelDependencies& services, QObject* parent = nullptr);

    // Asks where to save a file: the proposed file name and the extension
    // kept; none when the user cancelled.
    using SaveFilePicker
        = std::function<QCoro::Task<std::optional<QString>>(QString proposedName, QString extension)>;
    // Installed by the panel's widgets; unset, exports fail with a message.
    static void setSaveFilePicker(SaveFilePicker picker);

    // Returns whether a file was written (false when cancelled or nothing
    // is open); throws the failure.
    QCoro::Task<bool> exportAs(std::optional<DocumentFormat> format = std::nullopt);
    bool isConverting() const { return _converting; }
    // False when nothing was written. A second conversion while one runs
    // does nothing. Throws.
    QCoro::Task<bool> exportMarkdownConverted(QString target);
    // The bytes an export of `item` in `target` writes.
    static QByteArray serializeFor(const OpenArtifact& item, DocumentFormat target);

    void reset() { _converting = false; }

private:
    ArtifactPanelPresence& _presence;
    ArtifactPanelDependencies& _services;
    bool _converting = false;
};
