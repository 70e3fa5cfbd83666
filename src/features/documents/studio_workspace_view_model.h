#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/documents/documents_services.h"
#include "ui/artifact_panel/artifact_panel_services.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class ManuscriptEditorSession;
class MarkdownBuffer;

struct StudioWorkspaceState {
    // Opening the document into the panel; a failure's text is shown on the
    // missing-document page.
    LoadOnly document;
    bool retryable = false; // the error page offers "Try again"
    QString title = QStringLiteral("Document");
    bool isManuscript = false;
    bool editing = true;
    bool openedByColdStart = false;
    bool operator==(const StudioWorkspaceState& other) const
    {
        return document == other.document && retryable == other.retryable && title == other.title
            && isManuscript == other.isManuscript && editing == other.editing
            && openedByColdStart == other.openedByColdStart;
    }
};

// The manuscript studio without widgets: how the route's document gets into
// the artifact panel (the panel's own item without a fetch, else the
// clobber question and a cold start), the session over the panel's buffer
// and its resynchronisation when the panel's item is replaced, reload after
// a stale save, and closing on leave only what it opened itself.
class StudioWorkspaceViewModel : public StateViewModel<StudioWorkspaceState> {
    Q_OBJECT
public:
    static inline const QString stillProcessing
        = QStringLiteral("This document is still processing. Try again in a moment.");
    static inline const QString notAStudioDocument = QStringLiteral("This isn't a document Studio can open.");
    static inline const QString goneAway = QStringLiteral(
        "What you had open here isn't available anymore. Go back and reopen it if you still need it.");

    StudioWorkspaceViewModel(
        QString fileId, ManuscriptOpenPayload payload, DocumentsServices services, QObject* parent = nullptr);
    ~StudioWorkspaceViewModel() override;

    // The first opening; the page runs it once when first shown.
    QCoro::Task<> bootstrap();
    // After "Reload" on a stale save: a fresh cold start, no question.
    QCoro::Task<> reload();
    // "Try again" on a failed open.
    void retry();
    void toggleViewMode();
    // Whether the panel still shows the session's buffer (else the page
    // schedules resync() and shows the loading face).
    bool panelShowsSession() const;
    // Brings the session in step with the panel's item.
    void resync();
    // The page goes: disposes the session and, when the studio opened the
    // document itself, closes the panel after the frame if it still shows
    // that item.
    void leave();

    ManuscriptEditorSession* session() const { return _session.get(); }
    MarkdownBuffer* buffer() const;
    ArtifactPanelController* controller() const { return _controller; }
    const QString& fileId() const { return _fileId; }
    const ManuscriptOpenPayload& payload() const { return _payload; }
    // The item's backend id and its conversation (the item's own, else the
    // panel's active one).
    std::optional<QString> backendArtifactId() const;
    std::optional<QString> conversationId() const;

Q_SIGNALS:
    // The route should be left (the clobber question was declined or its
    // save failed).
    void leaveRequested();

private:
    QCoro::Task<bool> guardAgainstClobberingDirtyDoc();
    QCoro::Task<> coldStart();
    void finishBootstrap();
    QCoro::Task<> checkManuscriptStamp(std::optional<QString> id);
    void replaceSession(MarkdownBuffer* buffer);
    void set(StudioWorkspaceState state);

    QString _fileId;
    ManuscriptOpenPayload _payload;
    DocumentsServices _services;
    QPointer<ArtifactPanelController> _controller;
    // The panel's generation of a cold start's load that has not opened
    // (still loading, or failed): leaving closes it unless another opened.
    std::optional<int> _unopenedLoad;
    std::unique_ptr<ManuscriptEditorSession> _session;
};
