#include "platform/scope_generation.h"

namespace {

quint64 g_generation = 1;

} // namespace

namespace scope_generation {

quint64 current()
{
    return g_generation;
}

quint64 advance()
{
    return ++g_generation;
}

} // namespace scope_generation
