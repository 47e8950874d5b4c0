// A toolkit file that reaches up into the main program: the layer check
// must name it.
#include "app/Viewer.h"
#include "platform/Machine.h"
