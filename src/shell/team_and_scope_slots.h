#pragma once

// Installs the team pill and the scope column into the desktop shell's slots
// and the team selector's page into the route table. Call once, before the
// router and the shell are built.
void installTeamAndScopeSlots();
