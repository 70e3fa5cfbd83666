#pragma once

#include <functional>

class FloatingComposerSession;

// Registers the pages of this area: the compact page beside the shell
// ("/compact") and the placeholder of "/automation" inside it.
// `session` gives the application's composer session once there is one.
void registerShellPageRoutes(std::function<FloatingComposerSession*()> session = {});
