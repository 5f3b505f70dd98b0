// The UI pass tests' pixel reader, shared rather than copied.
#include "../render/ui_pass_pixels.cpp"
