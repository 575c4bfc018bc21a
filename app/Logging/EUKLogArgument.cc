#include "app/Logging/EUKLogArgument.h"

#include <cxxabi.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "app/Logging/EUKLogObject.h"

EUKLogArgument EUKLogArgument::makeSigned(int64_t v, uint32_t code) {
  EUKLogArgument a;
  a.kind = Kind::Signed;
  a.typeCode = code;
  a.signedValue = v;
  a.text = std::to_string(v);
  return a;
}

EUKLogArgument EUKLogArgument::makeUnsigned(uint64_t v, uint32_t code) {
  EUKLogArgument a;
  a.kind = Kind::Unsigned;
  a.typeCode = code;
  a.unsignedValue = v;
  a.text = std::to_string(v);
  return a;
}

EUKLogArgument EUKLogArgument::makeDouble(double v) {
  EUKLogArgument a;
  a.kind = Kind::Floating;
  a.typeCode = EUKLogArgumentTypeDouble;
  a.doubleValue = v;
  a.text = EUKNumber(v).description();
  return a;
}

EUKLogArgument EUKLogArgument::makeText(std::string text, uint32_t code, const void* address) {
  EUKLogArgument a;
  a.kind = Kind::Text;
  a.typeCode = code;
  a.text = std::move(text);
  a.pointer = address;
  return a;
}

EUKLogArgument EUKLogArgument::makeCString(const char* s) {
  return makeText(s ? std::string(s) : std::string("(null)"), EUKLogArgumentTypeOther, s);
}

EUKLogArgument EUKLogArgument::makePointer(const void* p) {
  EUKLogArgument a;
  a.kind = Kind::Pointer;
  a.typeCode = EUKLogArgumentTypeOther;
  a.pointer = p;
  return a;
}

namespace euk_log_detail {

std::shared_ptr<EUKSafeParameter> classify(const std::shared_ptr<EUKSafeParameter>& p) {
  // Only the two value classes (and their subclasses) count as classified.
  if (std::dynamic_pointer_cast<EUKSafeStringParameter>(p) || std::dynamic_pointer_cast<EUKSafeNumberParameter>(p)) {
    return p;
  }
  return nullptr;
}

std::string describeArray(const std::vector<std::string>& items) { return EUKDescribeStringArray(items); }

std::string describeOpaque(const char* mangledTypeName, const void* address) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangledTypeName, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangledTypeName;
  std::free(demangled);
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(address));
  return "<" + name + ": " + buffer + ">";
}

}  // namespace euk_log_detail
