#pragma once

#include <QCoro/QCoroTask>

class QWidget;

// Explains which drafts the assistant never sends by itself, whatever a
// standing rule says. Opens the sheet and returns at once.
void showNeverSendSheet(const QWidget* context);

// The lines of the never-send sheet, in order.
QStringList neverSendLines();

// The answer of the X hand-off sheet.
enum class XLinkHandoffChoice {
    openSettings, // the user pressed "Open X settings"
    dismissed, // the sheet was closed any other way
};

// Tells the user that the X app captures Twitter links, which breaks signing
// in with X, and offers to open X's settings.
class XLinkHandoffSheet {
public:
    static QCoro::Task<XLinkHandoffChoice> show(const QWidget* context);
};
