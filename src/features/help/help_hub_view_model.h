#pragma once

#include "base/view_model.h"
#include "data/core/help_topic.h"
#include "features/help/help_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The hub's type filter, in menu order.
enum class HelpTypeFilter { all, prompts, howTos };

// Where the hub opens: from its location.
struct HelpHubStart {
    HelpTypeFilter type = HelpTypeFilter::all;
    std::optional<HelpTopic> topic;
};

struct HelpHubState {
    HelpTypeFilter type = HelpTypeFilter::all;
    std::optional<HelpTopic> topic; // none: all topics
    QString query; // the search text as typed
    bool busy = false; // the invite PDF is being made
};

// One entry of the hub's list, in display order: a topic's group label, or
// a catalogue item by its index in the catalogue.
struct HelpRow {
    enum class Kind { group, howTo, prompt };
    Kind kind = Kind::group;
    HelpTopic topic = HelpTopic::goalsStrategy; // the group the row sits in (the item's primary topic)
    int index = -1; // the catalogue index of an item; -1 for a group label

    bool operator==(const HelpRow&) const = default;
};

namespace help_hub {

QString typeLabel(HelpTypeFilter type);
// The topic button's label: the topic's, or "All topics".
QString topicLabel(const std::optional<HelpTopic>& topic);
// The search query: trimmed and lower-cased.
QString normalisedQuery(const QString& text);
// Whether any of `lowerTexts` (already lower-cased) contains `query` (already
// normalised); the empty query matches everything.
bool matches(const QString& query, const QStringList& lowerTexts);
// Every row the hub can show, in display order: for each topic its label,
// then the how-tos and the prompts whose primary topic it is, each in
// catalogue order. The page builds one widget per entry, once.
const QList<HelpRow>& allRows();
// The signed link of the invite PDF when it may be opened outside the app
// (http or https with a host); nothing otherwise.
std::optional<QUrl> openableInviteLink(const std::optional<QString>& link);

inline constexpr auto copiedToast = "Copied. Paste it into chat with me.";
inline constexpr auto preparingToast = "Preparing your invite PDF…";
inline constexpr auto pdfFailedToast = "I couldn't build your PDF just now. Please try again.";
inline constexpr auto pdfReadyToast = "Your invite PDF is ready to save or share.";
inline constexpr auto emptyText = "Nothing matches that yet. Try a different word or clear the filters.";

} // namespace help_hub

// The help hub: the fixed catalogue narrowed by type, topic and search.
class HelpHubViewModel : public StateViewModel<HelpHubState> {
    Q_OBJECT
public:
    explicit HelpHubViewModel(HelpServices services, HelpHubStart start = {}, QObject* parent = nullptr);

    // "/profile/help/prompts" and "/profile/help/howtos" fix the type; the
    // "topic" query value names the topic of "/profile/help" (none when it
    // names no topic).
    static HelpHubStart startFor(const QString& path, const std::optional<QString>& topicName);

    void setType(HelpTypeFilter type) { update(&HelpHubState::type, type); }
    void setTopic(std::optional<HelpTopic> topic) { update(&HelpHubState::topic, topic); }
    void setQuery(const QString& text) { update(&HelpHubState::query, text); }

    bool promptVisible(int index) const;
    bool howToVisible(int index) const;
    // The rows to show now, in display order (a group label only over items).
    QList<HelpRow> visibleRows() const;
    // Which of allRows() show now, index for index.
    QList<bool> rowVisibility() const;

    // Puts an example text on the clipboard, placeholders and all.
    void copyExample(const QString& text);
    // "Get my invite PDF": one request at a time.
    void runAction(HelpActionKind kind);

private:
    QCoro::Task<> doSupporterPdf();

    HelpServices _services;
    QList<QStringList> _promptTexts; // lower-cased title and examples, per prompt
    QList<QStringList> _howToTexts; // lower-cased title, summary and steps, per how-to
};
