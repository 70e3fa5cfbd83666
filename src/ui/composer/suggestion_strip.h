#pragma once

#include "ui/composer/composer_texts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ChatService;
class QHBoxLayout;
class QScrollArea;

// One row of prompt chips that scrolls sideways; an edge fades while there
// is more to scroll to on that side. No chips: no height at all.
class SuggestionStrip : public QWidget {
    Q_OBJECT
public:
    explicit SuggestionStrip(QWidget* parent = nullptr);

    void setChips(const QList<composer_texts::SuggestionChip>& chips);
    const QList<composer_texts::SuggestionChip>& chips() const { return _chips; }
    void setTapHandler(std::function<void(const QString& prompt)> onTap) { _onTap = std::move(onTap); }

    bool fadesLeft() const { return _fadeLeft; }
    bool fadesRight() const { return _fadeRight; }
    QScrollArea* scrollArea() const { return _scroll; }
    // Works the two fade flags out from the scroll position.
    void updateFades();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* _scroll;
    QWidget* _row;
    QHBoxLayout* _layout;
    QWidget* _fades;
    QList<composer_texts::SuggestionChip> _chips;
    QList<composer_texts::SuggestionChip> _built; // the chips the row holds, shown or not
    std::function<void(const QString&)> _onTap;
    bool _fadeLeft = false;
    bool _fadeRight = false;
};

// The strip bound to a chat: the suggestions of its last reply, hidden
// while a turn is sent, a reply streams or the conversation loads.
class LiveSuggestionStrip : public SuggestionStrip {
    Q_OBJECT
public:
    explicit LiveSuggestionStrip(QWidget* parent = nullptr);
    void setChatService(ChatService* chat);
    ChatService* chatService() const;
    void sync();

private:
    QPointer<ChatService> _chat;
    QMetaObject::Connection _watch;
};
