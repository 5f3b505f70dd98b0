/*
 * Hands callers the game binary's path, taken from the TUMBLEROO_EXE macro.
 */
#include "GameProcess.h"

namespace app_test {

const char* GameExecutable() { return TUMBLEROO_EXE; }

}  // namespace app_test
