#pragma once
// Registration of the two form descriptions with the class library's resource
// table. Called by the exported functions before they create a dialog; loading
// the library registers nothing.
namespace quillon::forms {

// Registers "TDLGEXPORTMAIN" and "TJPEGSETFORM" unless they are registered already.
void RegisterFormResources();

}  // namespace quillon::forms
