#pragma once

#include <QCoro/QCoroTask>

#include <memory>

class SideThread;

// The keyring's client library (the Secret Service's, and the desktop
// libraries under it), which the keychain opens on its first call. Opened
// ahead on a thread beside the GUI thread, once the start-up has opened
// what it opens itself: the dynamic loader takes one opening at a time, so
// an opening on another thread would hold up the GUI thread's. The
// keychain's calls wait for it with the event loop running (the window
// paints in the meantime), and then find it loaded.
namespace KeyringLibrary {

// Starts opening the library on a side thread, joined when the answer goes
// (before the application object does); nothing where there is none, or
// when it was started before. On the GUI thread.
std::unique_ptr<SideThread> openAhead();

// Completes once the library opened ahead is open, whether it was found or
// not; at once when none is being opened. On the GUI thread.
QCoro::Task<> opened();

} // namespace KeyringLibrary
