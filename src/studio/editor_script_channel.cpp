#include "studio/editor_script_channel.h"
