/*
 * Brings the source to three bytes per pixel, then hands row pointers and one plan per axis to
 * Resample, which fills a new bitmap. The public entry uses the best path, while ResampleBitmapOn
 * takes the caller's choice, which Resample lowers if it exceeds that best.
 */
#include "imaging/BitmapUtils.h"

#include <cstdint>
#include <vector>

#include "imaging/Resampler.h"
#include "platform/rtl/SysUtils.h"

namespace quillon {

std::unique_ptr<vcl::TBitmap> ResampleBitmap(const vcl::TBitmap* Source, int NewWidth, int NewHeight) {
  return detail::ResampleBitmapOn(detail::BestResamplePath(), Source, NewWidth, NewHeight);
}

namespace detail {

std::unique_ptr<vcl::TBitmap> ResampleBitmapOn(TResamplePath path, const vcl::TBitmap* Source, int NewWidth, int NewHeight) {
  // A null source counts as 0 x 0, so the assertion below covers it too.
  const int w = Source ? Source->Width() : 0;
  const int h = Source ? Source->Height() : 0;
  rtl::Assert(w > 0 && h > 0, "ResampleBitmap: the source bitmap is empty");

  const std::int32_t pixels = static_cast<std::int32_t>(static_cast<std::int64_t>(w) * h);
  // Source pixels per output pixel: 6 x 4 to 3 x 2 gives 24 / 3 / 2 = 4, with sx = sy = 2.
  const double area = static_cast<double>(pixels) / NewWidth / NewHeight;
  const double sx = static_cast<double>(w) / NewWidth;
  const double sy = static_cast<double>(h) / NewHeight;

  auto result = std::make_unique<vcl::TBitmap>();
  result->SetPixelFormat(vcl::pf24bit);
  result->SetWidth(NewWidth);
  result->SetHeight(NewHeight);

  // The working copy in 24 bits, unless the source has that layout already.
  vcl::TBitmap copy;
  const vcl::TBitmap* in = Source;
  if (Source->BytesPerPixel() != 3) {
    copy.Assign(Source);
    copy.SetPixelFormat(vcl::pf24bit);
    in = &copy;
  }

  std::vector<const win::BYTE*> sourceRows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) sourceRows[static_cast<std::size_t>(y)] = in->ScanLine(y);
  std::vector<win::BYTE*> resultRows(static_cast<std::size_t>(NewHeight));
  for (int y = 0; y < NewHeight; ++y) resultRows[static_cast<std::size_t>(y)] = result->ScanLine(y);

  const TAxisPlan columns = PlanAxis(NewWidth, sx);
  const TAxisPlan rows = PlanAxis(NewHeight, sy);
  // The work holds pointers into these locals, so they must outlive the call to Resample.
  const TResampleWork work{sourceRows.data(), w, h, resultRows.data(), NewWidth, NewHeight, area, &columns, &rows};
  Resample(path, work);
  return result;
}

}  // namespace detail

}  // namespace quillon
