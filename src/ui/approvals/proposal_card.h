#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

// The base of every editable proposal card: it holds the edit-mode flag and
// redraws its frame on a mode change or a pick, never on typing (the text
// fields write into strings the card keeps). The flag is remembered per
// card key for the rest of the session, so a card the transcript makes
// afresh (a refresh, a poll) opens in the mode the leader left it in.
class ProposalCard : public QWidget {
    Q_OBJECT
public:
    ProposalCard(QString memoryKey, QWidget* parent);

    bool isEditing() const { return _editing; }
    void setEditing(bool editing);
    // The frame on show (rebuilt on each mode change or pick).
    QWidget* frame() const { return _frame; }

    // The key a card of an interrupt's item is remembered under.
    static QString memoryKeyOf(const QString& interruptKey, qsizetype index);
    static void forgetInterrupt(const QString& interruptKey);

protected:
    // Builds the frame for the current state; called by rebuild().
    virtual QWidget* buildFrame() = 0;
    void rebuild();
    QWidget* editToggle();

private:
    QString _memoryKey;
    bool _editing = false;
    QVBoxLayout* _column;
    QWidget* _frame = nullptr;
};
