#pragma once

#include "data/chat_records/bound_artifact.h"
#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The files icon's view of a conversation's file list.
struct ConversationFilesState {
    bool loading = true;
    std::optional<QString> error;
    QList<BoundArtifact> files;
};

// Holds the list state; the icon and an open popup both follow it.
class ConversationFilesModel : public QObject {
    Q_OBJECT
public:
    using Lister = std::function<QCoro::Task<QList<BoundArtifact>>(QString conversationId)>;

    explicit ConversationFilesModel(QObject* parent = nullptr);
    const ConversationFilesState& state() const { return _state; }
    void setState(ConversationFilesState state);

    // Where lists come from: the application installs
    // ConversationArtifactService::list over the shared client; unset, every
    // list fails.
    static void install(Lister lister);
    static QCoro::Task<QList<BoundArtifact>> list(QString conversationId);

Q_SIGNALS:
    void changed();

private:
    ConversationFilesState _state;
};

// A small button in a top bar with the number of files bound to the
// conversation in view; a click opens a popup that lists them, and picking
// one opens it in the side panel. Nothing shows while there are no files.
// Reloads when its conversation changes and when the panel reports that
// this conversation's files (or every conversation's) changed.
class ConversationFilesIcon : public KitWidget {
    Q_OBJECT
public:
    ConversationFilesIcon(const QString& conversationId, int popupWidth, QWidget* parent = nullptr);

    const QString& conversationId() const { return _conversationId; }
    void setConversationId(const QString& conversationId);
    ConversationFilesModel* model() const { return _model; }
    int loads() const { return _loads; }
    void showPopup();

    // A popup body for `state`; `chosen` gets the file picked.
    static QWidget* createPopupBody(
        const ConversationFilesState& state, std::function<void(const BoundArtifact&)> chosen);

    // For the shell's top-bar slot: ConversationFilesSlot::setFactory(&ConversationFilesIcon::create).
    static QWidget* create(const QString& conversationId, int popupWidth);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    QCoro::Task<> doLoad(QString conversationId);
    void sync();

    QString _conversationId;
    int _popupWidth;
    ConversationFilesModel* _model;
    class CardPressable* _button;
    class KitLabel* _count;
    int _loads = 0;
    bool _shown = false;
};
