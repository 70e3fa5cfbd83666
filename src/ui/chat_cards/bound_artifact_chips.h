#pragma once

#include "data/chat_records/bound_artifact.h"
#include "data/chat_records/document.h"
#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace bound_artifacts {
// The library document of a bound file without a download link, or none.
// The application installs DocumentService::getDocumentById over the shared
// client; unset (or throwing), the open fails with the error's text.
using DocumentLookup = std::function<QCoro::Task<std::optional<Document>>(QString documentId)>;
void install(DocumentLookup lookup);
// Opens a bound file in the side panel: by its download link, else through
// the library document's link ("This document is still processing. Try
// again in a moment." when it has none). Runs to its end on its own.
void open(const QString& conversationId, const BoundArtifact& artifact);
// Removes the binding (the panel's port tells the server).
void detach(const QString& conversationId, const QString& artifactId);
} // namespace bound_artifacts

// The files bound to a conversation as one line of chips above the
// composer: up to four chips (name, "Open", detach) and "+N more", which
// opens the sheet of all of them. No files: no height. Follows every change
// of the panel's bindings.
class BoundArtifactChipStrip : public KitWidget {
    Q_OBJECT
public:
    explicit BoundArtifactChipStrip(const QString& conversationId, QWidget* parent = nullptr);
    int chipCount() const { return _chips; }
    QString moreText() const { return _more; }
    void openSheet();

private:
    void rebuild();

    QString _conversationId;
    QHBoxLayout* _row;
    int _chips = 0;
    QString _more;
};

// The dialog that lists every bound file of a conversation.
class BoundArtifactsSheet {
public:
    // Completes when the dialog closes.
    static QCoro::Task<> show(const QWidget* context, QString conversationId);
    // The sheet's body (also what show() presents); `close` closes the sheet.
    static QWidget* createBody(const QString& conversationId, std::function<void()> close);
};
