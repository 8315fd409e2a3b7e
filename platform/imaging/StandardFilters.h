#pragma once
// The program's own filters, added to the standard registry.
namespace qx::imaging {

class FilterRegistry;

// Contrast, HueAdjust, Invert and Toon: colour changes pixel by pixel.
void addColorFilters(FilterRegistry &ARegistry);
// EmBoss, PencilStroke and PaperSketch: gray pictures from each pixel's
// neighbourhood.
void addSketchFilters(FilterRegistry &ARegistry);

} // namespace qx::imaging
