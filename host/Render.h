#pragma once
// How the reference host draws an image: a window-levelled grey picture with
// annotations (the picture form) or the annotations alone on a background
// colour (the DICOM form).
#include <cstdint>

#include "hostapi/HostInterface.h"
#include "platform/vcl/Graphics.h"

namespace quillon::host {

// The colours of the annotations. Black ones are exactly (0,0,0).
constexpr vcl::TColor ANNOTATION_TEXT = vcl::clYellow;
constexpr vcl::TColor ANNOTATION_MARK = vcl::clRed;
constexpr vcl::TColor ANNOTATION_FRAME = vcl::clLime;
constexpr vcl::TColor ANNOTATION_BLACK = vcl::clBlack;

// The window pair that the host displays: pair C when its level lies in
// -2000 .. 4000 and its width in 1 .. 6000, else pair A by the same test,
// else a default brain window.
void DisplayWindow(const THeaderBlock& header, int& level, int& width);

// Grey value 0 .. 255 of a pixel value under a window.
std::uint8_t WindowGrey(int value, int level, int width);

// Draws the image, scaled to the canvas's bitmap, as a grey picture.
void DrawGreyPicture(const TImageRecord& image, vcl::TCanvas& canvas);
// Fills the canvas's bitmap with one colour (0x00BBGGRR).
void FillCanvas(vcl::TCanvas& canvas, vcl::TColor color);
// Annotations: the patient number and the image number as text, a cross mark,
// a frame, and a black marker with black text. Positions scale with the canvas.
void DrawAnnotations(const TImageRecord& image, vcl::TCanvas& canvas);

}  // namespace quillon::host
