#include "ui/studio/editor_script_channel.h"
