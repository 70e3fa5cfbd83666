#pragma once

#include "data/chat_payloads/image_proposal_payload.h"
#include "ui/proposal_cards/planned_media_card.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QVBoxLayout;
class QStackedLayout;

// What an image card edits, kept by the approval card's controller while
// the same proposals are shown, so a redraw keeps the leader's edits.
struct ImageCardEdits {
    ImageProposalPayloadV1 edited;
    explicit ImageCardEdits(const ImageProposalPayloadV1& proposed);
};
using ImageCardHandle = std::shared_ptr<ImageCardEdits>;

namespace image_proposal {

bool logoAvailable(const ImageProposalPayloadV1& payload);
// True when the reason, in lower case, has both "brand kit" and "set up".
bool mentionsBrandKitSetup(const QString& reason);
// Whether refining is offered: the first image's creativeDepth is exactly
// "branded".
bool creativeDepthIsBranded(const Json& payload);

} // namespace image_proposal

// One planned image: the brief, a choice of directions, a note, the shape,
// brand colours and logo; every choice applies at once.
class ImageProposalCard : public PlannedMediaCard {
    Q_OBJECT
public:
    ImageProposalCard(ImageCardHandle handle, QString heading, QWidget* parent = nullptr);

    const ImageProposalPayloadV1& edited() const { return _handle->edited; }
    void apply(const ImageProposalChanges& changes);

private:
    void rebuild();

    ImageCardHandle _handle;
};

// Several images planned as one set: a numbered chooser and one card per
// image, only the chosen one visible (all keep their edits).
class ImagePartsProposalCard : public PlannedMediaParts {
    Q_OBJECT
public:
    ImagePartsProposalCard(
        QList<ImageCardHandle> handles, std::shared_ptr<int> selected, QWidget* parent = nullptr);

    QList<ImageProposalCard*> cards() const { return _cards; }

protected:
    void addChooserLines(QVBoxLayout* rows, QWidget* parent) override;

private:
    QList<ImageCardHandle> _handles;
    QList<ImageProposalCard*> _cards;
};
