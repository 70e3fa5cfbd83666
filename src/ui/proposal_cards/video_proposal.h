#pragma once

#include "data/chat_payloads/video_proposal_payload.h"
#include "ui/proposal_cards/planned_media_card.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QVBoxLayout;

// What a video card edits, kept by the approval card's controller while the
// same parts are shown.
struct VideoCardEdits {
    VideoProposalPayloadV1 edited;
    explicit VideoCardEdits(const VideoProposalPayloadV1& proposed)
        : edited(proposed)
    { }
};
using VideoCardHandle = std::shared_ptr<VideoCardEdits>;

namespace video_proposal {

// The trimmed words to be spoken, when present and at most 5,000 characters.
std::optional<QString> spokenWords(const VideoProposalPayloadV1& payload);
// {15, 30, 45, 60} and the current length, sorted, without repeats.
QList<qint64> durationOptions(qint64 current);
QString soundHelper(const VideoProposalPayloadV1& payload);
// "45 seconds in total", "1 minute in total", "2 minutes 30 seconds in total".
QString totalLabel(qint64 seconds);

} // namespace video_proposal

// One planned video: what it says and covers, and its production settings,
// each a one-tap choice that applies at once.
class VideoProposalCard : public PlannedMediaCard {
    Q_OBJECT
public:
    VideoProposalCard(VideoCardHandle handle, QString heading, QWidget* parent = nullptr);

    const VideoProposalPayloadV1& edited() const { return _handle->edited; }
    void apply(const VideoProposalChanges& changes);

private:
    void rebuild();

    VideoCardHandle _handle;
};

// A video in parts: the parts with their total running time, one part's
// card on show at a time (all keep their edits).
class VideoPartsProposalCard : public PlannedMediaParts {
    Q_OBJECT
public:
    VideoPartsProposalCard(QList<VideoCardHandle> handles, QList<VideoProposalPayloadV1> proposed,
        std::shared_ptr<int> selected, QWidget* parent = nullptr);

    QList<VideoProposalCard*> cards() const { return _cards; }

protected:
    void addChooserLines(QVBoxLayout* rows, QWidget* parent) override;

private:
    QList<VideoCardHandle> _handles;
    QList<VideoProposalPayloadV1> _proposed;
    QList<VideoProposalCard*> _cards;
};
