// The reader of form descriptions: a tokenizer, a recursive-descent parser,
// and the binding of values to components through the property tables
// (FormClasses.cpp).
#include "platform/vcl/FormReader.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FormClasses.h"
#include "platform/win/CodePage.h"
#include "platform/win/Text.h"

namespace vcl {

namespace {

// Reads a form description in one pass and drives the reading context with what it finds. TLexer
// keeps one token of lookahead, and TParser descends through objects and values. An object goes to
// BeginObject as soon as its heading is read, its properties to SetProperty one by one, and its
// closing to EndObject, so components are built while the text is still being parsed. Errors leave
// as exceptions raised by TReadContext::Fail. Both entry points call Finish after the whole text,
// since references may point forward; one fills a given form, the other a temporary one whose
// contents it reports.
enum class TTok { End, Ident, Integer, Float, String, Symbol, Binary };

struct TToken {
  TTok Kind = TTok::End;
  std::string Text;  // identifier, symbol, UTF-8 string, binary hex, the literal of a number
  std::int64_t Integer = 0;
  bool OutOfRange = false;  // an integer literal that no 64-bit integer holds
  double Float = 0;
  int Line = 1;
};

// The objects and values nested in one another that a description may hold;
// deeper nesting is a read error rather than a stack overflow.
constexpr int kMaxNesting = 64;

// The digits of an integer literal as a 64-bit magnitude; false when they pass it.
bool Magnitude(std::string_view digits, unsigned base, std::uint64_t& m) {
  m = 0;
  for (const char c : digits) {
    const auto u = static_cast<unsigned char>(c);
    const unsigned d = std::isdigit(u) ? u - '0' : static_cast<unsigned>(std::tolower(u) - 'a' + 10);
    // Tested before multiplying, so m cannot wrap. In base 10 with m = 1844674407370955161, a next
    // digit 5 gives exactly UINT64_MAX and passes; with 6 the limit drops to 1844674407370955160
    // and the literal is refused.
    if (m > (UINT64_MAX - d) / base) return false;
    m = m * base + d;
  }
  return true;
}

// A sign and a magnitude as a signed 64-bit value, when it holds them
// (-9223372036854775808 does; its magnitude alone does not).
bool SignedValue(bool negative, std::uint64_t m, std::int64_t& v) {
  constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
  if (negative) {
    if (m > kMinMagnitude) return false;
    // 2^63 has no positive signed counterpart, so INT64_MIN is given directly instead of negating
    // a cast value, which would overflow.
    v = m == kMinMagnitude ? INT64_MIN : -static_cast<std::int64_t>(m);
  } else {
    if (m >= kMinMagnitude) return false;
    v = static_cast<std::int64_t>(m);
  }
  return true;
}

// The caller keeps code at or below 0x10FFFF. For example 0x20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class TLexer {
 public:
  // The text is held by reference and must outlive the lexer. The first token is read here, so
  // construction can already raise a read error.
  TLexer(const std::string& text, TReadContext& ctx) : FText(text), FCtx(ctx) {
    if (FText.compare(0, 3, "\xEF\xBB\xBF") == 0) FPos = 3;  // a UTF-8 byte order mark
    Advance();
  }

