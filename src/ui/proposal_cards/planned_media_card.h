#pragma once

#include "ui/approvals/payload_kind_registry.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <any>
#include <memory>

class QVBoxLayout;

// The edits of every item a media proposal plans (images, video parts),
// kept in the approval card's controller while the same proposals are
// shown, so that a redraw keeps what the leader changed.
template<typename Payload, typename Edits> struct KeptMediaEdits {
    QList<std::shared_ptr<Edits>> handles;
    QList<Payload> payloads;
    std::shared_ptr<int> selected;

    // The kept edits when the controller holds them for the same proposals
    // (by proposal id, in order), else fresh ones made from `payloads`;
    // stored back in the controller either way.
    static const KeptMediaEdits& keep(HitlPayloadController& controller, const QList<Payload>& payloads)
    {
        KeptMediaEdits next;
        next.payloads = payloads;
        const auto* kept = std::any_cast<KeptMediaEdits>(&controller.slot);
        bool reuse = kept && kept->payloads.size() == payloads.size();
        for (qsizetype i = 0; reuse && i < payloads.size(); ++i)
            reuse = kept->payloads[i].proposalId == payloads[i].proposalId;
        if (reuse) {
            next.handles = kept->handles;
            next.selected = kept->selected;
        } else {
            for (const Payload& payload : payloads)
                next.handles.append(std::make_shared<Edits>(payload));
            next.selected = std::make_shared<int>(0);
        }
        controller.slot = std::move(next);
        return *std::any_cast<KeptMediaEdits>(&controller.slot);
    }

    // Every item as the leader left it (its proposal when it has no edits).
    QList<Payload> edited() const
    {
        QList<Payload> result;
        for (qsizetype i = 0; i < payloads.size(); ++i) {
            const std::shared_ptr<Edits>& handle = handles.value(i);
            result.append(handle ? handle->edited : payloads[i]);
        }
        return result;
    }
};

// A planned image's or video's card, drawn again from its edits after every
// change: each build hands its frame to showFrame, which takes the place
// of the last one.
class PlannedMediaCard : public QWidget {
    Q_OBJECT
protected:
    PlannedMediaCard(const QString& objectName, QString heading, QWidget* parent);
    const QString& heading() const { return _heading; }
    void showFrame(QWidget* frame);

private:
    QString _heading;
    QVBoxLayout* _box = nullptr;
    QWidget* _frame = nullptr;
};

// Several planned items shown as one set: an optional line, a chooser of
// numbered rows and the items' cards under it, only the chosen card visible
// (all keep their edits). A subclass adds its cards in order and fills the
// chooser; `selected` is shared with the controller so that a redraw keeps
// the choice.
class PlannedMediaParts : public QWidget {
    Q_OBJECT
public:
    int selectedIndex() const { return *_selected; }
    void select(int index);

protected:
    // `intro`, when not empty, is a small line above the chooser.
    PlannedMediaParts(const QString& objectName, const QString& intro, qsizetype count,
        std::shared_ptr<int> selected, QWidget* parent);
    // The next item's card, under the chooser.
    void addCard(QWidget* card);
    // Builds the chooser again through addChooserLines.
    void rebuildChooser();
    virtual void addChooserLines(QVBoxLayout* rows, QWidget* parent) = 0;
    // The chooser row of item `index`: a tap chooses it.
    void addChooserRow(
        QVBoxLayout* rows, QWidget* parent, int index, const QString& title, const QString& detail);

private:
    qsizetype _count;
    std::shared_ptr<int> _selected;
    QVBoxLayout* _column;
    QVBoxLayout* _chooser;
    QWidget* _rows = nullptr;
    QList<QWidget*> _cards;
};

namespace planned_media {
// Takes a widget off screen and deletes it once its events are done;
// `widget` becomes null.
void discard(QWidget*& widget);
} // namespace planned_media
