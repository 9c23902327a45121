#pragma once
// Colours, brushes, pens, fonts, the canvas, graphics, bitmaps and pictures.
//
// Ownership: a TBitmap owns its TCanvas (Canvas() is valid as long as the
// bitmap); a TCanvas owns its TBrush, TPen and TFont; a TPicture owns its
// graphic. Objects are made with std::make_unique (or new, where a component
// owner frees them) and freed by their owner.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/System.h"
#include "platform/vcl/Types.h"
#include "platform/win/WinTypes.h"

namespace vcl {

// A colour: 0x00BBGGRR, or a system colour (0x80000000 | the system's colour
// index), or clNone / clDefault.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The one place where system colours become real colours (0x00BBGGRR); a
// plain colour is returned as it is (clNone and clDefault: black).
TColor ColorToRGB(TColor color);
inline win::BYTE GetRValue(TColor c) { return static_cast<win::BYTE>(c & 0xFF); }
inline win::BYTE GetGValue(TColor c) { return static_cast<win::BYTE>((c >> 8) & 0xFF); }
inline win::BYTE GetBValue(TColor c) { return static_cast<win::BYTE>((c >> 16) & 0xFF); }

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psClear };

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits
using TFontCharset = win::BYTE;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;

// Common part of brush, pen and font: a change runs OnChange.
class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;
  std::string ClassName() const override { return "TGraphicsObject"; }

 protected:
  void Changed();
};

class TBrush : public TGraphicsObject {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor c);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle s);
  void Assign(const TPersistent* source) override;
  std::string ClassName() const override { return "TBrush"; }

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

class TPen : public TGraphicsObject {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor c);
  int Width() const { return FWidth; }
  void SetWidth(int w);  // at least 1
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle s);
  void Assign(const TPersistent* source) override;
  std::string ClassName() const override { return "TPen"; }

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
};

// Height is in pixels (negative: character height without leading); Size in
// points at 96 pixels per inch: Height = -Size * 96 / 72, rounded.
class TFont : public TGraphicsObject {
 public:
  const std::string& Name() const { return FName; }
  void SetName(const std::string& name);
  int Height() const { return FHeight; }
  void SetHeight(int h);
  int Size() const;
  void SetSize(int points);
  TColor Color() const { return FColor; }
  void SetColor(TColor c);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset c);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles s);
  void Assign(const TPersistent* source) override;
  std::string ClassName() const override { return "TFont"; }

 private:
  std::string FName = "MS Sans Serif";
  int FHeight = -11;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontStyles FStyle = 0;
};

class TBitmap;
class TGraphic;
class TJPEGImage;
class TPixelStore;
struct TCanvasDC;

// Drawing on a bitmap. Coordinates outside the bitmap are clipped.
class TCanvas : public TPersistent {
 public:
  explicit TCanvas(TBitmap* bitmap);  // made by TBitmap
  ~TCanvas() override;

  TBrush* Brush() const { return FBrush.get(); }
  TPen* Pen() const { return FPen.get(); }
  TFont* Font() const { return FFont.get(); }
  TBitmap* Bitmap() const { return FBitmap; }

  // Fills the rectangle with the brush colour (nothing with bsClear).
  void FillRect(const TRect& rect);
  // Outline with the pen, inside filled with the brush.
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void MoveTo(int x, int y);
  // A line with the pen from the pen position up to, not including, (x, y).
  void LineTo(int x, int y);
  TPoint PenPos() const { return FPenPos; }

  // Outside the bitmap: clNone on reading, nothing on writing.
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor color);

  // Text in a built-in bitmap font: 5 x 7 glyphs of printable ASCII in cells
  // of 6 x 8 dots (other bytes show as boxes), each dot |font height| / 8
  // pixels square (at least 1), in the font colour; the text box is filled
  // with the brush first unless its style is bsClear. The pen position moves
  // to the end of the text.
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

  // Draws a graphic with its top-left corner at (x, y), clipped.
  void Draw(int x, int y, TGraphic* graphic);
  // Draws a graphic scaled into rect (nearest pixel).
  void StretchDraw(const TRect& rect, TGraphic* graphic);
  // Copies source's rectangle src into dest, scaled (nearest pixel) when the sizes differ.
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& src);

  // The device context of this canvas for the device-independent-bitmap calls.
  win::HDC Handle();

  std::string ClassName() const override { return "TCanvas"; }

 private:
  void PutPixel(int x, int y, TColor rgb);
  void FillRGB(const TRect& rect, TColor rgb);

  TBitmap* FBitmap;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TFont> FFont;
  TPoint FPenPos;
  std::unique_ptr<TCanvasDC> FHandle;
};

// An abstract picture: bitmap or JPEG.
class TGraphic : public TPersistent {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  virtual bool Empty() const = 0;

  // Files are Windows paths (relative ones below the working folder). A file
  // that cannot be read raises EFOpenError, one that cannot be written
  // EFCreateError; bad contents raise EInvalidGraphic.
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName);
  // The whole buffer is the picture's file form.
  virtual void LoadFromStream(const std::string& data) = 0;
  // Appends the picture's file form to the buffer.
  virtual void SaveToStream(std::string& data) = 0;

  // Draws the picture scaled into rect of canvas (used by TCanvas::Draw and StretchDraw).
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  // A new empty graphic of the same class.
  virtual std::unique_ptr<TGraphic> CreateNew() const = 0;

  bool Modified() const { return FModified; }
  void SetModified(bool m) { FModified = m; }
  // Run after every change of the picture (the owning TPicture listens here).
  TNotifyEvent OnChange;
  std::string ClassName() const override { return "TGraphic"; }

 protected:
  void Changed();
  // A file's bytes (EFOpenError when it cannot be opened, EReadError when
  // reading fails).
  static std::string ReadGraphicFile(const std::string& fileName);
  // The file made anew with these bytes, as the class library's file stream
  // writes it (EFCreateError when it cannot be made, EWriteError when
  // writing fails).
  static void WriteGraphicFile(const std::string& fileName, const std::string& data);

 private:
  bool FModified = false;
};

