#include "shell/screen_context_scope.h"

#include "workspace/screen_context_registry.h"

#include <QVBoxLayout>

namespace {

qint64 previewRows(const Json& metadata)
{
    const auto it = metadata.find("previewItems");
    if (it == metadata.end() || !it->is_array())
        return 0;
    qint64 rows = 0;
    for (const Json& item : *it) {
        if (item.is_object())
            ++rows;
    }
    return rows;
}

qint64 previewRemainder(const Json& metadata)
{
    const auto it = metadata.find("previewRemainder");
    if (it == metadata.end() || !it->is_number())
        return 0;
    return it->is_number_integer() ? it->get<qint64>() : static_cast<qint64>(it->get<double>());
}

} // namespace

ScreenContextScope::ScreenContextScope(const ScreenContextTile& tile, const QString& moduleId, QWidget* child,
    QWidget* parent, ScreenContextRegistry* registry)
    : QWidget(parent)
    , _registry(registry ? registry : &ScreenContextRegistry::dashboard())
    , _tile(tile)
    , _moduleId(moduleId)
    , _child(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    registerModule();
}

ScreenContextScope::~ScreenContextScope()
{
    _registry->unregisterModule(_moduleId);
}

void ScreenContextScope::setTile(const ScreenContextTile& tile, const QString& moduleId)
{
    if (moduleId != _moduleId)
        _registry->unregisterModule(_moduleId);
    _tile = tile;
    _moduleId = moduleId;
    registerModule();
}

ScreenSnapshotModule ScreenContextScope::moduleFor(const ScreenContextTile& tile, const QString& moduleId)
{
    const Json metadata = tile.metadata && tile.metadata->is_object() ? *tile.metadata : Json::object();
    ScreenSnapshotModule module;
    module.moduleId = moduleId;
    module.title = tile.title;
    module.itemCount = previewRows(metadata) + previewRemainder(metadata);
    module.summary = tile.subtitle;
    module.envelope = metadata;
    return module;
}

void ScreenContextScope::registerModule()
{
    _registry->registerModule(_moduleId, moduleFor(_tile, _moduleId));
}
