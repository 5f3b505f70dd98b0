#pragma once
// Marks the UI canvas object under which screens live.
#include "engine/core/Component.h"

class ScreenRoot final : public engine::Component {
protected:
    void OnCreate() override;
};
