#pragma once

#include <QList>
#include <QString>

// One turn of a voice conversation. The transcript keeps turns as a list:
// a reply of several paragraphs is one assistant turn, whatever lines it holds.
struct VoiceTurn {
    enum class Speaker { leader, assistant };
    Speaker speaker = Speaker::leader;
    QString text;
    bool typed = false; // the leader typed it instead of saying it

    bool operator==(const VoiceTurn&) const = default;
};

using VoiceTurns = QList<VoiceTurn>;
