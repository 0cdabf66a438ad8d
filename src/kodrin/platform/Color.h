// Moved to kodrin/core/Color.h so that lower layers can use it; this old path stays for code written
// against the installed headers.
#pragma once

#include "kodrin/core/Color.h"