// A bitmap held in memory. Pixel formats: pf24bit (each row blue, green, red
// bytes per pixel), pf8bit (one palette index per pixel, a palette of up to
// 256 entries), pf32bit (blue, green, red, unused), and pfDevice, which is
// stored as pf24bit. Rows are not padded and follow each other; ScanLine(y) is
// row y, top row 0. Width, height and pixel format may be set in any order:
// what fits is kept and new pixels are white. Changing the pixel format
// converts the pixels (to 8 bits: an exact palette when the picture has at
// most 256 colours, else the nearest colours of a 3-3-2 colour cube).
//
// Assign makes a second reference to the same picture: the pixels are shared
// until one of the bitmaps is written (ScanLine of a non-const bitmap, its
// canvas, a new size or format), which copies them first. So a row pointer
// taken from a non-const bitmap may be written until that bitmap is next
// resized, converted, or assigned to or from another bitmap. Bitmaps are used
// from one thread at a time.
class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  void SetSize(int width, int height);
  bool Empty() const override { return FWidth == 0 || FHeight == 0; }

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  // pf1bit, pf4bit, pf15bit, pf16bit and pfCustom raise EInvalidGraphicOperation.
  void SetPixelFormat(TPixelFormat format);
  int BytesPerPixel() const { return FBytesPerPixel; }
  int RowBytes() const { return FWidth * FBytesPerPixel; }

  // Row y (0 at the top); EInvalidGraphicOperation "Scan line index out of range"
  // otherwise. The non-const form is a write: the pixels become this bitmap's own.
  win::BYTE* ScanLine(int y);
  const win::BYTE* ScanLine(int y) const;

  // The palette of a pf8bit bitmap (empty for other formats).
  const std::vector<win::RGBQUAD>& Palette() const { return FPalette; }
  // Up to 256 entries; pixels keep their indices.
  void SetPalette(const std::vector<win::RGBQUAD>& palette);
  // The colour of a pixel as 0x00BBGGRR, whatever the format.
  TColor PixelColor(int x, int y) const;

  TCanvas* Canvas();

  // A copy of a TBitmap (pixels, format, palette), the decoded picture of a
  // TJPEGImage, or nothing (nullptr: the bitmap becomes empty).
  void Assign(const TPersistent* source) override;
  // BMP files: 8, 24 and 32 bits per pixel uncompressed, top-down or bottom-up.
  void LoadFromStream(const std::string& data) override;
  void SaveToStream(std::string& data) override;
  void Draw(TCanvas& canvas, const TRect& rect) override;
  std::unique_ptr<TGraphic> CreateNew() const override { return std::make_unique<TBitmap>(); }
  std::string ClassName() const override { return "TBitmap"; }

  // For the canvas: after drawing.
  void NotifyChanged() { Changed(); }
  // Palette index nearest to a colour (pf8bit).
  win::BYTE NearestIndex(TColor rgb) const;

  // Names the picture: equal for bitmaps that share one picture through
  // Assign, new after every change of pixels, palette, size or format.
  std::uint64_t ContentId() const { return FContentId; }

 private:
  friend class TJPEGImage;

  void Reshape(int width, int height, TPixelFormat format);
  // Before a write: the pixels become this bitmap's own; a new content id.
  void Changing();
  // These pixels as the picture, with a new content id.
  void Adopt(std::shared_ptr<TPixelStore> store, std::vector<win::RGBQUAD> palette, int width, int height,
             TPixelFormat format);
  // A new picture whose every pixel the caller writes next (nothing is
  // cleared); returns row 0, the rows following each other. No OnChange.
  win::BYTE* NewPixels(int width, int height, TPixelFormat format, std::vector<win::RGBQUAD> palette);
  const win::BYTE* Bits() const;

  int FWidth = 0;
  int FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  int FBytesPerPixel = 3;
  std::shared_ptr<TPixelStore> FStore;  // nullptr while empty
  std::vector<win::RGBQUAD> FPalette;
  std::uint64_t FContentId;
  std::unique_ptr<TCanvas> FCanvas;
};

// Holds one graphic of any class and reports its changes.
class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;

  // The graphic, or nullptr when the picture is empty.
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Stores a copy of value (a new graphic of its class assigned from it); nullptr empties.
  void SetGraphic(const TGraphic* value);
  // Takes the graphic itself.
  void TakeGraphic(std::unique_ptr<TGraphic> graphic);
  // The graphic as a bitmap: when the picture holds no TBitmap, it is replaced
  // by a new empty one first.
  TBitmap* Bitmap();
  void SetBitmap(const TBitmap* value) { SetGraphic(value); }

  int Width() const;   // 0 when empty
  int Height() const;

  // By extension, without regard to letter case: ".bmp" a TBitmap, ".jpg" and
  // ".jpeg" a TJPEGImage; another raises EInvalidGraphic
  // "Unknown picture file extension (<ext>)". On any error the picture is unchanged.
  void LoadFromFile(const std::string& fileName);
  // Saves the graphic (nothing for an empty picture).
  void SaveToFile(const std::string& fileName);

  // A TPicture or a TGraphic is copied; nullptr empties.
  void Assign(const TPersistent* source) override;

  TNotifyEvent OnChange;
  std::string ClassName() const override { return "TPicture"; }

 private:
  void Hook();
  void Changed();
  std::unique_ptr<TGraphic> FGraphic;
};

}  // namespace vcl
