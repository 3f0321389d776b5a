#include "LWViewManager/ui/VbColors.h"
