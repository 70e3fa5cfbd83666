#pragma once

// Brings the artifact side panel into the application: the shell's panel
// place, the chat cards' port, produced artifacts of the chat, document
// links of markdown on wide windows, the composer's open-existing and
// active-artifact seams, and the platform file-save dialog.
void installArtifactPanel();
