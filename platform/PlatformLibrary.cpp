// The shared platform library is made of its static parts; this unit only
// gives the library a translation unit of its own.
namespace win {
extern const char kPlatformLibraryName[] = "quillonplatform";
}
