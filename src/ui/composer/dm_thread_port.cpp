#include "ui/composer/dm_thread_port.h"

namespace dm_thread_port {

namespace {

Factory& slot()
{
    static Factory factory;
    return factory;
}

} // namespace

void install(Factory factory)
{
    slot() = std::move(factory);
}

const Factory& installed()
{
    return slot();
}

} // namespace dm_thread_port
