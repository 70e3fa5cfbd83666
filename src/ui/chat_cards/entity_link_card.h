#pragma once

#include "base/json.h"
#include "base/link_classification.h"
#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QStackedLayout;

// What an entity link card shows once its record is fetched.
struct EntityDisplay {
    QString title;
    QString subtitle;
    friend bool operator==(const EntityDisplay&, const EntityDisplay&) = default;
};

// The one-line descriptions of fetched records (pure; a record is the map
// its service returns). A description that cannot be made throws.
namespace entity_describe {
QString prettyTaskStatus(const QString& status);
// "5 Mar", or "5 Mar 2025" outside the current year; the date as written
// (no conversion to local time); "" when it does not read.
QString shortDate(const QString& isoText, int currentYear);
QString task(const Json& task, int currentYear);
QString goal(const Json& goal, int currentYear);
QString decision(const Json& decision);
QString note(const Json& note, int currentYear);
QString strategy(const Json& strategy);
QString report(const Json& report);
QString contact(const Json& contact);
// The card's title and subtitle for a record of `kind`; none when the
// record gives no display (a team member without a name, kinds without a
// lookup).
std::optional<EntityDisplay> display(
    LinkKind kind, const Json& record, const QString& linkText, int currentYear);
} // namespace entity_describe

// Where entity cards get records from: the kind and id give the record map,
// none when there is none; a thrown error counts as a failed lookup. The
// application installs chat_card_reads::linkedRecord over the shared client
// (the general API host's GET /tasks/{id}, /goals/{id}, ...); unset, every
// lookup fails.
namespace entity_lookup {
using Source = std::function<QCoro::Task<std::optional<Json>>(LinkKind kind, QString id)>;
void install(Source source); // empty: none
QCoro::Task<std::optional<Json>> fetch(LinkKind kind, QString id);
} // namespace entity_lookup

// A link in a reply to one of the leader's records, on a line of its own:
// a skeleton row while the record loads, then the record's current name and
// state (a click opens its page, rebuilt from kind and id), or the plain
// link when the lookup failed or gave nothing. Fetched once, when first
// shown.
class EntityLinkCard : public KitWidget {
    Q_OBJECT
public:
    enum class State { loading, loaded, failed };

    EntityLinkCard(LinkKind kind, const QString& entityId, const QString& linkUrl, const QString& linkText,
        QWidget* parent = nullptr);

    State state() const { return _state; }
    const std::optional<EntityDisplay>& shown() const { return _display; }
    LinkKind kind() const { return _kind; }
    static char32_t glyphFor(LinkKind kind);

    // Opens the record's page (the loaded row's click).
    void openEntity();

Q_SIGNALS:
    void stateChanged(EntityLinkCard::State state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> doFetch();
    void showLoaded();
    void showFailed();
    void dropSkeleton();

    LinkKind _kind;
    QString _id;
    QString _url;
    QString _text;
    State _state = State::loading;
    std::optional<EntityDisplay> _display;
    bool _started = false;
    QStackedLayout* _stack;
};
