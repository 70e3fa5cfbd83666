#pragma once

#include <functional>

// Runs the event loop until `condition` holds or `timeoutMs` passed; gives
// the condition's last value. Unlike QTest::qWaitFor it does not sleep
// between rounds, so a stream of many small pieces is not slowed down.
// Test side only.
bool fakeWaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
