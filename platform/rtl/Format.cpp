// Format: the parser of each '%' directive and one formatter per argument
// type.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/win/Text.h"

namespace rtl {

namespace {

constexpr int kMaxWidth = 4096;  // keeps a bogus width from asking for gigabytes

[[noreturn]] void FormatError(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// One directive, "%[index:][-][width][.precision]type".
struct TFormatSpec {
  bool Left = false;   // '-': pad on the right
  int Width = -1;      // -1: none
  int Precision = -1;  // -1: none
  char Type = 0;       // lower case
};

// The arguments in the order the directives take them; an index moves the
// position, and every failure raises the format's one error.
class TFormatArgs {
 public:
  TFormatArgs(std::string_view format, const TFormatArg* args, std::size_t count)
      : FFormat(format), FArgs(args), FCount(count) {}

  std::string_view Format() const { return FFormat; }
  void MoveTo(std::size_t index) { FNext = index; }

  const TFormatArg& Take() {
    if (FNext >= FCount) FormatError(FFormat);
    return FArgs[FNext++];
  }

  template <class T>
  const T& TakeAs() { return As<T>(Take()); }

  template <class T>
  const T& As(const TFormatArg& arg) const {
    if (!std::holds_alternative<T>(arg)) FormatError(FFormat);
    return std::get<T>(arg);
  }

 private:
  std::string_view FFormat;
  const TFormatArg* FArgs;
  std::size_t FCount;
  std::size_t FNext = 0;
};

// Reads a width or precision at format[i]: digits, or '*' for the next
// argument (an integer). False when there is neither.
bool ParseNumber(std::string_view format, std::size_t& i, TFormatArgs& args, int& value) {
  if (i < format.size() && format[i] == '*') {
    const std::int64_t v = args.TakeAs<std::int64_t>();
    value = static_cast<int>(std::clamp<std::int64_t>(v, -kMaxWidth, kMaxWidth));
    ++i;
    return true;
  }
  bool any = false;
  value = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    value = std::min(value * 10 + (format[i] - '0'), kMaxWidth);
    ++i;
    any = true;
  }
  return any;
}

// Parses the directive that starts after the '%' at format[i - 1]; i ends
// past its type letter.
TFormatSpec ParseSpec(std::string_view format, std::size_t& i, TFormatArgs& args) {
  // An argument index is digits followed by ':'.
  std::size_t k = i;
  std::size_t index = 0;
  while (k < format.size() && format[k] >= '0' && format[k] <= '9')
    index = std::min<std::size_t>(index * 10 + static_cast<std::size_t>(format[k++] - '0'), 1u << 20);
  if (k > i && k < format.size() && format[k] == ':') {
    args.MoveTo(index);
    i = k + 1;
  }
  TFormatSpec spec;
  if (i < format.size() && format[i] == '-') {
    spec.Left = true;
    ++i;
  }
  if (!ParseNumber(format, i, args, spec.Width)) spec.Width = -1;
  if (spec.Width < -1) {  // a negative '*' width pads on the right
    spec.Left = true;
    spec.Width = -spec.Width;
  }
  if (i < format.size() && format[i] == '.') {
    ++i;
    if (!ParseNumber(format, i, args, spec.Precision)) spec.Precision = 0;
    if (spec.Precision < 0) spec.Precision = -1;
  }
  if (i >= format.size()) FormatError(format);
  spec.Type = win::AsciiLower(format[i++]);
  return spec;
}

// %d, %u, %x: at least Precision digits. %u and %x show a negative value that
// fits 32 bits as its 32-bit pattern.
std::string FormatInteger(const TFormatSpec& spec, std::int64_t v) {
  std::uint64_t magnitude;
  bool negative = false;
  if (spec.Type == 'd') {
    negative = v < 0;
    magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  } else {
    magnitude = v < 0 && v >= std::numeric_limits<std::int32_t>::min()
                    ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))
                    : static_cast<std::uint64_t>(v);
  }
  char digits[32];
  std::snprintf(digits, sizeof digits, spec.Type == 'x' ? "%llX" : "%llu", static_cast<unsigned long long>(magnitude));
  std::string body = digits;
  if (spec.Precision >= 0 && body.size() < static_cast<std::size_t>(spec.Precision))
    body.insert(0, static_cast<std::size_t>(spec.Precision) - body.size(), '0');
  return (negative ? "-" : "") + body;
}

// Thousands separators on the integral part of a fixed-point text.
void InsertThousandSeparators(std::string& text) {
  const std::size_t dot = text.find('.');
  std::size_t end = dot == std::string::npos ? text.size() : dot;
  const std::size_t first = text[0] == '-' ? 1 : 0;
  while (end > first + 3) {
    end -= 3;
    text.insert(end, 1, ',');
  }
}

// %f, %e, %g, %n: Precision digits (2 by default, 15 for %g); %n is %f with
// thousands separators.
std::string FormatFloat(const TFormatSpec& spec, double v) {
  const char conversion[] = {'%', '.', '*', spec.Type == 'n' ? 'f' : spec.Type, 0};
  const int precision = spec.Precision >= 0 ? spec.Precision : (spec.Type == 'g' ? 15 : 2);
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, conversion, precision, v);
  std::string text;
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
    text.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), conversion, precision, v);
    text.resize(static_cast<std::size_t>(std::max(n, 0)));
  } else {
    text.assign(buffer, static_cast<std::size_t>(n));
  }
  if (spec.Type == 'n') InsertThousandSeparators(text);
  return text;
}

// %s: at most Precision characters.
std::string FormatString(const TFormatSpec& spec, const std::string& v) {
  if (spec.Precision >= 0 && v.size() > static_cast<std::size_t>(spec.Precision))
    return v.substr(0, static_cast<std::size_t>(spec.Precision));
  return v;
}

std::string Pad(std::string text, int width, bool left) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    const std::string fill(static_cast<std::size_t>(width) - text.size(), ' ');
    text = left ? text + fill : fill + text;
  }
  return text;
}

// The text of one argument under its directive.
std::string FormatOne(const TFormatSpec& spec, const TFormatArg& arg, const TFormatArgs& args) {
  switch (spec.Type) {
    case 'd':
    case 'u':
    case 'x':
      return FormatInteger(spec, args.As<std::int64_t>(arg));
    case 'f':
    case 'e':
    case 'g':
    case 'n':
      return FormatFloat(spec, args.As<double>(arg));
    case 's':
      return FormatString(spec, args.As<std::string>(arg));
    default:
      FormatError(args.Format());
  }
}

}  // namespace

std::string FormatArgs(std::string_view format, const TFormatArg* args, std::size_t count) {
  TFormatArgs list(format, args, count);
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= format.size()) FormatError(format);
    if (format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    const TFormatSpec spec = ParseSpec(format, i, list);
    const TFormatArg& arg = list.Take();
    out += Pad(FormatOne(spec, arg, list), spec.Width, spec.Left);
  }
  return out;
}

}  // namespace rtl
