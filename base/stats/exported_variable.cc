#include "base/stats/exported_variable.h"

#include <cstdio>
#include <cstdlib>

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogCallstack.h"
#include "base/stats/exported_variable_registry.h"
#include "base/util/task/verbose_logging.h"

namespace {

using Registry = expvar::internal::ProtectedState<ExportedVariableList>;

std::string NormalizedName(std::string_view name) {
  size_t open = name.find('{');
  size_t close = name.rfind('}');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open || close + 1 >= name.size()) {
    return std::string(name);
  }
  std::string out(name.substr(0, open));
  out.append(name.substr(close + 1));
  out.append(name.substr(open, close + 1 - open));
  return out;
}

[[noreturn]] void FatalCheck(const char* condition, const char* message) {
  std::fprintf(stderr, "Check failed: %s %s\n", condition, message);
  std::fflush(stderr);
  std::abort();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

ExportedVariableList::ExportedVariableList(std::string_view name, std::mutex* valueLock, const char* documentation)
    : value_lock_(valueLock), name_(NormalizedName(name)) {
  base_name_ = name_.substr(0, name_.find('{'));
  hidden_ = name_.rfind("hidden", 0) == 0;

  if (documentation != nullptr && documentation[0] == '\001') {
    documentation_ = documentation + 1;
  } else if (documentation != nullptr && documentation[0] != '\0') {
    EUK_LOG_ERROR("%@", "/varz docstrings should be created with the EV_DOC macro.  Ignoring " + std::string(name) +
                            ": \"" + documentation + "\"");
  }

  if (util::VerboseLoggingEnabled(__FILE__, 8)) {
    std::string stack;
    if (auto symbols = EUKLogSymbolCallstack::symbolCallstackIgnoringFrameCount(0)) {
      for (const std::string& line : symbols->symbols()) stack += line + "\n";
    }
    EUK_LOG_INFO("Creating exported variable list: %p\nStacktrace is: %@", static_cast<const void*>(this), stack);
  }
  id_ = Registry::Instance().Register(this);
}

ExportedVariableList::~ExportedVariableList() {
  // A subclass that did not unregister must not leave a dangling entry.
  if (id_ >= 0) Destroy();
}

void ExportedVariableList::Destroy() {
  if (id_ < 0) FatalCheck("id_ >= 0", "Destroy() called twice, maybe an ODR problem.");
  Registry::Instance().Unregister(id_);
  id_ = -1;
  value_lock_ = nullptr;
}

ExportedVariable<std::string>::ExportedVariable(std::string_view name, const std::string* value,
                                                const char* documentation, std::mutex* valueLock)
    : ExportedVariableList(name, valueLock, documentation), string_(value) {}

ExportedVariable<std::string>::ExportedVariable(std::string_view name, const char* const* value,
                                                const char* documentation, std::mutex* valueLock)
    : ExportedVariableList(name, valueLock, documentation), cString_(value) {}

ExportedVariable<std::string>::ExportedVariable(std::string_view name, std::function<std::string()> value,
                                                const char* documentation, std::mutex* valueLock)
    : ExportedVariableList(name, valueLock, documentation), function_(std::move(value)) {}

ExportedVariable<std::string>::~ExportedVariable() { Destroy(); }

void ExportedVariable<std::string>::PrintValue(std::ostream& out) const {
  std::unique_lock<std::mutex> lock;
  if (value_lock() != nullptr) lock = std::unique_lock(*value_lock());
  if (string_ != nullptr) {
    expvar::WriteStringValue(*string_, out);
  } else if (cString_ != nullptr) {
    if (*cString_ == nullptr) {
      out << "(null)";
    } else {
      expvar::WriteStringValue(*cString_, out);
    }
  } else if (function_) {
    expvar::WriteStringValue(function_(), out);
  }
}

namespace expvar {

void WriteStringValue(std::string_view value, std::ostream& out) {
  if (value.empty()) return;
  bool quote = false;
  for (char c : value) quote = quote || IsSpace(c);
  if (quote) out << '"';
  size_t i = 0;
  while (i < value.size()) {
    char c = value[i];
    if (c != '"' && c != '\n') {
      out << c;
      ++i;
      continue;
    }
    bool newline = false;
    for (; i < value.size() && (value[i] == '"' || value[i] == '\n'); ++i) {
      if (value[i] == '\n') newline = true;
    }
    if (newline && i < value.size()) out << ' ';
  }
  if (quote) out << '"';
}

}  // namespace expvar
