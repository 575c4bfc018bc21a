#include "base/util/file/file_module.h"

#include "absl/flags/flag.h"
#include "base/init/module_initializer.h"
#include "base/stats/exported_variable.h"

namespace file {

std::string& DataDirectory() {
  static std::string* directory = new std::string(".");
  return *directory;
}

}  // namespace file

// Exports the data directory; the variable reads the string at every print.
REGISTER_MODULE_INITIALIZER(file, {
  static ExportedVariable<std::string>* datadir = new ExportedVariable<std::string>("datadir", &file::DataDirectory());
  (void)datadir;
})

// Obsolete flags of the file layer: their names are still accepted, their
// values ignored.
ABSL_RETIRED_FLAG(bool, file_open_rejects_ambiguous_paths, false, "retired");
ABSL_RETIRED_FLAG(int32_t, file_attribute_cache_ttl, 0, "retired");
ABSL_RETIRED_FLAG(int32_t, file_attribute_gc_threshold, 0, "retired");
ABSL_RETIRED_FLAG(bool, expensive_freelist_debug_check, false, "retired");
