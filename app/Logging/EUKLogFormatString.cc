// The printf-style formatter of log lines. It works on typed arguments, so a
// conversion that does not match its argument converts the value instead of
// reading memory as the wrong type, and a missing argument is never read.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "app/Logging/EUKLogArgument.h"

namespace {

// Bounds padding that a bad width could make huge.
constexpr int kMaxWidth = 4096;

struct Conversion {
  std::string flags;
  std::optional<int> width;
  std::optional<int> precision;
  int lengthBits = 0;  // 0: none given
  bool longDouble = false;
  char conversion = 0;
};

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }

bool isConversion(char c) {
  switch (c) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c': case 'C': case 's': case 'S':
    case 'p': case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': case '@':
      return true;
    default:
      return false;
  }
}

std::optional<size_t> readNumber(std::string_view f, size_t& i) {
  if (i >= f.size() || f[i] < '0' || f[i] > '9') return std::nullopt;
  size_t v = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    if (v < 1000000) v = v * 10 + static_cast<size_t>(f[i] - '0');
    ++i;
  }
  return v;
}

int64_t integerOf(const EUKLogArgument& a) {
  switch (a.kind) {
    case EUKLogArgument::Kind::Signed:
      return a.signedValue;
    case EUKLogArgument::Kind::Unsigned:
      return static_cast<int64_t>(a.unsignedValue);
    case EUKLogArgument::Kind::Floating:
      return EUKNumber(a.doubleValue).int64Value();
    case EUKLogArgument::Kind::Pointer:
    case EUKLogArgument::Kind::Text:
      return static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.pointer));
  }
  return 0;
}

int naturalBits(const EUKLogArgument& a) { return a.typeCode == EUKLogArgumentTypeInt32 ? 32 : 64; }

// The argument's bits at |bits| width, sign- or zero-extended by the
// argument's own signedness first.
uint64_t truncated(const EUKLogArgument& a, int bits) {
  uint64_t v = static_cast<uint64_t>(integerOf(a));
  if (bits >= 64) return v;
  return v & ((uint64_t{1} << bits) - 1);
}

int64_t signExtended(uint64_t v, int bits) {
  if (bits >= 64) return static_cast<int64_t>(v);
  uint64_t sign = uint64_t{1} << (bits - 1);
  return static_cast<int64_t>((v ^ sign) - sign);
}

std::string descriptionOf(const EUKLogArgument& a) {
  if (a.kind == EUKLogArgument::Kind::Signed && a.isBool) return a.signedValue ? "1" : "0";
  if (a.kind == EUKLogArgument::Kind::Pointer) {
    if (!a.text.empty()) return a.text;
    if (!a.pointer) return "(null)";
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(a.pointer));
    return buffer;
  }
  return a.text;
}

std::string conversionPrefix(const Conversion& s) {
  std::string out(1, '%');
  out.append(s.flags);
  if (s.width) out.append(std::to_string(*s.width));
  if (s.precision) {
    out.push_back('.');
    out.append(std::to_string(*s.precision));
  }
  return out;
}

template <typename T>
std::string printfOne(const std::string& pattern, T value) {
  char small[128];
  int n = std::snprintf(small, sizeof(small), pattern.c_str(), value);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof(small)) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), pattern.c_str(), value);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Width and precision applied to text, like "%s" (counted in bytes).
std::string padText(const Conversion& s, std::string text) {
  if (s.precision && text.size() > static_cast<size_t>(*s.precision)) text.resize(static_cast<size_t>(*s.precision));
  if (s.width && text.size() < static_cast<size_t>(*s.width)) {
    std::string pad(static_cast<size_t>(*s.width) - text.size(), ' ');
    bool left = s.flags.find('-') != std::string::npos;
    text = left ? text + pad : pad + text;
  }
  return text;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x110000) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += "\xEF\xBF\xBD";
  }
}

