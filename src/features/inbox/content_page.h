#pragma once

#include "data/chat/conversation.h"
#include "net/paginated_response.h"
#include "ui/kit/clean_chat_list_item.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>

template<typename T> class PaginatedListView;

// "/content": the leader's past conversations with the assistant, 20 a page,
// each opening the whole conversation. A row's preview is its last message
// as plain text.
class ContentPage : public QWidget {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<PaginatedResponse<Conversation>>(int page, int limit)>;
    // `fetch` unset: ConversationService over the shared client; `open`
    // unset: the router.
    explicit ContentPage(
        Fetch fetch = {}, std::function<void(const QString& location)> open = {}, QWidget* parent = nullptr);

    PaginatedListView<Conversation>* list() const { return _list; }
    static CleanChatListItem::Content rowOf(const Conversation& conversation);
    static QString routeOf(const Conversation& conversation);

private:
    // rowOf() for painting: each preview's plain text is worked out once.
    CleanChatListItem::Content shownRow(const Conversation& conversation) const;

    PaginatedListView<Conversation>* _list = nullptr;
    mutable QHash<QString, QString> _plainPreviews; // by the message's markdown
};
