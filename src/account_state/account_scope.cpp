#include "account_state/account_scope.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "platform/scope_generation.h"

#include <unordered_map>

namespace {

struct Reset {
    int id = 0;
    QString name;
    AccountScope::Binding binding = AccountScope::Binding::team;
    std::function<QCoro::Task<>()> run;
};

struct Registry {
    std::unordered_map<std::type_index, std::function<std::unique_ptr<void, void (*)(void*)>()>> factories;
    std::vector<Reset> resets;
    int nextId = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

std::unique_ptr<AccountScope>& currentSlot()
{
    // Lives to the end of the process like the other shared instances: the
    // last scope's objects are not destroyed after the application object.
    static auto* scope = new std::unique_ptr<AccountScope>();
    return *scope;
}

QString reasonName(ScopeEnd reason)
{
    return reason == ScopeEnd::signOut ? QStringLiteral("sign-out") : QStringLiteral("team switch");
}

QCoro::Task<> runSync(std::function<void()> reset)
{
    reset();
    co_return;
}

} // namespace

AccountScope::AccountScope(quint64 generation)
    : _generation(generation)
{ }

AccountScope::~AccountScope()
{
    while (!_objects.empty())
        _objects.pop_back();
}

AccountScope& AccountScope::current()
{
    std::unique_ptr<AccountScope>& slot = currentSlot();
    if (!slot)
        slot.reset(new AccountScope(scope_generation::current()));
    return *slot;
}

quint64 AccountScope::currentGeneration()
{
    return scope_generation::current();
}

void* AccountScope::find(const std::type_index& type) const
{
    for (const Entry& entry : _objects) {
        if (entry.type == type)
            return entry.object.get();
    }
    return nullptr;
}

void* AccountScope::adopt(const std::type_index& type, Holder object)
{
    if (!object)
        throw std::logic_error(std::string("AccountScope: the factory made nothing for ") + type.name());
    void* raw = object.get();
    _objects.push_back(Entry { type, std::move(object) });
    return raw;
}

const AccountScope::Factory* AccountScope::factoryFor(const std::type_index& type)
{
    const auto& factories = registry().factories;
    const auto it = factories.find(type);
    return it == factories.end() ? nullptr : &it->second;
}

void AccountScope::setFactory(const std::type_index& type, Factory factory)
{
    registry().factories.insert_or_assign(type, std::move(factory));
}

int AccountScope::addReset(QString name, Binding binding, std::function<void()> reset)
{
    return addAsyncReset(std::move(name), binding, [reset = std::move(reset)] { return runSync(reset); });
}

int AccountScope::addAsyncReset(QString name, Binding binding, std::function<QCoro::Task<>()> reset)
{
    Registry& r = registry();
    const int id = r.nextId++;
    r.resets.push_back(Reset { id, std::move(name), binding, std::move(reset) });
    return id;
}

void AccountScope::removeReset(int id)
{
    std::vector<Reset>& resets = registry().resets;
    std::erase_if(resets, [id](const Reset& reset) { return reset.id == id; });
}

QCoro::Task<> AccountScope::end(ScopeEnd reason)
{
    // From here on a late answer of the ending scope is dropped, and every
    // lookup reaches the fresh scope.
    std::unique_ptr<AccountScope> ending = std::move(currentSlot());
    const quint64 next = scope_generation::advance();
    currentSlot().reset(new AccountScope(next));
    ending.reset();
    debugPrint(QStringLiteral("[AccountScope] Ended for ") + reasonName(reason) + QStringLiteral("; scope ")
        + QString::number(next) + QStringLiteral(" begins"));

    // A reset registered or removed while another one runs does not disturb
    // this pass.
    const std::vector<Reset> resets = registry().resets;
    for (const Reset& reset : resets) {
        if (reset.binding == Binding::account && reason != ScopeEnd::signOut)
            continue;
        try {
            co_await reset.run();
        } catch (...) {
            debugPrint(QStringLiteral("[AccountScope] Reset of ") + reset.name + QStringLiteral(" failed: ")
                + describeException(std::current_exception()));
        }
    }
    Q_EMIT AccountScopeNotifier::instance().ended(reason);
}

AccountScopeNotifier& AccountScopeNotifier::instance()
{
    static AccountScopeNotifier* shared = new AccountScopeNotifier();
    return *shared;
}
