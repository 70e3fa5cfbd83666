#pragma once

// How strongly a chip, tile or card asks for attention. A value without
// widgets, so view models can choose one; the kit paints it (ElegantTone).
enum class Tone { neutral, info, success, warning, critical };
