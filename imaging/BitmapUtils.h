#pragma once
// Bitmap utilities: the resampler of the previews.
#include <memory>

#include "platform/vcl/Graphics.h"

namespace quillon {

// A new 24-bit bitmap of NewWidth x NewHeight. Each output pixel is the mean,
// over the area it covers in the source, of the surface that interpolates the
// source bilinearly between its pixel centres (the outer half pixel repeats
// the edge), each channel on its own, rounded to the nearest byte (ties to
// even). The source, of any pixel format, is only read; it must be at least
// 1 x 1 (else rtl::EAssertionFailed before anything is made). NewWidth and
// NewHeight must be at least 1. The result belongs to the caller.
std::unique_ptr<vcl::TBitmap> ResampleBitmap(const vcl::TBitmap* Source, int NewWidth, int NewHeight);

}  // namespace quillon
