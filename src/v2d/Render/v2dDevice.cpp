#include "v2d/Render/v2dDevice.h"

// The device canvas is an interface; this unit keeps its header compiled on
// its own so that a missing include shows here first.
