#pragma once

// Registers the connect, subjects, conditional connect and area cards beat
// pages.
void registerConnectBeatPages();
