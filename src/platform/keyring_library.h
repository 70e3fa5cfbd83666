#pragma once

#include <QFuture>

#include <optional>

// The keyring's client library (the Secret Service's, and the desktop
// libraries under it), which the keychain opens on its first call, and the
// service's connection with its session for secrets, which its first call
// makes. Both are made ahead on a thread beside the GUI thread from the very
// start, while the application object and the window are made: the first
// read of the start-up then finds the library loaded and the service
// connected. The keychain's thread waits for it.
namespace KeyringLibrary {

// Starts opening the library and connecting to the service on the pool of
// work done ahead; the future tells whether the service answered. The
// start-up waits for it before the application object goes. Nothing where
// there is none, or when it was started before. On the GUI thread, or
// before the application object on the thread that will be.
std::optional<QFuture<bool>> openAhead();

// Returns once the library opened ahead is open and the service reached,
// whether either was found or not; at once when none is being opened. It
// blocks: the keychain's thread calls it before each job, having nothing
// else to do until then.
void waitUntilOpened();

} // namespace KeyringLibrary
