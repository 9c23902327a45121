// quillonplatform.so is made of the static parts linked whole; this unit gives
// the shared library a translation unit of its own.
namespace win {
extern const char kPlatformSharedLibrary[] = "quillonplatform";
}
