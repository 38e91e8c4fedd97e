// The names by which the host and every part of the effect find its clips and
// parameters.
#pragma once

// Clips.
constexpr char kClipSource[] = "Source";
constexpr char kClipOutput[] = "Output";

// Parameters, groups and the page.
constexpr char kParamHorizontal[] = "Horizontal";
constexpr char kParamAdjustmentsGroup[] = "AdjustmentsGroup";
// The vertical offset: the two characters U+5782 U+76F4 in UTF-8, then two blanks.
constexpr char kParamVertical[] = "\xE5\x9E\x82\xE7\x9B\xB4  ";
constexpr char kParamZoom[] = "Zoom";
constexpr char kParamKeystone[] = "Keystone";
constexpr char kParamRotation[] = "Rotation";
constexpr char kParamAutoAlignButton[] = "AutoAlignButton";
constexpr char kParamFlipHorizontal[] = "FlipHorizontal";
constexpr char kParamFlipVertical[] = "FlipVertical";
constexpr char kParamAutoCrop[] = "AutoCrop";
constexpr char kParamCrop[] = "Crop";
constexpr char kParamFloatingWindowsGroup[] = "FloatingWindowsGroup";
constexpr char kParamFloatingWindowLeft[] = "FloatingWindowLeft";
constexpr char kParamFloatingWindowRight[] = "FloatingWindowRight";
constexpr char kParamControlsPage[] = "Controls";
