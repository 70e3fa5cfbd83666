#pragma once

namespace AppTheme {

// The two halves of loadFonts(): the sans and icon faces that the first
// window paints (and the application font), and the serif and mono faces of
// documents and code, which the family accessors also register on first
// use. Idempotent; true when every face of the half loaded. Call after the
// QGuiApplication exists.
bool loadInterfaceFonts();
bool loadReadingFonts();

// Reads the system's font configuration and registers the interface faces
// on a thread of their own, once the application object exists;
// loadInterfaceFonts() waits for them and sets the application font. Until
// then nothing may draw or measure text. The thread then fills the font
// database (text waits for it meanwhile).
void readInterfaceFontsAhead();

// Waits for the thread of readInterfaceFontsAhead() to end (answering it
// first, as loadInterfaceFonts() does); before the application object goes.
void endFontReadAhead();

} // namespace AppTheme
