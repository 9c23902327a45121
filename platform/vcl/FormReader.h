#pragma once
// The reader of form descriptions (the text form format):
//
//   object DlgExportMain: TDlgExportMain      root: name and form class
//     Caption = 'エクスポート'                  property = value
//     Font.Height = -12                        sub-property
//     OnCreate = FormCreate                    event = published handler
//     object OKBtn: TButton                    nested component
//       Default = True
//     end
//   end
//
// Values: integers (decimal with sign, hexadecimal $FF), floating numbers,
// strings ('it''s', #13#10 character codes, joined with +), identifiers
// (enumerations, True/False, colours, component names resolved once the
// whole tree is read, handler names), sets [a, b], lists ( ... ) of values
// (Items.Strings = ('a' 'b')), binary data { hex } (kept but not used) and
// collections < item ... end >. The text is UTF-8; string values are
// converted to the ANSI code page. Comments: // to the end of a line.
//
// Components are owned by the root form; a nested control's parent is the
// enclosing windowed control, a nested menu item belongs to the enclosing
// menu or item, a nested series to its chart. An unknown class, property,
// value, component reference or handler, a handler with the wrong
// signature, and a syntax error raise EReadError
// "<resource>(<line>): <class>.<property>: <reason>".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

namespace vcl {

// One event binding met in a description.
struct TRecordedHandler {
  std::string Component;       // component name (the root's name for the form)
  std::string ComponentClass;  // its class in the description
  std::string Event;           // "OnClick"
  std::string Handler;         // "OKBtnClick"
  int Line = 0;
};

// What a description holds, as the checking mode reports it.
struct TFormCheck {
  std::string RootName;
  std::string RootClass;
  std::vector<std::string> Components;  // "Name: TClass", in the order read
  std::vector<TRecordedHandler> Handlers;
};

// Reads a description into form, binding fields and handlers through the
// form's published table (InitForm in Forms.h calls this). A component whose
// name has a published field is stored there (EReadError when the field's
// class does not fit). Loaded runs for every component when the tree is done.
void ReadFormDescription(TCustomForm* form, const std::string& resourceName, const std::string& text);

// The checking mode: reads the description into a plain form (without its
// form class), with the same errors for classes, properties and values;
// handlers are only recorded, not bound. The form is freed afterwards.
TFormCheck CheckFormDescription(const std::string& resourceName, const std::string& text);

// Whether the reader can make components of this class.
bool IsReadableClass(const std::string& className);

}  // namespace vcl
