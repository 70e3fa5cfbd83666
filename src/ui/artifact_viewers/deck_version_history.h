#pragma once

#include "base/loadable.h"
#include "data/artifacts/studio_document_io.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class ArtifactPanelController;
class DeckArtifact;
class LoadFaces;
class QVBoxLayout;
class TextActionButton;

// The versions of a deck, newest first: open any of them in the panel, or
// revert the deck to an older one (the server makes it the new latest
// version; nothing is deleted) and reopen the deck on it.
class DeckVersionHistoryBody : public QWidget {
    Q_OBJECT
public:
    DeckVersionHistoryBody(DeckArtifact* artifact, QPointer<QWidget> host,
        QPointer<ArtifactPanelController> controller, QString title, std::function<void()> close,
        QWidget* parent = nullptr);

    // The versions' load; a failure keeps the versions of an earlier load.
    const LoadState& loadState() const { return _load; }
    // The versions of the last load that gave some, newest first.
    const QList<DeckVersion>& versions() const;
    const std::optional<QString>& revertingId() const { return _reverting; }
    // Test access: the row actions of the version at `index` (newest first).
    TextActionButton* openButton(int index) const;
    TextActionButton* revertButton(int index) const;
    QString errorText() const;
    void fetch();
    void openVersion(const DeckVersion& version);
    void revertTo(const DeckVersion& version);

private:
    void rebuild();

    QString _deckId;
    QPointer<QWidget> _host;
    QPointer<ArtifactPanelController> _controller;
    QString _title;
    std::function<void()> _close;
    Loadable<QList<DeckVersion>> _load;
    std::optional<QString> _reverting;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _list = nullptr;
    QList<TextActionButton*> _openButtons;
    QList<TextActionButton*> _revertButtons;
};

namespace DeckVersionHistorySheet {
// Opens the sheet over `host`'s window; completes when it closes.
QCoro::Task<> show(DeckArtifact* artifact, QWidget* host, ArtifactPanelController* controller, QString title);
} // namespace DeckVersionHistorySheet
