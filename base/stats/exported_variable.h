#pragma once

// Exported variables: named, process-wide values that a status page could
// list. Each registers itself when made and removes itself when destroyed.
//
//   std::string data_dir = ".";
//   ExportedVariable<std::string> var("datadir", &data_dir, EV_DOC("Where data lives"));

#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

// Marks documentation text as made by this macro (a leading byte 1).
#define EV_DOC(text) ("\001" text)

// The abstract base of every exported variable.
class ExportedVariableList {
 public:
  // Normalises |name| (prefix{labels}suffix becomes prefixsuffix{labels}),
  // derives the base name (up to the first "{") and the hidden flag, keeps
  // documentation made with EV_DOC (other documentation is logged and
  // dropped), then registers.
  ExportedVariableList(std::string_view name, std::mutex* valueLock, const char* documentation);
  ExportedVariableList(const ExportedVariableList&) = delete;
  ExportedVariableList& operator=(const ExportedVariableList&) = delete;
  // Subclasses unregister in their own destructor (Destroy()), before their
  // value goes away.
  virtual ~ExportedVariableList() = 0;

  // Writes the value text to a status-page writer.
  virtual void PrintValue(std::ostream& out) const = 0;

  const std::string& name() const { return name_; }
  const std::string& base_name() const { return base_name_; }
  // Null when there is none.
  const char* documentation() const { return documentation_; }
  int id() const { return id_; }
  bool hidden() const { return hidden_; }

 protected:
  // Unregisters, waiting for listers still using the variable. Calling it
  // twice is a fatal error.
  void Destroy();
  std::mutex* value_lock() const { return value_lock_; }

 private:
  std::mutex* value_lock_;
  const char* documentation_ = nullptr;
  std::string name_;
  std::string base_name_;
  int id_ = -1;
  bool hidden_ = false;
};

template <typename T>
class ExportedVariable;

// A string variable: the value is read from a string (or a C string) or
// produced by a function each time it is printed.
template <>
class ExportedVariable<std::string> : public ExportedVariableList {
 public:
  ExportedVariable(std::string_view name, const std::string* value, const char* documentation = nullptr,
                   std::mutex* valueLock = nullptr);
  ExportedVariable(std::string_view name, const char* const* value, const char* documentation = nullptr,
                   std::mutex* valueLock = nullptr);
  ExportedVariable(std::string_view name, std::function<std::string()> value, const char* documentation = nullptr,
                   std::mutex* valueLock = nullptr);
  ~ExportedVariable() override;

  void PrintValue(std::ostream& out) const override;

 private:
  const std::string* string_ = nullptr;
  const char* const* cString_ = nullptr;
  std::function<std::string()> function_;
};

namespace expvar {
// The value text of a string variable: nothing for an empty value; quoted
// when it holds white space; runs of double quotes and newlines removed, a
// removed run with a newline becoming one space unless it ends the value.
void WriteStringValue(std::string_view value, std::ostream& out);
}  // namespace expvar
