// Where each filter finds its parameters in FilterRequest.value. The catalogue
// places a parameter's descriptor at the same index, and the request runners
// read the values from here, so the two cannot drift apart.
#pragma once

namespace kelto {
namespace request_values {

struct ZoomBlur { static constexpr int depth = 0; };
struct MotionBlur { static constexpr int depth = 0, direction = 3; };
struct GaussBlur { static constexpr int radius = 0; };
struct DropShadow { static constexpr int first = 0, second = 3, third = 4, fourth = 5, fifth = 6; };
struct Threshold { static constexpr int level = 0; };
struct Emboss { static constexpr int depth = 0; };
struct Splash { static constexpr int spread = 0; };
struct Mosaic { static constexpr int blockSize = 0; };
struct OilPaint { static constexpr int radius = 0; };
struct Grid3D { static constexpr int gridSize = 3, depth = 4; };
struct WhirlPinch { static constexpr int whirl = 3, pinch = 4; };
struct Gamma { static constexpr int gamma = 0; };
struct Ribbon { static constexpr int swing = 3, frequency = 4; };
struct Brightness { static constexpr int percentage = 3; };
struct Contrast { static constexpr int percentage = 3; };
struct ColorTone { static constexpr int red = 3, green = 4, blue = 5; };
struct HueSaturation { static constexpr int hue = 3, saturation = 4; };
struct Halo { static constexpr int radius = 0, centreLevel = 3, edgeLevel = 4; };
struct SolidFrame { static constexpr int frameWidth = 3, bevelWidth = 4; };
struct Resize { static constexpr int mode = 2, width = 3, height = 4; };
struct Rotate { static constexpr int angle = 1, smooth = 2; };

}  // namespace request_values
}  // namespace kelto
