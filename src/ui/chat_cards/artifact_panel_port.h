#pragma once

#include "data/chat_records/bound_artifact.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// An open of a file in the artifact side panel.
struct PanelOpenRequest {
    QString url;
    QString title;
    std::optional<QString> formatHint = {};
    std::optional<QString> backendArtifactId = {};
    std::optional<QString> openedFromConversationId = {};
    std::optional<QString> summary = {};
    std::optional<QString> contentHash = {};
    std::optional<QString> refreshUrl = {};
    std::optional<QString> saveUrl = {};
};

// The cards' way to the artifact side panel: opening files, the panel's
// loading state, the files bound to each conversation and the counter that
// says a conversation's files changed.
//
// The side panel itself is not part of this library. Until the application
// installs the port of its panel (setInstance), the default one does the
// least the panel promises: no panel is shown and nothing is open in it; a
// load only advances the generation; openFromUrl opens nothing and logs
// that once; bindings are kept in memory per conversation; a detach is
// local only.
class ArtifactPanelPort : public QObject {
    Q_OBJECT
public:
    static ArtifactPanelPort& instance();
    // Installs the panel's port (not owned; null: the default again).
    static void setInstance(ArtifactPanelPort* port);

    ~ArtifactPanelPort() override = default;

    // The panel is visible and holds an artifact, a load or an error.
    virtual bool isShown() const;
    // The backend id of the artifact open in the panel, if any.
    virtual std::optional<QString> openBackendArtifactId() const;
    virtual std::optional<QString> activeConversationId() const;
    // Advanced by every beginLoading() and every open.
    virtual int generation() const;

    // Shows the panel loading `title`; throws on failure (after the panel
    // showed its own message).
    virtual QCoro::Task<> openFromUrl(PanelOpenRequest request);
    // Opens a bound artifact by its download link (format from the kind,
    // else the link); without a link it logs and opens nothing.
    virtual QCoro::Task<> openFromBoundArtifact(
        BoundArtifact artifact, std::optional<QString> conversationId);
    // A fresh signed link for an artifact, or none.
    virtual QCoro::Task<std::optional<QString>> refreshSignedUrl(
        QString artifactId, std::optional<QString> conversationId);
    virtual int beginLoading(const QString& title);
    virtual void cancelLoading(const QString& message);
    virtual void closeIfStillOnGeneration(int generation);

    // The files bound to a conversation, in binding order.
    virtual QList<BoundArtifact> boundFor(const QString& conversationId) const;
    virtual void hydrateBindings(const QString& conversationId, const QList<BoundArtifact>& artifacts);
    // Removes every binding of `artifactId`; notifies when one was removed.
    virtual void unbindFromConversation(const QString& conversationId, const QString& artifactId);

    // Records that a conversation's files changed (none: every
    // conversation's) and raises the refresh counter.
    void bumpConversationArtifactsRefresh(const std::optional<QString>& conversationId);
    int conversationArtifactsRefresh() const { return _refreshCounter; }
    const std::optional<QString>& lastRefreshedConversationId() const { return _refreshConversation; }

Q_SIGNALS:
    // Anything the strip, the sheet or an active card reads changed.
    void changed();
    void conversationArtifactsRefreshed(const std::optional<QString>& conversationId);

protected:
    ArtifactPanelPort();

private:
    QHash<QString, QList<BoundArtifact>> _bindings;
    int _refreshCounter = 0;
    std::optional<QString> _refreshConversation;
    bool _loggedOpen = false;
    int _generation = 0;
};

// The document format a backend kind names ("markdown", "csv", "xlsx",
// "image", "video", "audio", "pdf", "docx", "pptx", "deck", "magazine";
// exact), else none.
std::optional<QString> documentFormatFromKind(const QString& kind);
// The format of a URL: by its path's extension, then its "format" or "ext"
// query value, then "pdf" for a signed link whose last segment is "pdf".
std::optional<QString> documentFormatFromUrl(const QString& url);
// The format of a file name or path by its suffix.
std::optional<QString> documentFormatDetect(const QString& path);
