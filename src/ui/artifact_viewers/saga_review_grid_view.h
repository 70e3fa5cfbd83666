#pragma once

#include "ui/kit/load_faces.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class ElegantTextField;
class KitLabel;
class PrimaryButton;
class QScrollArea;
class QVBoxLayout;
class SagaReviewGridArtifact;
class SagaReviewSectionBlock;
class TextActionButton;

// The panel body of a broadcast review: a skeleton while the first page
// loads, an error with "Try again", or the review with its channel blocks
// and the bar at the bottom that sends, reworks or holds the drafts.
// "Send the rest" and "Hold the rest" also answer the chat interrupt that
// asked for the review (in the conversation it was opened from).
//
// Only a member allowed to send broadcasts gets the send and hold
// controls; others read the review and see why they cannot act.
class SagaReviewGridView : public QWidget {
    Q_OBJECT
public:
    SagaReviewGridView(
        SagaReviewGridArtifact* artifact, std::optional<QString> conversationId, QWidget* parent = nullptr);

    // The face on show: loading (the skeleton), failed, or content (the
    // review).
    LoadFaces::Phase phase() const { return _faces->phase(); }
    bool isBusy() const { return _busy; }

    // Test access.
    KitLabel* titleLabel() const { return _title; }
    KitLabel* countsLabel() const { return _counts; }
    KitLabel* notShownLabel() const { return _notShown; }
    KitLabel* progressLabel() const { return _progress; }
    // The failure's message while the failure shows, else empty.
    QString errorText() const;
    KitLabel* rightsLabel() const { return _rights; }
    // The failure's "Try again" while it shows.
    TextActionButton* retryButton() const;
    TextActionButton* selectAllButton() const { return _selectAll; }
    TextActionButton* clearButton() const { return _clear; }
    KitLabel* selectedLabel() const { return _selectedCount; }
    TextActionButton* reworkToggle() const { return _reworkToggle; }
    PrimaryButton* sendSelectedButton() const { return _sendSelected; }
    ElegantTextField* reworkField() const { return _reworkField; }
    TextActionButton* reworkSendButton() const { return _reworkSend; }
    TextActionButton* holdRestButton() const { return _holdRest; }
    PrimaryButton* sendRestButton() const { return _sendRest; }
    QList<SagaReviewSectionBlock*> sections() const;

private:
    void rebuild();
    void syncBar();
    void sendSelected();
    void submitRework();
    void sendRemainder();
    void cancelRemaining();
    void setBusy(bool busy);
    QWidget* buildReview();
    QWidget* buildBar();

    QPointer<SagaReviewGridArtifact> _artifact;
    std::optional<QString> _conversationId;
    bool _busy = false;
    bool _reworkOpen = false;

    LoadFaces* _faces = nullptr;
    QWidget* _review = nullptr;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _sectionsLayout = nullptr;
    QHash<QString, SagaReviewSectionBlock*> _sections;
    QStringList _sectionOrder;

    KitLabel* _title = nullptr;
    KitLabel* _counts = nullptr;
    KitLabel* _notShown = nullptr;
    TextActionButton* _selectAll = nullptr;
    TextActionButton* _clear = nullptr;
    TextActionButton* _export = nullptr;

    QWidget* _selectionBar = nullptr;
    KitLabel* _selectedCount = nullptr;
    TextActionButton* _reworkToggle = nullptr;
    PrimaryButton* _sendSelected = nullptr;
    QWidget* _reworkLine = nullptr;
    ElegantTextField* _reworkField = nullptr;
    TextActionButton* _reworkSend = nullptr;
    KitLabel* _progress = nullptr;
    KitLabel* _rights = nullptr;
    TextActionButton* _holdRest = nullptr;
    PrimaryButton* _sendRest = nullptr;
};
