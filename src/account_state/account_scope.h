#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

// Why an account scope ends: the user acts for another team, or the
// session ended (sign-out, session expiry, account deletion).
enum class ScopeEnd { teamSwitch, signOut };

// Everything the client keeps for the signed-in account and its acting team
// lives for one account scope; a team switch and every end of a session end
// the scope and start a fresh one, so nothing of one account or team shows
// in the next.
//
// Two kinds of state take part:
//   - objects owned by the scope, looked up by type and made on first use
//     within the current scope (from the factory a feature provided, else
//     default-constructed), destroyed when the scope ends:
//         AccountScope::provide<TaskCache>([] { return std::make_unique<TaskCache>(); });
//         TaskCache& cache = AccountScope::current().get<TaskCache>();
//   - process-wide state that holds account data and must stay process-wide
//     (a notifier the shell connects to, a store on disk): its reset is
//     registered once and run when a scope ends. Team-bound state is reset
//     at every end, account-bound state only when the session ends.
//
// The core's own account state (the acting team, the focus, the data cache,
// the session context cache) is reset by endAccountScope() in auth, the one
// function sign-out and the team switch end a scope through; features
// register theirs from FeatureModule::registerAccountScope.
//
// A coroutine that reads or writes scoped state takes the generation before
// it suspends and drops its answer when the scope has ended meanwhile:
//
//     const quint64 scope = AccountScope::currentGeneration();
//     Json page = co_await fetch();
//     if (!AccountScope::isCurrent(scope))
//         co_return; // an answer for the previous account or team
//
// References from get() are valid only within the scope: hold a generation
// (or a QPointer to a QObject) across a suspension, never the reference.
// User-interface thread only.
class AccountScope {
public:
    enum class Binding { team, account };

    AccountScope(const AccountScope&) = delete;
    AccountScope& operator=(const AccountScope&) = delete;
    ~AccountScope();

    static AccountScope& current();
    // 1 for the first scope of the process; one more after every end.
    static quint64 currentGeneration();
    static bool isCurrent(quint64 generation) { return generation == currentGeneration(); }
    quint64 generation() const { return _generation; }

    // The scope's object of type T, made on first use.
    template<class T> T& get();
    // Whether the scope made its T already.
    template<class T> bool has() const { return find(typeid(T)) != nullptr; }

    // How get<T>() makes a T; a later call replaces the factory (for the
    // next object made).
    template<class T> static void provide(std::function<std::unique_ptr<T>()> factory);

    // Registers the reset of process-wide state; resets run in the order
    // registered, after the ending scope's objects were destroyed. The
    // answer identifies the registration for removeReset().
    static int addReset(QString name, Binding binding, std::function<void()> reset);
    static int addAsyncReset(QString name, Binding binding, std::function<QCoro::Task<>()> reset);
    static void removeReset(int id);

    // Ends the current scope: the generation moves on (late answers of the
    // ending scope are dropped from here on), a fresh scope becomes current,
    // the ended scope's objects are destroyed (last made, first destroyed),
    // then the registered resets run that `reason` calls for (a failing
    // reset is logged and the others still run), and finally
    // AccountScopeNotifier::ended() is emitted. Called through
    // endAccountScope().
    static QCoro::Task<> end(ScopeEnd reason);

private:
    using Holder = std::unique_ptr<void, void (*)(void*)>;
    using Factory = std::function<Holder()>;

    explicit AccountScope(quint64 generation);

    template<class T> static void destroy(void* object) { delete static_cast<T*>(object); }
    template<class T> static Holder make();
    void* find(const std::type_index& type) const;
    void* adopt(const std::type_index& type, Holder object);
    static const Factory* factoryFor(const std::type_index& type);
    static void setFactory(const std::type_index& type, Factory factory);

    struct Entry {
        std::type_index type;
        Holder object;
    };

    quint64 _generation;
    std::vector<Entry> _objects; // in the order made
};

// Tells widgets and services that a scope ended, after its resets ran.
class AccountScopeNotifier : public QObject {
    Q_OBJECT
public:
    static AccountScopeNotifier& instance();

Q_SIGNALS:
    void ended(ScopeEnd reason);

private:
    AccountScopeNotifier() = default;
};

template<class T> AccountScope::Holder AccountScope::make()
{
    if (const Factory* factory = factoryFor(typeid(T)))
        return (*factory)();
    if constexpr (std::is_default_constructible_v<T>) {
        return Holder(new T(), &destroy<T>);
    } else {
        throw std::logic_error(std::string("AccountScope: no factory for ") + typeid(T).name());
    }
}

template<class T> T& AccountScope::get()
{
    if (void* found = find(typeid(T)))
        return *static_cast<T*>(found);
    return *static_cast<T*>(adopt(typeid(T), make<T>()));
}

template<class T> void AccountScope::provide(std::function<std::unique_ptr<T>()> factory)
{
    setFactory(
        typeid(T), [factory = std::move(factory)] { return Holder(factory().release(), &destroy<T>); });
}
