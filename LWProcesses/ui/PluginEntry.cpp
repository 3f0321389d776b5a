// The entry points through which the program creates "LWProcesses.cSharer".
#include "LWProcesses/ui/cSharer.h"
#include "LWTypeLibrary/Plugin.h"

LW_DECLARE_PLUGIN(LWProcesses::cSharer)
