// Moved to kodrin/reader/ResultPositions.h so that lower layers can use it; this old path stays for code
// written against the installed headers.
#pragma once

#include "kodrin/reader/ResultPositions.h"
