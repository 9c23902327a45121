// Format: the run-time library's formatting of a list of arguments.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/win/Text.h"

namespace rtl {

namespace {

[[noreturn]] void FormatError(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

std::string Pad(std::string text, int width, bool left) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    const std::string fill(static_cast<std::size_t>(width) - text.size(), ' ');
    text = left ? text + fill : fill + text;
  }
  return text;
}

}  // namespace

std::string FormatArgs(std::string_view format, const TFormatArg* args, std::size_t count) {
  std::string out;
  std::size_t next = 0;
  auto takeArg = [&](std::size_t index) -> const TFormatArg& {
    if (index >= count) FormatError(format);
    return args[index];
  };
  auto takeInt = [&](std::size_t index) -> std::int64_t {
    const TFormatArg& a = takeArg(index);
    if (!std::holds_alternative<std::int64_t>(a)) FormatError(format);
    return std::get<std::int64_t>(a);
  };
  constexpr int kMaxWidth = 4096;  // keeps a bogus width from asking for gigabytes
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) FormatError(format);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // %[index:][-][width][.precision]type
    auto readNumber = [&](int& value) -> bool {
      if (i < format.size() && format[i] == '*') {
        const std::int64_t v = takeInt(next++);
        value = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(v, -kMaxWidth), kMaxWidth));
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
    };
    // An argument index is digits followed by ':'.
    std::size_t k = i;
    std::size_t index = 0;
    while (k < format.size() && format[k] >= '0' && format[k] <= '9') index = std::min<std::size_t>(index * 10 + static_cast<std::size_t>(format[k++] - '0'), 1u << 20);
    if (k > i && k < format.size() && format[k] == ':') {
      next = index;
      i = k + 1;
    }
    bool left = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = -1;
    if (!readNumber(width)) width = -1;
    if (width < 0 && width != -1) {
      left = true;
      width = -width;
    }
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (!readNumber(precision)) precision = 0;
      if (precision < 0) precision = -1;
    }
    if (i >= format.size()) FormatError(format);
    const char type = static_cast<char>(win::AsciiLower(format[i]));
    const TFormatArg& arg = takeArg(next++);
    std::string text;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        if (!std::holds_alternative<std::int64_t>(arg)) FormatError(format);
        const std::int64_t v = std::get<std::int64_t>(arg);
        std::uint64_t magnitude;
        bool negative = false;
        if (type == 'd') {
          negative = v < 0;
          magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        } else {
          // A negative value that fits 32 bits is shown as its 32-bit pattern.
          magnitude = v < 0 && v >= std::numeric_limits<std::int32_t>::min()
                          ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))
                          : static_cast<std::uint64_t>(v);
        }
        char digits[32];
        std::snprintf(digits, sizeof digits, type == 'x' ? "%llX" : "%llu", static_cast<unsigned long long>(magnitude));
        std::string body = digits;
        if (precision >= 0 && body.size() < static_cast<std::size_t>(precision))
          body.insert(0, static_cast<std::size_t>(precision) - body.size(), '0');
        text = (negative ? "-" : "") + body;
        break;
      }
      case 'f':
      case 'e':
      case 'g':
      case 'n': {
        if (!std::holds_alternative<double>(arg)) FormatError(format);
        const double v = std::get<double>(arg);
        char conversion[8] = {'%', '.', '*', type == 'n' ? 'f' : type, 0};
        const int prec = precision >= 0 ? precision : (type == 'g' ? 15 : 2);
        char buffer[512];
        const int n = std::snprintf(buffer, sizeof buffer, conversion, prec, v);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
          std::string big(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
          std::snprintf(big.data(), big.size(), conversion, prec, v);
          big.resize(static_cast<std::size_t>(std::max(n, 0)));
          text = big;
        } else {
          text.assign(buffer, static_cast<std::size_t>(n));
        }
        if (type == 'n') {
          // Thousands separators on the integral part.
          const std::size_t dot = text.find('.');
          std::size_t end = dot == std::string::npos ? text.size() : dot;
          const std::size_t first = text[0] == '-' ? 1 : 0;
          while (end > first + 3) {
            end -= 3;
            text.insert(end, 1, ',');
          }
        }
        break;
      }
      case 's': {
        if (!std::holds_alternative<std::string>(arg)) FormatError(format);
        text = std::get<std::string>(arg);
        if (precision >= 0 && text.size() > static_cast<std::size_t>(precision)) text.resize(static_cast<std::size_t>(precision));
        break;
      }
      default:
        FormatError(format);
    }
    out += Pad(std::move(text), width, left);
  }
  return out;
}

}  // namespace rtl
