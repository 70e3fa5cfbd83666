#pragma once

class FloatingComposerSession;

// What the home pages use besides their own widgets. A default-constructed
// value uses the application's shared services; tests replace single
// members.
struct HomeServices {
    FloatingComposerSession* composerSession = nullptr; // null: AppState::composerSession()

    FloatingComposerSession& composer() const;
};
