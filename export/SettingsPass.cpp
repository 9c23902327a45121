// The JPEG settings pass: the picture is compressed with the settings into
// the temporary JPEG file and decoded from it with them, so that it looks as
// the exported file will; the run, the JPEG preview and the JPEG settings
// button all go through it.
#include "export/FmExports.h"
#include "platform/vcl/Jpeg.h"

namespace quillon {
namespace {

std::int32_t Limited(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

std::int32_t TDlgExportMain::ApplyJpegSettings(vcl::TBitmap* Bitmap, vcl::TJPEGImage* Jpeg, const TJpegInfo& Info) {
  Jpeg->SetCompressionQuality(Limited(Info.JpegCompress, 1, 100));
  Jpeg->SetScale(static_cast<vcl::TJPEGScale>(Limited(Info.JpegScale, 0, 3)));
  Jpeg->SetPixelFormat(Limited(Info.JpegPixelFormat, 0, 1) == 1 ? vcl::jf8Bit : vcl::jf24Bit);
  Jpeg->SetGrayscale(Info.JpegColorSpace == 1);
  // Compressed into the temporary file, and decoded from it with the scale,
  // the pixel format and the grey setting.
  Jpeg->Assign(Bitmap);
  Jpeg->SaveToFile(FSizeTempPath);
  Jpeg->LoadFromFile(FSizeTempPath);
  Bitmap->Assign(Jpeg->Bitmap());
  // The decoded picture compressed again: the temporary file then holds the
  // data that the exported file gets, and its size is the estimate per image.
  Jpeg->Assign(Bitmap);
  Jpeg->SaveToFile(FSizeTempPath);
  return 0;
}

}  // namespace quillon
