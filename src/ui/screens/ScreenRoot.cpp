/*
 * When created, hands its own object to the ScreenManager as root.
 */
#include "ui/screens/ScreenRoot.h"

#include "ui/screens/ScreenManager.h"

void ScreenRoot::OnCreate() { Vantorel::ScreenManager::Instance().SetRoot(&GetObject()); }
