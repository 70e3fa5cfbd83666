#include "workspace/screen_context_registry.h"

#include <algorithm>

ScreenContextRegistry::ScreenContextRegistry(QString name)
    : _name(std::move(name))
{ }

ScreenContextRegistry& ScreenContextRegistry::dashboard()
{
    static ScreenContextRegistry registry(QStringLiteral("dashboard"));
    return registry;
}

void ScreenContextRegistry::registerModule(const QString& moduleId, const ScreenSnapshotModule& module)
{
    if (moduleId.isEmpty())
        return;
    auto it = std::find_if(
        _modules.begin(), _modules.end(), [&](const auto& entry) { return entry.first == moduleId; });
    if (it != _modules.end())
        it->second = module;
    else
        _modules.append({ moduleId, module });
}

void ScreenContextRegistry::unregisterModule(const QString& moduleId)
{
    if (moduleId.isEmpty())
        return;
    _modules.removeIf([&](const auto& entry) { return entry.first == moduleId; });
}

void ScreenContextRegistry::clearAll()
{
    _modules.clear();
}

QList<ScreenSnapshotModule> ScreenContextRegistry::modules() const
{
    QList<ScreenSnapshotModule> out;
    out.reserve(_modules.size());
    for (const auto& entry : _modules)
        out << entry.second;
    return out;
}

std::optional<ScreenSnapshot> ScreenContextRegistry::snapshot() const
{
    if (_modules.isEmpty())
        return std::nullopt;
    ScreenSnapshot s;
    s.source = QStringLiteral("dashboard");
    s.capturedAt = ScreenSnapshot::nowText();
    s.modules = modules();
    return s;
}
