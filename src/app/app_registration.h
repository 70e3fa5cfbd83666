#pragma once

// What the application root registers once per process, before the router
// and the shell are built.

// The shell's own pages and slots (sidebar, team pill and scope column,
// "/compact"), then every feature module's routes, in the generated list's
// order. A second call does nothing.
void registerApplicationRoutes();

// What the application keeps per account beside the features (the shared
// composer's draft is cleared at sign-out), then every feature module's
// account-scope registration. A second call does nothing.
void registerAccountScopeParts();