  const TToken& Peek() const { return FTok; }
  TToken Take() {
    // Copied first because Advance overwrites FTok. An error in the following token is raised by
    // this call, before the copy is returned.
    TToken t = FTok;
    Advance();
    return t;
  }
  bool IsSymbol(char c) const { return FTok.Kind == TTok::Symbol && FTok.Text.size() == 1 && FTok.Text[0] == c; }
  bool IsIdent(const char* word) const { return FTok.Kind == TTok::Ident && rtl::SameText(FTok.Text, word); }
  void ExpectSymbol(char c) {
    if (!IsSymbol(c)) FCtx.Fail(FTok.Line, std::string("'") + c + "' expected" + Found());
    Advance();
  }
  std::string ExpectIdent() {
    if (FTok.Kind != TTok::Ident) FCtx.Fail(FTok.Line, "identifier expected" + Found());
    return Take().Text;
  }
  std::string Found() const {
    switch (FTok.Kind) {
      case TTok::End: return " but the text ended";
      case TTok::String: return " but found a string";
      default: return " but found '" + FTok.Text + "'";
    }
  }
  // Binary data after '{': hex digits and blanks up to '}'.
  std::string ReadBinary() {
    // Works on raw characters: '{' is still the current token and FPos stands just behind it.
    // Taking the brace first would split the digits into numbers and identifiers.
    std::string hex;
    while (FPos < FText.size() && FText[FPos] != '}') {
      const char c = FText[FPos++];
      if (c == '\n') ++FLine;
      if (std::isxdigit(static_cast<unsigned char>(c))) {
        hex += c;
      } else if (!std::isspace(static_cast<unsigned char>(c))) {
        FCtx.Fail(FLine, "bad character in binary data");
      }
    }
    if (FPos >= FText.size()) FCtx.Fail(FLine, "'}' expected but the text ended");
    ++FPos;
    Advance();
    return hex;
  }
  bool AtBinaryStart() const { return IsSymbol('{'); }

