#include "buses/entity_refresh_bus.h"

EntityRefreshBus& EntityRefreshBus::instance()
{
    static EntityRefreshBus* bus = new EntityRefreshBus;
    return *bus;
}

void EntityRefreshBus::notifyGoalsChanged()
{
    ++_goals;
    emit changed();
}

void EntityRefreshBus::notifySourceAdaptersChanged()
{
    ++_sourceAdapters;
    emit changed();
}

void EntityRefreshBus::notifySubjectsChanged()
{
    ++_subjects;
    emit changed();
}
