/*
 * Hands its own object to the screen manager as UI root on creation.
 */
#include "ui/screenstack/ScreenRoot.h"

#include "ui/screenstack/ScreenManager.h"

void ScreenRoot::OnCreate() { Vantorel::ScreenManager::Instance().SetRoot(&GetObject()); }
