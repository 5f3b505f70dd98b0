#pragma once
// Build flags the game reads at run time.
namespace engine {

// Development builds add the debug console, the developer panels and staging settings.
// On by default in debug builds; the command line may switch it either way.
bool IsDevelopmentBuild();
void SetDevelopmentBuild(bool development);

}  // namespace engine
