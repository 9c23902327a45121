#pragma once
// The files that the reference host saves: DICOM files (explicit VR little
// endian, CT image storage, 16-bit signed pixels) and 24-bit BMP files.
#include <cstdint>
#include <string>

#include "hostapi/HostInterface.h"
#include "platform/vcl/Graphics.h"

namespace quillon::host {

// The DICOM file of an image record: its pixels with the identification of
// its WorkHeader. uidSuffix makes the instance UID unique.
std::string DicomFileBytes(const TImageRecord& image, std::uint32_t uidSuffix);
// The BMP file of a bitmap: 24 bits per pixel, bottom-up, rows padded to 4 bytes.
std::string BitmapFileBytes(const vcl::TBitmap& bitmap);

// Writes a whole file on a Windows path through the platform's file calls,
// creating missing folders. On failure no file is left behind, error holds
// the reason and the result is false.
bool WriteHostFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace quillon::host
