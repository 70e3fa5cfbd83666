#pragma once

#include "base/loadable.h"
#include "data/artifacts/artifact.h"
#include "data/artifacts/saga_review_data.h"

#include <QHash>
#include <QMap>
#include <QStringList>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class QTimer;

// The review of one broadcast in the side panel: the last page fetched, the
// leader's selection of ready rows and every action the review offers. It
// refetches after each action and, while the panel shows it, every
// pollInterval until the broadcast is finished.
//
// Polling starts with the artifact (a review is opened into a visible
// panel) and follows onVisibilityChanged afterwards. Values the leader typed
// into a row and has not saved are kept per post id (drafts), so neither a
// poll nor another row's action takes them away.
class SagaReviewGridArtifact : public Artifact {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds pollInterval { 8 };
    static inline const QString loadFailedMessage
        = QStringLiteral("Couldn't load this review. Pull to try again.");

    // Reads the review through `source` (not null).
    SagaReviewGridArtifact(QString interruptId, QString sagaId, std::shared_ptr<SagaReviewDataSource> source,
        QObject* parent = nullptr);

    QString kind() const override { return QStringLiteral("saga-review-grid"); }
    // Names the saga, not a version.
    QString fingerprint() const override { return QStringLiteral("live:saga-review:") + _sagaId; }
    void onVisibilityChanged(bool visible) override;

    const QString& sagaId() const { return _sagaId; }
    const QString& interruptId() const { return _interruptId; }
    const std::optional<SagaReviewResponse>& response() const { return _review.value(); }
    // The review's load: a page shown stays through later loads and their
    // failures.
    const LoadState& loadState() const { return _review; }
    bool isLoading() const { return _review.isLoading(); }
    std::optional<QString> error() const;
    bool isPolling() const;

    // Completes when done; never fails. A silent refresh shows no loading
    // state and keeps everything as it was when it fails. An answer
    // overtaken by a newer refresh is dropped, unless it ends a shown load
    // that the newer one (a poll, the refresh after an action) left
    // standing: that one settles when it comes.
    QCoro::Task<> refresh(bool silent = false);

    const QStringList& selectedPostIds() const { return _selected; }
    bool isSelected(const QString& postId) const { return _selected.contains(postId); }
    void toggleSelected(const QString& postId);
    void selectAllUnflagged();
    void clearSelection();
    // The row of `postId` on the current page.
    const SagaReviewRow* row(const QString& postId) const;
    int readyRowCount() const;

    // --- Values typed into a ready row and not saved yet.
    const QMap<QString, QString>* draft(const QString& postId) const;
    void setDraftValue(const QString& postId, const QString& name, const QString& value);
    void discardDraft(const QString& postId);

    // True on success, false on any failure; none throws.
    QCoro::Task<bool> skipRow(QString postId);
    QCoro::Task<bool> editRowVariables(QString postId, QMap<QString, QString> variables);
    QCoro::Task<bool> regenerateSelected(QString guidance);
    QCoro::Task<bool> cancelRemaining();
    QCoro::Task<bool> release(
        QString scope, std::optional<int> canaryCount = std::nullopt, QStringList postIds = {});

protected:
    void release() override;

private:
    QList<const SagaReviewRow*> allRows() const;
    void startPolling();
    void stopPolling();
    void dropStaleState();
    // The end of every server action: a failed call is logged as `what`
    // and answers false; otherwise, while the artifact is still there,
    // `beforeRefresh` runs and a silent refresh follows.
    QCoro::Task<bool> finishAction(QCoro::Task<> call, const char* what, std::function<void()> beforeRefresh);

    QString _interruptId;
    QString _sagaId;
    SagaReviewApi _api;
    QTimer* _pollTimer = nullptr;
    Loadable<SagaReviewResponse> _review;
    QStringList _selected;
    QHash<QString, QMap<QString, QString>> _drafts;
};
