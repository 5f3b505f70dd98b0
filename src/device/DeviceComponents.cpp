/*
 * Single entry point that makes the camera fitting and screen effect components known to the
 * registry by calling their Register functions.
 */
#include "device/DeviceComponents.h"

#include "device/ApplyMaterialToScreen.h"
#include "device/PostProcessShader.h"
#include "device/VantorelOrthographicCamera.h"

void RegisterDeviceComponents(engine::ComponentRegistry& registry) {
    Vantorel::VantorelOrthographicCamera::Register(registry);
    PostProcessShader::Register(registry);
    ApplyMaterialToScreen::Register(registry);
}
