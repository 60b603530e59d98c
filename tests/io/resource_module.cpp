#include "Kelto_ImageProc.h"
