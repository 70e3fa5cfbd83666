#pragma once

namespace AppTheme {

// The two halves of loadFonts(): the sans and icon faces that the first
// window paints (and the application font), and the serif and mono faces of
// documents and code, which the family accessors also register on first
// use. Idempotent; true when every face of the half loaded. Call after the
// QGuiApplication exists.
bool loadInterfaceFonts();
bool loadReadingFonts();

// Starts the thread of readInterfaceFontsAhead() before the application
// object exists: it reads the system's font configuration at once, and
// registers the faces once readInterfaceFontsAhead() is called. The
// start-up calls it first thing in main(), so that the reading overlaps
// the making of the application object.
void readFontConfigurationAhead();

// Registers the interface faces on a thread of their own, once the
// application object exists; loadInterfaceFonts() waits for them and sets
// the application font. Until then nothing may draw or measure text. The
// thread then fills the font database (text waits for it meanwhile).
void readInterfaceFontsAhead();

// Waits for the thread of readFontConfigurationAhead() to end (answering it
// first, as loadInterfaceFonts() does); before the application object goes.
void endFontReadAhead();

} // namespace AppTheme
