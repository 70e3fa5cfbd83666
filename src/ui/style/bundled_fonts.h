#pragma once

namespace AppTheme {

// The two halves of loadFonts(): the sans and icon faces that the first
// window paints (and the application font), and the serif and mono faces of
// documents and code, which the family accessors also register on first
// use. Idempotent; true when every face of the half loaded. Call after the
// QGuiApplication exists.
bool loadInterfaceFonts();
bool loadReadingFonts();

// Starts reading the system's font configuration and its caches on a thread
// of its own, so that the reading overlaps the toolkit's own start; the first
// registration of faces waits for it. Meant for the very start of the
// process, before the application object exists. Idempotent.
void prepareFontConfiguration();

// Registers the interface faces on a thread of their own, once the
// application object exists; loadInterfaceFonts() waits for them and sets
// the application font. Until then nothing may draw or measure text.
void readInterfaceFontsAhead();

} // namespace AppTheme
