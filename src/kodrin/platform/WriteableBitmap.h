// Moved to kodrin/core/WriteableBitmap.h so that lower layers can use it; this old path stays for code
// written against the installed headers.
#pragma once

#include "kodrin/core/WriteableBitmap.h"