std::string render(const Conversion& s, const EUKLogArgument& a) {
  const bool numeric = a.kind == EUKLogArgument::Kind::Signed || a.kind == EUKLogArgument::Kind::Unsigned ||
                       a.kind == EUKLogArgument::Kind::Floating;
  switch (s.conversion) {
    case '@':
    case 's':
    case 'S':
      return padText(s, descriptionOf(a));
    case 'c':
    case 'C': {
      if (!numeric) return padText(s, descriptionOf(a));
      std::string ch;
      appendUtf8(ch, static_cast<uint32_t>(truncated(a, s.conversion == 'c' ? 8 : 32)));
      Conversion plain = s;
      plain.precision.reset();
      return padText(plain, ch);
    }
    case 'p': {
      if (numeric && a.kind == EUKLogArgument::Kind::Floating) return padText(s, descriptionOf(a));
      char buffer[32];
      std::snprintf(buffer, sizeof(buffer), "0x%" PRIx64, static_cast<uint64_t>(integerOf(a)));
      Conversion plain = s;
      plain.precision.reset();
      return padText(plain, buffer);
    }
    case 'd':
    case 'i': {
      if (a.kind == EUKLogArgument::Kind::Text) return padText(s, descriptionOf(a));
      if (a.kind == EUKLogArgument::Kind::Floating) {
        return printfOne(conversionPrefix(s) + "lld", static_cast<long long>(integerOf(a)));
      }
      if (s.lengthBits && s.lengthBits < naturalBits(a)) {
        // An explicit narrower length keeps only those bits, as printf does.
        return printfOne(conversionPrefix(s) + "lld",
                         static_cast<long long>(signExtended(truncated(a, s.lengthBits), s.lengthBits)));
      }
      if (a.kind == EUKLogArgument::Kind::Unsigned) {
        return printfOne(conversionPrefix(s) + "llu", static_cast<unsigned long long>(a.unsignedValue));
      }
      return printfOne(conversionPrefix(s) + "lld", static_cast<long long>(integerOf(a)));
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
      if (a.kind == EUKLogArgument::Kind::Text) return padText(s, descriptionOf(a));
      int bits = s.lengthBits ? s.lengthBits : naturalBits(a);
      if (a.kind == EUKLogArgument::Kind::Floating) bits = 64;
      return printfOne(conversionPrefix(s) + "ll" + s.conversion, static_cast<unsigned long long>(truncated(a, bits)));
    }
    default: {
      // Floating-point conversions.
      if (!numeric) return padText(s, descriptionOf(a));
      double v = a.kind == EUKLogArgument::Kind::Floating  ? a.doubleValue
                 : a.kind == EUKLogArgument::Kind::Signed ? static_cast<double>(a.signedValue)
                                                          : static_cast<double>(a.unsignedValue);
      return printfOne(conversionPrefix(s) + s.conversion, v);
    }
  }
}

}  // namespace

std::string EUKFormatLogString(std::string_view f, const EUKLogArgument* args, size_t count) {
  std::string out;
  out.reserve(f.size() + 16 * count);
  size_t next = 0;
  auto argumentAt = [&](size_t index) -> const EUKLogArgument* { return index < count ? &args[index] : nullptr; };

  size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    const size_t start = i++;
    if (i < f.size() && f[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    auto copyRaw = [&] { out.append(f.substr(start, i - start)); };

    // "n$" picks the argument by position.
    std::optional<size_t> position;
    {
      size_t j = i;
      std::optional<size_t> n = readNumber(f, j);
      if (n && j < f.size() && f[j] == '$' && *n > 0) {
        position = *n - 1;
        i = j + 1;
      }
    }
    Conversion s;
    bool missing = false;
    while (i < f.size() && isFlag(f[i])) s.flags += f[i++];
    auto readStar = [&]() -> std::optional<int> {
      ++i;  // '*'
      std::optional<size_t> index;
      size_t j = i;
      if (std::optional<size_t> n = readNumber(f, j); n && j < f.size() && f[j] == '$' && *n > 0) {
        index = *n - 1;
        i = j + 1;
      } else {
        index = next++;
      }
      const EUKLogArgument* a = argumentAt(*index);
      if (!a || a->kind == EUKLogArgument::Kind::Text || a->kind == EUKLogArgument::Kind::Pointer) {
        missing = true;
        return std::nullopt;
      }
      int64_t v = integerOf(*a);
      return static_cast<int>(std::max<int64_t>(-kMaxWidth, std::min<int64_t>(kMaxWidth, v)));
    };
    if (i < f.size() && f[i] == '*') {
      s.width = readStar();
      if (s.width && *s.width < 0) {
        s.flags += '-';
        s.width = -*s.width;
      }
    } else if (std::optional<size_t> w = readNumber(f, i)) {
      s.width = static_cast<int>(std::min<size_t>(*w, kMaxWidth));
    }
    if (i < f.size() && f[i] == '.') {
      ++i;
      if (i < f.size() && f[i] == '*') {
        s.precision = readStar();
        if (s.precision && *s.precision < 0) s.precision.reset();
      } else {
        s.precision = static_cast<int>(std::min<size_t>(readNumber(f, i).value_or(0), kMaxWidth));
      }
    }
    // Length modifiers.
    if (i < f.size()) {
      if (f.compare(i, 2, "hh") == 0) {
        s.lengthBits = 8;
        i += 2;
      } else if (f.compare(i, 2, "ll") == 0) {
        s.lengthBits = 64;
        i += 2;
      } else if (f[i] == 'h') {
        s.lengthBits = 16;
        ++i;
      } else if (f[i] == 'l' || f[i] == 'q' || f[i] == 'z' || f[i] == 'j' || f[i] == 't') {
        s.lengthBits = 64;
        ++i;
      } else if (f[i] == 'L') {
        s.longDouble = true;
        ++i;
      }
    }
    if (i >= f.size() || !isConversion(f[i])) {
      // Unknown or unfinished conversion (including "%n"): copied as written.
      if (i < f.size()) ++i;
      copyRaw();
      continue;
    }
    s.conversion = f[i++];
    const EUKLogArgument* a = argumentAt(position ? *position : next++);
    if (!a || missing) {
      copyRaw();
      continue;
    }
    out += render(s, *a);
  }
  return out;
}
