/*
 * Registers two debug console commands that forward to static methods of ABTestDataStore, which
 * act on the current player's record.
 */
#include "data/abtest/ABTestConsoleCommands.h"

#include "data/abtest/ABTestDataStore.h"
#include "engine/console/DebugConsole.h"
#include "engine/core/Log.h"

namespace Vantorel {

void RegisterABTestConsoleCommands() {
    engine::DebugConsole::RegisterCommand("log_test_group", "logs out the players test groups.",
                                          [](std::span<const std::string>) { ABTestDataStore::LogTestGroup(); });
    engine::DebugConsole::RegisterCommand("set_test_group", "Sets a test group for a given test id",
                                          [](std::span<const std::string> args) {
                                              // The count is checked before args[0] and args[1]
                                              // are read, since indexing a span does no check of
                                              // its own. Arguments t1 and b put the player into
                                              // group b of test t1.
                                              if (args.size() != 2) {
                                                  engine::LogWarning("set_test_group takes a test id and a group");
                                                  return;
                                              }
                                              ABTestDataStore::SetTestGroup(args[0], args[1]);
                                          });
}

}  // namespace Vantorel
