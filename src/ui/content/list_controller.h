#pragma once

#include "base/loadable.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class QWidget;
class SetupListPage;

// The type-independent part of ListController: the load state, the search
// text and the reload. A load that a newer one overtook is dropped.
class ListControllerBase : public QObject {
    Q_OBJECT
public:
    explicit ListControllerBase(QObject* parent = nullptr);

    // The items' load: a failure keeps the items of the last load.
    virtual const LoadState& loadState() const = 0;
    bool isLoading() const { return loadState().isLoading(); }
    std::optional<QString> error() const { return loadState().failure(); }
    QString searchText() const { return _search; }
    // The trimmed lower-case search text.
    QString needle() const { return _search.trimmed().toLower(); }
    void setSearchText(const QString& text);
    // How a failed load reads; unset: the exception's friendly message.
    void setErrorText(std::function<QString(std::exception_ptr)> describe)
    {
        _describe = std::move(describe);
    }

    // Loads again (the page's refresh, F5, Ctrl+R, "Try again").
    void reload();
    QCoro::Task<> reloadNow();
    // Runs `action`; when it reports a change (true) the list loads again.
    QCoro::Task<bool> runThenReload(std::function<QCoro::Task<bool>()> action);

Q_SIGNALS:
    void changed();

protected:
    // Runs one load of the items in the load state.
    virtual QCoro::Task<> load() = 0;
    // The failure's words: the page's own, else the exception's friendly message.
    QString describe(std::exception_ptr error) const;

private:
    QString _search;
    std::function<QString(std::exception_ptr)> _describe;
};

// The controller of a simple list page: the items from one loader, the
// loading and error states, a search over the loaded items, the "nothing
// matches" case, the menu entries each item's state offers and a reload after
// an action. bindPage() keeps a SetupListPage in line with it.
template<typename T> class ListController : public ListControllerBase {
public:
    using Load = std::function<QCoro::Task<QList<T>>()>;
    using Matches = std::function<bool(const T& item, const QString& needle)>;
    using StateOf = std::function<QString(const T& item)>;

    ListController(Load load, Matches matches, QObject* parent = nullptr)
        : ListControllerBase(parent)
        , _load(std::move(load))
        , _matches(std::move(matches))
    { }

    const LoadState& loadState() const override { return _items; }
    const QList<T>& items() const { return _items.valueOrEmpty(); }
    bool matches(const T& item) const
    {
        const QString n = needle();
        return n.isEmpty() || !_matches || _matches(item, n);
    }
    QList<T> shown() const
    {
        QList<T> out;
        for (const T& item : items()) {
            if (matches(item))
                out.append(item);
        }
        return out;
    }
    // Loaded without error and nothing at all.
    bool isEmpty() const { return _items.isLoaded() && items().isEmpty(); }
    // Items loaded, a search set and none of them matches it.
    bool isNoMatch() const { return !items().isEmpty() && !needle().isEmpty() && shown().isEmpty(); }

    // The menu entries by item state ("active" -> {"Pause", "Archive"}); a
    // state the table lacks offers `fallback`.
    void setMenuTable(StateOf stateOf, QHash<QString, QStringList> table, QStringList fallback = {})
    {
        _stateOf = std::move(stateOf);
        _menu = std::move(table);
        _menuFallback = std::move(fallback);
    }
    QStringList menuFor(const T& item) const
    {
        if (!_stateOf)
            return _menuFallback;
        return _menu.value(_stateOf(item), _menuFallback);
    }

    // Keeps `page` in line: loading, the error with "Try again" (its refresh
    // reloads), the shown rows, the no-match line or the empty widget.
    void bindPage(SetupListPage* page, std::function<QWidget*(const T& item)> row,
        std::function<QWidget*()> noMatch, std::function<QWidget*()> empty);

protected:
    QCoro::Task<> load() override
    {
        auto task = _load();
        const typename Loadable<QList<T>>::Describe words
            = [this](std::exception_ptr error) { return describe(error); };
        const typename Loadable<QList<T>>::Changed told = [this] { Q_EMIT changed(); };
        co_await _items.run(this, std::move(task), words, told);
    }

private:
    Load _load;
    Matches _matches;
    StateOf _stateOf;
    QHash<QString, QStringList> _menu;
    QStringList _menuFallback;
    Loadable<QList<T>> _items;
};

namespace list_controller {
// Brings `page` in line with the controller's load state and rows.
void render(SetupListPage* page, const ListControllerBase& controller, int count,
    std::function<QWidget*(int index)> builder);
void connectRefresh(SetupListPage* page, ListControllerBase* controller);
} // namespace list_controller

template<typename T>
void ListController<T>::bindPage(SetupListPage* page, std::function<QWidget*(const T& item)> row,
    std::function<QWidget*()> noMatch, std::function<QWidget*()> empty)
{
    QPointer<SetupListPage> target(page);
    auto draw = [this, target, row, noMatch, empty] {
        if (!target)
            return;
        std::function<QWidget*(int)> builder;
        int count = 0;
        if (isNoMatch()) {
            count = noMatch ? 1 : 0;
            builder = [noMatch](int) { return noMatch(); };
        } else if (isEmpty()) {
            count = empty ? 1 : 0;
            builder = [empty](int) { return empty(); };
        } else {
            const QList<T> rows = shown();
            count = int(rows.size());
            builder = [rows, row](int index) { return row(rows.at(index)); };
        }
        list_controller::render(target, *this, count, std::move(builder));
    };
    QObject::connect(this, &ListControllerBase::changed, page, draw);
    list_controller::connectRefresh(page, this);
    draw();
}