 private:
  void SkipBlanks() {
    for (;;) {
      while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) {
        if (FText[FPos] == '\n') ++FLine;
        ++FPos;
      }
      if (FPos + 1 < FText.size() && FText[FPos] == '/' && FText[FPos + 1] == '/') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
        // The line break that ends the comment is left for the blank loop, which counts it in
        // FLine.
        continue;
      }
      break;
    }
  }

  void Advance() {
    SkipBlanks();
    FTok = TToken();
    FTok.Line = FLine;
    if (FPos >= FText.size()) return;
    const char c = FText[FPos];
    const auto uc = static_cast<unsigned char>(c);
    if (win::IsAsciiLetter(c) || c == '_') {
      // A dot belongs to the identifier, so Font.Name is one token and serves whole as the key in
      // FindProperty.
      std::size_t j = FPos;
      while (j < FText.size() &&
             (win::IsAsciiLetter(FText[j]) || std::isdigit(static_cast<unsigned char>(FText[j])) || FText[j] == '_' ||
              FText[j] == '.'))
        ++j;
      FTok.Kind = TTok::Ident;
      FTok.Text = FText.substr(FPos, j - FPos);
      FPos = j;
      return;
    }
    // A sign starts a number when a digit or '$' follows directly. Otherwise '+' goes on to the
    // symbols, where it joins strings, and '-' is an unexpected character. The test has to come
    // before the symbols, or +5 would split.
    if (std::isdigit(uc) || c == '$' || ((c == '-' || c == '+') && FPos + 1 < FText.size() &&
                                         (std::isdigit(static_cast<unsigned char>(FText[FPos + 1])) ||
                                          FText[FPos + 1] == '$'))) {
      ReadNumber();
      return;
    }
    if (c == '\'' || c == '#') {
      ReadString();
      return;
    }
    if (c == '{') {
      // The caller reads binary data itself (ReadBinary) right after this token.
      FTok.Kind = TTok::Symbol;
      FTok.Text = "{";
      ++FPos;
      return;
    }
    if (std::string(":=[](),<>+").find(c) != std::string::npos) {
      FTok.Kind = TTok::Symbol;
      FTok.Text = std::string(1, c);
      ++FPos;
      return;
    }
    FCtx.Fail(FLine, std::string("unexpected character '") + c + "'");
  }

  void ReadNumber() {
    bool negative = false;
    if (FText[FPos] == '-' || FText[FPos] == '+') negative = FText[FPos++] == '-';
    if (FText[FPos] == '$') {
      ++FPos;
      std::size_t j = FPos;
      while (j < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[j]))) ++j;
      if (j == FPos) FCtx.Fail(FLine, "hexadecimal digits expected");
      const std::string digits = FText.substr(FPos, j - FPos);
      // The digits are a magnitude, not a bit pattern: $FFFFFFFF is 4294967295, and
      // $FFFFFFFFFFFFFFFF is out of range rather than -1.
      SetInteger(negative, digits, 16);
      FTok.Text = (negative ? "-$" : "$") + digits;
      FPos = j;
      return;
    }
    std::size_t j = FPos;
    while (j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j]))) ++j;
    bool isFloat = false;
    if (j + 1 < FText.size() && FText[j] == '.' && std::isdigit(static_cast<unsigned char>(FText[j + 1]))) {
      isFloat = true;
      ++j;
      while (j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j]))) ++j;
    }
    if (j < FText.size() && (FText[j] == 'e' || FText[j] == 'E')) {
      // The exponent is scouted with k and accepted once a digit is found: 1e+5 is a float,
      // whereas 2e stays the integer 2 followed by the identifier e.
      std::size_t k = j + 1;
      if (k < FText.size() && (FText[k] == '+' || FText[k] == '-')) ++k;
      if (k < FText.size() && std::isdigit(static_cast<unsigned char>(FText[k]))) {
        isFloat = true;
        j = k;
        while (j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j]))) ++j;
      }
    }
    const std::string digits = FText.substr(FPos, j - FPos);
    FPos = j;
    FTok.Text = (negative ? "-" : "") + digits;
    if (isFloat) {
      FTok.Kind = TTok::Float;
      FTok.Float = std::strtod(digits.c_str(), nullptr) * (negative ? -1.0 : 1.0);
    } else {
      SetInteger(negative, digits, 10);
    }
  }

  void SetInteger(bool negative, const std::string& digits, unsigned base) {
    FTok.Kind = TTok::Integer;
    std::uint64_t m = 0;
    // A number too large is no error yet. The flag travels with the value to AsIntIn, which can
    // name the range that the property allows.
    FTok.OutOfRange = !Magnitude(digits, base, m) || !SignedValue(negative, m, FTok.Integer);
    if (FTok.OutOfRange) FTok.Integer = 0;
  }

  // 'text' and #code parts, adjacent; the result is UTF-8.
  void ReadString() {
    // For example 'It''s'#13#10'ok' gives It's, a line break and ok in one token. A blank between
    // parts ends the token; the parser then needs a '+' to go on.
    std::string out;
    for (;;) {
      if (FPos < FText.size() && FText[FPos] == '\'') {
        ++FPos;
        for (;;) {
          // A quoted part may not cross a line; a break inside the text is written as character
          // codes.
          if (FPos >= FText.size() || FText[FPos] == '\n') FCtx.Fail(FLine, "unterminated string");
          if (FText[FPos] == '\'') {
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              out += '\'';
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          out += FText[FPos++];
        }
      } else if (FPos < FText.size() && FText[FPos] == '#') {
        ++FPos;
        std::size_t j = FPos;
        unsigned code = 0;
        if (j < FText.size() && FText[j] == '$') {
          ++j;
          const std::size_t start = j;
          while (j < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[j]))) ++j;
          if (j == start) FCtx.Fail(FLine, "character code expected after #");
          code = static_cast<unsigned>(std::strtoul(FText.substr(start, j - start).c_str(), nullptr, 16));
        } else {
          const std::size_t start = j;
          while (j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j]))) ++j;
          if (j == start) FCtx.Fail(FLine, "character code expected after #");
          code = static_cast<unsigned>(std::strtoul(FText.substr(start, j - start).c_str(), nullptr, 10));
        }
        if (code > 0x10FFFF) FCtx.Fail(FLine, "character code out of range");
        AppendUtf8(out, code);
        FPos = j;
      } else {
        break;
      }
    }
    FTok.Kind = TTok::String;
    FTok.Text = out;
  }

  const std::string& FText;
  TReadContext& FCtx;
  std::size_t FPos = 0;
  int FLine = 1;
  TToken FTok;
};

class TParser {
 public:
  TParser(const std::string& text, TReadContext& ctx) : FLex(text, ctx), FCtx(ctx) {}

  void ReadRoot() {
    ReadObject(nullptr);
    // A description holds one root object; anything after its 'end' but blanks and comments is
    // refused.
    if (FLex.Peek().Kind != TTok::End) FCtx.Fail(FLex.Peek().Line, "end of text expected" + FLex.Found());
  }

