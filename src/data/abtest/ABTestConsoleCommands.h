#pragma once
// The A/B test commands of the debug console: "log_test_group" and "set_test_group".
namespace Vantorel {

// Registers them with the live console; release builds have none and get nothing.
void RegisterABTestConsoleCommands();

}  // namespace Vantorel
