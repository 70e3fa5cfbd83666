#include "ui/approvals/proposal_card.h"

#include "ui/approvals/proposal_fields.h"

#include <QHash>
#include <QVBoxLayout>

namespace {

QHash<QString, bool>& editingMemory()
{
    static QHash<QString, bool> memory;
    return memory;
}

} // namespace

ProposalCard::ProposalCard(QString memoryKey, QWidget* parent)
    : QWidget(parent)
    , _memoryKey(std::move(memoryKey))
    , _editing(editingMemory().value(_memoryKey, false))
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
}

QString ProposalCard::memoryKeyOf(const QString& interruptKey, qsizetype index)
{
    return interruptKey + u'#' + QString::number(index);
}

void ProposalCard::forgetInterrupt(const QString& interruptKey)
{
    const QString prefix = interruptKey + u'#';
    auto& memory = editingMemory();
    for (auto it = memory.begin(); it != memory.end();) {
        if (it.key().startsWith(prefix))
            it = memory.erase(it);
        else
            ++it;
    }
}

void ProposalCard::setEditing(bool editing)
{
    _editing = editing;
    if (!_memoryKey.isEmpty())
        editingMemory().insert(_memoryKey, editing);
    rebuild();
}

void ProposalCard::rebuild()
{
    QWidget* next = buildFrame();
    if (_frame) {
        // Out of the tree at once (a pick inside it may have started this
        // rebuild), deleted on the next turn of the event loop.
        _column->removeWidget(_frame);
        _frame->hide();
        _frame->setParent(nullptr);
        _frame->deleteLater();
    }
    _frame = next;
    _column->addWidget(_frame);
    _frame->show();
}

QWidget* ProposalCard::editToggle()
{
    auto* toggle = new EditModeToggle(_editing);
    connect(toggle, &TextLinkButton::activated, this, [this] { setEditing(!_editing); });
    return toggle;
}
