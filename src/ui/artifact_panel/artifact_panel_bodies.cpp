#include "ui/artifact_panel/artifact_panel_bodies.h"

#include <QList>

namespace {
QList<artifact_panel::BodyFactory>& bodies()
{
    static QList<artifact_panel::BodyFactory> list;
    return list;
}
QList<artifact_panel::HeaderActionFactory>& actions(artifact_panel::HeaderPlacement placement)
{
    static QList<artifact_panel::HeaderActionFactory> leading;
    static QList<artifact_panel::HeaderActionFactory> trailing;
    return placement == artifact_panel::HeaderPlacement::leading ? leading : trailing;
}
} // namespace

void artifact_panel::addBodyFactory(BodyFactory factory)
{
    if (factory)
        bodies() << std::move(factory);
}

void artifact_panel::addHeaderActionFactory(HeaderPlacement placement, HeaderActionFactory factory)
{
    if (factory)
        actions(placement) << std::move(factory);
}

const QList<artifact_panel::BodyFactory>& artifact_panel::bodyFactories()
{
    return bodies();
}

const QList<artifact_panel::HeaderActionFactory>& artifact_panel::headerActionFactories(
    HeaderPlacement placement)
{
    return actions(placement);
}

void artifact_panel::clearFactoriesForTesting()
{
    bodies().clear();
    actions(HeaderPlacement::leading).clear();
    actions(HeaderPlacement::trailing).clear();
}
