#pragma once

#include "data/direct_messages/social_message.h"
#include "features/messaging/messaging_services.h"
#include "ui/kit/kit_widget.h"

#include <QPointer>
#include <QWidget>

class ContextualListView;
class ElegantListControls;
class LazyRowColumn;
class LoadFaces;
class MessagingInboxViewModel;
class QScrollArea;
class QVBoxLayout;

// One conversation of the inbox: initial, name (bold while unread) with the
// platform's mark, age, "on <account>", snippet and the unread pill.
class MessagingConversationRow : public KitWidget {
    Q_OBJECT
public:
    struct Content {
        QString name;
        QString platformLabel; // "" hides the mark
        QString age;
        QString account; // "" hides the line
        QString snippet; // "No messages yet" when absent
        qint64 unread = 0;
    };
    explicit MessagingConversationRow(const Content& content, QWidget* parent = nullptr);
    const Content& content() const { return _content; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    Content _content;
};

// "/messaging": the direct-message inbox over MessagingInboxViewModel.
class MessagingPage : public QWidget {
    Q_OBJECT
public:
    explicit MessagingPage(MessagingServices services = {}, QWidget* parent = nullptr);

    MessagingInboxViewModel* viewModel() const { return _vm; }
    ElegantListControls* controls() const { return _controls; }
    // The rows built (those in view).
    QList<MessagingConversationRow*> rows() const;
    LazyRowColumn* list() const { return _list; }
    QString shownMessage() const; // the coming-soon, empty or error text on show
    ContextualListView* snapshotView() const { return _snapshot; }

private:
    void render();
    void renderControls();

    MessagingInboxViewModel* _vm;
    ContextualListView* _snapshot = nullptr;
    ElegantListControls* _controls = nullptr;
    LoadFaces* _faces = nullptr;
    LazyRowColumn* _list = nullptr; // the faces' content
    QString _message;
};
