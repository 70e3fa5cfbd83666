#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>

#include <optional>

// The keyring's client library (the Secret Service's, and the desktop
// libraries under it), which the keychain opens on its first call. Opened
// ahead on a thread beside the GUI thread, once the start-up has opened
// what it opens itself: the dynamic loader takes one opening at a time, so
// an opening on another thread would hold up the GUI thread's. The
// keychain's calls wait for it with the event loop running (the window
// paints in the meantime), and then find it loaded.
namespace KeyringLibrary {

// Starts opening the library on the pool of work done ahead; the start-up
// waits for the opening before the application object goes. Nothing where
// there is none, or when it was started before. On the GUI thread.
std::optional<QFuture<void>> openAhead();

// Completes once the library opened ahead is open, whether it was found or
// not; at once when none is being opened. On the GUI thread.
QCoro::Task<> opened();

} // namespace KeyringLibrary
