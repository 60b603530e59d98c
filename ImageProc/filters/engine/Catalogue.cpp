#include "filters/engine/Catalogue.h"

#include <initializer_list>

#include "filters/engine/RequestValues.h"

namespace kelto {
namespace {

namespace rv = request_values;

struct ParamDecl {
    int position = -1;  // -1: no parameter
    const char* name = "";
    int min = 0;
    int max = 0;
};

// Copies an ASCII name into a zero-filled UTF-16 field.
template <size_t N>
constexpr void CopyName(KeltoChar (&field)[N], const char* name) {
    for (size_t i = 0; i + 1 < N && name[i] != '\0'; ++i)
        field[i] = static_cast<KeltoChar>(name[i]);
}

// A record with the given enabled descriptors. Records with blankFirst carry a
// disabled descriptor 0 (empty name, max 255, min 0) in front of parameters
// placed at later request values.
constexpr FilterItem Item(int id, const char* name, bool blankFirst, ParamDecl a = {},
                          ParamDecl b = {}, ParamDecl c = {}) {
    FilterItem item{};
    item.id = id;
    CopyName(item.name, name);
    if (blankFirst) item.params[0].max = 255;
    for (const ParamDecl& p : {a, b, c}) {
        if (p.position < 0) continue;
        FilterParamInfo& info = item.params[p.position];
        info.enabled = 1;
        CopyName(info.name, p.name);
        info.max = p.max;
        info.min = p.min;
    }
    return item;
}

constexpr bool kBlankFirst = true;

constexpr FilterItem kCatalogue[kCatalogueSize] = {
    Item(1, "ZoomBlur", false, {rv::ZoomBlur::depth, "Depth", 0, 255}),
    Item(2, "MotionBlur", false, {rv::MotionBlur::depth, "Depth", 0, 50},
         {rv::MotionBlur::direction, "Direction", 0, 1}),
    Item(3, "GaussBlur", false, {rv::GaussBlur::radius, "Radius", 1, 60}),
    Item(300, "Invert", false),
    Item(301, "GrayScale", false),
    Item(302, "Threshold", false, {rv::Threshold::level, "Depth", 0, 255}),
    Item(303, "FlipVertical", false),
    Item(305, "Emboss", false, {rv::Emboss::depth, "Depth", 1, 20}),
    Item(306, "Splash", false, {rv::Splash::spread, "Depth", 0, 60}),
    Item(307, "Mosaic", false, {rv::Mosaic::blockSize, "Depth", 1, 60}),
    Item(308, "OilPaint", false, {rv::OilPaint::radius, "Depth", 0, 10}),
    Item(309, "Add3dGrid", kBlankFirst, {rv::Grid3D::gridSize, "GridSize", 3, 255},
         {rv::Grid3D::depth, "GridDepth", 1, 255}),
    Item(311, "GradientRadial", false),
    Item(312, "Gamma", false, {rv::Gamma::gamma, "Depth", 1, 10}),
    Item(314, "Ribbon", kBlankFirst, {rv::Ribbon::swing, "swing", 1, 100},
         {rv::Ribbon::frequency, "frequency", 1, 255}),
    Item(315, "Halftone", false),
    Item(316, "Brightness", kBlankFirst, {rv::Brightness::percentage, "brightness", -100, 100}),
    Item(317, "Contrast", kBlankFirst, {rv::Contrast::percentage, "balance", -100, 100}),
    Item(318, "ColorTone", kBlankFirst, {rv::ColorTone::red, "R_Value", 0, 255},
         {rv::ColorTone::green, "G_Value", 0, 255}, {rv::ColorTone::blue, "B_Value", 0, 255}),
    Item(319, "HueSaturation", kBlankFirst, {rv::HueSaturation::hue, "Hue", -180, 180},
         {rv::HueSaturation::saturation, "Saturation", -100, 100}),
};

}  // namespace

const FilterItem* CatalogueRecord(int index) {
    if (index < 0 || index >= kCatalogueSize) return nullptr;
    return &kCatalogue[index];
}

const FilterItem* FindCatalogueRecord(int filterId) {
    for (const FilterItem& item : kCatalogue)
        if (item.id == filterId) return &item;
    return nullptr;
}

bool HasEnabledParameter(const FilterItem& item) {
    for (const FilterParamInfo& p : item.params)
        if (p.enabled != 0) return true;
    return false;
}

}  // namespace kelto
