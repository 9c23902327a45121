#pragma once
// The JPEG graphic over libjpeg: compressed data, a decoded bitmap made on
// demand, and the compression and decoding settings.
//
// Compression uses libjpeg's defaults with the quality set by
// jpeg_set_quality(quality, TRUE) (baseline tables), a grayscale colour space
// when Grayscale is set, and simple progression only when ProgressiveEncoding
// is set; the stream is JFIF. An empty picture compresses to no data.
// Decoding divides both sizes by 1 << Scale, rounding up; Grayscale decodes
// to grey. Grey output and the jf8Bit pixel format give an 8-bit bitmap
// through libjpeg's colour quantizer (at most 236 colours; with jpBestQuality
// the two-pass quantizer where the output has colour, Floyd-Steinberg
// dithering). The decoder writes straight into the bitmap's rows. A changed
// decoding setting (Scale, PixelFormat, Grayscale, Performance) drops a
// bitmap decoded from loaded data; a bitmap that was taken stays the picture.
//
// Compressed data made from the picture stays while neither the picture
// (ContentId of the bitmap) nor the compression settings (quality, grey,
// progressive) changed: saving then writes those bytes without compressing
// again, and taking the same picture once more keeps them.
//
// A picture whose decoded size passes MaxDecodedBytes is refused with
// EInvalidGraphic before anything is allocated for it, and libjpeg's own
// buffers (those of a progressive stream or of the two-pass quantizer, which
// follow the stream's full size) are held to the same amount; libjpeg's
// errors raise EJPEG (an EInvalidGraphic) with libjpeg's message.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/vcl/Graphics.h"

namespace vcl {

enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
enum TJPEGPerformance { jpBestQuality, jpBestSpeed };

class TJPEGImage : public TGraphic {
 public:
  // The largest decoded picture: 256 MiB of pixels (9,459 x 9,459 at 24 bits).
  static constexpr std::uint64_t MaxDecodedBytes = std::uint64_t{1} << 28;

  TJPEGImage();
  ~TJPEGImage() override;

  // The sizes of the decoded picture: those of the bitmap taken, or of the
  // data reduced by the scale (rounded up). 0 when empty.
  int Width() const override;
  int Height() const override;
  // A JPEG cannot be resized: EInvalidGraphicOperation.
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  bool Empty() const override;

  // 1 .. 100 (values outside are limited); default 90.
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int quality);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool grayscale);
  bool ProgressiveEncoding() const { return FProgressiveEncoding; }
  void SetProgressiveEncoding(bool progressive);
  bool ProgressiveDisplay() const { return FProgressiveDisplay; }
  void SetProgressiveDisplay(bool progressive);
  TJPEGPerformance Performance() const { return FPerformance; }
  void SetPerformance(TJPEGPerformance performance);
  TJPEGScale Scale() const { return FScale; }
  void SetScale(TJPEGScale scale);
  TJPEGPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TJPEGPixelFormat format);

  // Compresses the current picture with the current settings, replacing the
  // data (an empty picture gives no data).
  void Compress();
  // Compresses unless the data is current: loaded data, or data compressed
  // from the picture as it is now with the settings as they are now.
  void JPEGNeeded();
  // Decodes the data when there is no decoded picture yet.
  void DIBNeeded();
  // The decoded picture (decoded on demand); an empty bitmap when the graphic is empty.
  TBitmap* Bitmap();
  // The compressed data (empty when there is none).
  const std::string& Data() const { return FData; }
  // Components of the data's frame (1 grey, 3 colour; 0 without data).
  int DataComponents() const { return FDataComponents; }

  // A TJPEGImage: its data, settings and picture are copied. A TBitmap: its
  // picture is taken (shared until one of them is written) and the compressed
  // data dropped, unless the data is current and was compressed from this very
  // picture. nullptr empties.
  void Assign(const TPersistent* source) override;
  // Keeps the data (checking its header) and decodes later; zero bytes give
  // an empty graphic.
  void LoadFromStream(const std::string& data) override;
  void LoadFromFile(const std::string& fileName) override;
  // Compresses first unless the data is current; an empty picture writes nothing.
  void SaveToStream(std::string& data) override;
  void SaveToFile(const std::string& fileName) override;
  void Draw(TCanvas& canvas, const TRect& rect) override;
  std::unique_ptr<TGraphic> CreateNew() const override { return std::make_unique<TJPEGImage>(); }
  std::string ClassName() const override { return "TJPEGImage"; }

 private:
  // What data made by Compress was made from.
  struct TCompression {
    std::uint64_t ContentId;
    int Quality;
    bool Grayscale;
    bool Progressive;
  };
  void ClearData();
  void TakeData(std::string data);
  bool DataIsCurrent() const;
  // The decoder's room: the new picture of the bitmap in context.
  static unsigned char* AllocateDecoded(void* context, int width, int height, int outBytes) noexcept;
  void DecodingChanged();

  std::string FData;
  int FDataWidth = 0;
  int FDataHeight = 0;
  int FDataComponents = 0;
  std::optional<TCompression> FCompressedFrom;  // empty for loaded data
  std::unique_ptr<TBitmap> FBitmap;  // the decoded or taken picture
  int FQuality = 90;
  bool FGrayscale = false;
  bool FProgressiveEncoding = false;
  bool FProgressiveDisplay = false;
  TJPEGPerformance FPerformance = jpBestQuality;
  TJPEGScale FScale = jsFullSize;
  TJPEGPixelFormat FPixelFormat = jf24Bit;
};

}  // namespace vcl
