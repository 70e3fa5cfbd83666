#pragma once

class ArtifactPanelController;

// The application's one artifact panel state, made on first use and kept
// for the whole run; everything else is handed it.
ArtifactPanelController& applicationArtifactPanel();

// Brings the artifact side panel into the application: the shell's panel
// place and top bar, the chat cards' port, the chat's panel, produced
// artifacts of the chat, document links of markdown on wide windows, the
// composer's open-existing and active-artifact seams, and the platform
// file-save dialog.
void installArtifactPanel();