 private:
  TDfmValue ReadValue() {
    TDfmValue v;
    // Refers to the lexer's live token, which changes with each Take. The line is saved first, and
    // t is not read after a Take below.
    const TToken& t = FLex.Peek();
    v.Line = t.Line;
    switch (t.Kind) {
      case TTok::Integer: {
        const TToken n = FLex.Take();
        v.Kind = TDfmValue::vkInteger;
        v.Integer = n.Integer;
        v.OutOfRange = n.OutOfRange;
        v.Text = n.Text;
        return v;
      }
      case TTok::Float:
        v.Kind = TDfmValue::vkFloat;
        v.Float = FLex.Take().Float;
        return v;
      case TTok::String: {
        v.Kind = TDfmValue::vkString;
        v.Text = FLex.Take().Text;
        while (FLex.IsSymbol('+')) {
          FLex.Take();
          if (FLex.Peek().Kind != TTok::String) FCtx.Fail(FLex.Peek().Line, "string expected after '+'" + FLex.Found());
          v.Text += FLex.Take().Text;
        }
        // The lexer delivers UTF-8 and the setters take ANSI. List elements and collection
        // properties come through ReadValue too, so this one place converts them all.
        v.Text = win::AnsiFromUtf8(v.Text);
        return v;
      }
      case TTok::Ident:
        v.Kind = TDfmValue::vkIdent;
        v.Text = FLex.Take().Text;
        return v;
      case TTok::Symbol: break;
      default: FCtx.Fail(t.Line, "value expected" + FLex.Found());
    }
    if (FLex.IsSymbol('[')) {
      FLex.Take();
      v.Kind = TDfmValue::vkSet;
      if (!FLex.IsSymbol(']')) {
        for (;;) {
          TDfmValue item;
          item.Line = FLex.Peek().Line;
          if (FLex.Peek().Kind == TTok::Ident) {
            item.Kind = TDfmValue::vkIdent;
            item.Text = FLex.Take().Text;
          } else if (FLex.Peek().Kind == TTok::Integer) {
            const TToken n = FLex.Take();
            item.Kind = TDfmValue::vkInteger;
            item.Integer = n.Integer;
            item.OutOfRange = n.OutOfRange;
            item.Text = n.Text;
          } else {
            FCtx.Fail(FLex.Peek().Line, "set element expected" + FLex.Found());
          }
          v.Items.push_back(item);
          if (FLex.IsSymbol(',')) {
            FLex.Take();
            // After a comma another element is required, so [a,] is refused.
            continue;
          }
          break;
        }
      }
      FLex.ExpectSymbol(']');
      return v;
    }
    if (FLex.IsSymbol('(')) {
      // Lists and collections recurse through ReadValue and so count as levels; sets cannot nest
      // and do not.
      const TNested nested(*this, t.Line);
      FLex.Take();
      v.Kind = TDfmValue::vkList;
      while (!FLex.IsSymbol(')')) {
        if (FLex.Peek().Kind == TTok::End) FCtx.Fail(FLex.Peek().Line, "')' expected but the text ended");
        // Elements follow one another without commas; a comma raises "value expected".
        v.Items.push_back(ReadValue());
      }
      FLex.Take();
      return v;
    }
    if (FLex.IsSymbol('{')) {
      v.Kind = TDfmValue::vkBinary;
      v.Text = FLex.ReadBinary();
      return v;
    }
    if (FLex.IsSymbol('<')) {
      const TNested nested(*this, t.Line);
      FLex.Take();
      v.Kind = TDfmValue::vkCollection;
      while (!FLex.IsSymbol('>')) {
        if (!FLex.IsIdent("item")) FCtx.Fail(FLex.Peek().Line, "'item' expected" + FLex.Found());
        FLex.Take();
        // An item becomes a vkList whose elements carry property names: < item Width = 50 end >
        // gives one list holding the integer 50 named Width.
        TDfmValue item;
        item.Kind = TDfmValue::vkList;
        item.Line = FLex.Peek().Line;
        while (!FLex.IsIdent("end")) {
          TDfmValue prop;
          prop.Line = FLex.Peek().Line;
          prop.Name = FLex.ExpectIdent();
          FLex.ExpectSymbol('=');
          TDfmValue value = ReadValue();
          value.Name = prop.Name;
          item.Items.push_back(value);
        }
        FLex.Take();
        v.Items.push_back(item);
      }
      FLex.Take();
      return v;
    }
    FCtx.Fail(t.Line, "value expected" + FLex.Found());
  }

