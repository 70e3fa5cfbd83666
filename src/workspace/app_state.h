#pragma once

class ActiveScreenContext;
class FloatingComposerSession;

// The application-wide composer session and screen context that pages,
// the shell and the composer share. Each is made on first use and lives
// for the whole process. User-interface thread only.
namespace AppState {
FloatingComposerSession& composerSession();
ActiveScreenContext& activeScreenContext();
} // namespace AppState
