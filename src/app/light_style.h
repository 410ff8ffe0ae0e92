#pragma once

class QApplication;

namespace vorla {

// Makes the pictures and the style sheet of the program's resources reachable (the resources live in a static
// library, so they are registered by hand). Safe to call more than once.
void initResources();

// The "Light" style: Fusion with a light palette, the style sheet from the resources and the window font
// ("Microsoft YaHei" where installed, else "WenQuanYi Micro Hei", 9 points). False when the style sheet
// cannot be read; the program then goes on with Fusion and the palette.
bool applyLightStyle(QApplication& app);

} // namespace vorla
