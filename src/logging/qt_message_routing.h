#pragma once

// Sends Qt's own messages (qDebug, qInfo, qWarning, qCritical, qFatal, and
// their categorised forms) through debugPrint(), so that they reach the debug
// output and, once it is initialised, the in-app console like every other
// debug line. Each message is formatted by qFormatLogMessage (QT_MESSAGE_PATTERN
// applies). A message raised while debugPrint() itself runs goes to the
// handler that was installed before, so a print function that uses qDebug
// cannot loop. Installing twice does nothing. Start-up calls it once, before
// the console is initialised.
void installQtMessageRouting();
