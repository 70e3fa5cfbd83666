#include "shell/shell_slots.h"

ShellSlots& ShellSlots::instance()
{
    static ShellSlots instance;
    return instance;
}
