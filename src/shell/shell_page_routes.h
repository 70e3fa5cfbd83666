#pragma once

#include <functional>

class FloatingComposerSession;

// Registers the pages of this area that stand beside the shell ("/compact").
// `session` gives the application's composer session once there is one.
void registerShellPageRoutes(std::function<FloatingComposerSession*()> session = {});