  void ReadObject(TComponent* enclosing) {
    const int line = FLex.Peek().Line;
    const TNested nested(*this, line);
    if (FLex.IsIdent("inherited") || FLex.IsIdent("inline"))
      FCtx.Fail(line, "'" + FLex.Peek().Text + "' descriptions are not supported");
    if (!FLex.IsIdent("object")) FCtx.Fail(line, "'object' expected" + FLex.Found());
    FLex.Take();
    // The first identifier is a name if a colon follows, as in "object Ok: TButton"; alone, as in
    // "object TButton", it is the class and the component stays unnamed.
    std::string name = FLex.ExpectIdent();
    std::string className;
    if (FLex.IsSymbol(':')) {
      FLex.Take();
      className = FLex.ExpectIdent();
    } else {
      className = name;
      name.clear();
    }
    // The component exists before its properties and children are read, so a property is applied
    // at once, in text order, and a child finds its parent ready.
    TComponent* component = FCtx.BeginObject(enclosing, name, className, line);
    while (!FLex.IsIdent("end")) {
      if (FLex.Peek().Kind == TTok::End) FCtx.Fail(FLex.Peek().Line, "'end' expected but the text ended");
      if (FLex.IsIdent("object") || FLex.IsIdent("inherited") || FLex.IsIdent("inline")) {
        ReadObject(component);
        continue;
      }
      const int propLine = FLex.Peek().Line;
      const std::string prop = FLex.ExpectIdent();
      FLex.ExpectSymbol('=');
      TDfmValue value = ReadValue();
      value.Name = prop;
      // Replaces the line of the value, which may start further down, so messages point at the
      // property name. List elements keep their own lines.
      value.Line = propLine;
      FCtx.SetProperty(component, className, value);
    }
    FLex.Take();
    FCtx.EndObject(component);
  }

  // One level of nesting (an object, a list or a collection) for its lifetime.
  class TNested {
   public:
    TNested(TParser& parser, int line) : FParser(parser) {
      // The root is level 1, so 64 levels pass and the 65th fails. The count is raised before the
      // recursion goes deeper, which bounds the stack.
      if (++FParser.FDepth > kMaxNesting)
        FParser.FCtx.Fail(line, "objects and values nested deeper than " + rtl::IntToStr(kMaxNesting) + " levels");
    }
    // Runs on early returns as well, so siblings start from the same depth.
    ~TNested() { --FParser.FDepth; }
    // A copy would lower the count twice.
    TNested(const TNested&) = delete;
    TNested& operator=(const TNested&) = delete;

   private:
    TParser& FParser;
  };

  TLexer FLex;
  TReadContext& FCtx;
  int FDepth = 0;
};

}  // namespace

// ---------------------------------------------------------------------------

void ReadFormDescription(TCustomForm* form, const std::string& resourceName, const std::string& text) {
  // If parsing or Finish raises, nothing is rolled back here: the form keeps the components made
  // so far.
  TReadContext ctx(resourceName, form, form->PublishedTable(), false);
  TParser parser(text, ctx);
  parser.ReadRoot();
  ctx.Finish();
}

TFormCheck CheckFormDescription(const std::string& resourceName, const std::string& text) {
  // The real setters run on a form that is discarded at the end, so bad values and unknown
  // references are found as in a real read. It is declared before ctx, which holds pointers into
  // it.
  auto form = std::make_unique<TForm>(nullptr);
  // Without a published table and in the checking mode, the class name, fields and handlers are
  // not compared with a form class, while the handlers are still recorded.
  TReadContext ctx(resourceName, form.get(), nullptr, true);
  TParser parser(text, ctx);
  parser.ReadRoot();
  ctx.Finish();
  TFormCheck check;
  check.RootName = ctx.RootName();
  check.RootClass = ctx.RootClass();
  check.Components = ctx.ComponentList();
  check.Handlers = ctx.Handlers();
  return check;
}

bool IsReadableClass(const std::string& className) { return FindClassDef(className) != nullptr; }

}  // namespace vcl
