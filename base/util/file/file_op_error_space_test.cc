#include "base/util/file/file_op_error_space.h"

#include <gtest/gtest.h>

#include "base/util/file/file_module.h"
#include "base/util/file/file_options.pb.h"
#include "base/init/module_initializer.h"
#include "base/stats/exported_variable_registry.h"
#include "base/stats/exported_variable.h"

namespace file {
namespace {

TEST(FileOpErrorSpaceTest, CodeTextsAndCanonicalCodes) {
  struct {
    int code;
    const char* text;
    absl::StatusCode canonical;
  } cases[] = {
      {0, "no error", absl::StatusCode::kOk},
      {3, "not found", absl::StatusCode::kNotFound},
      {7, "directory is not empty", absl::StatusCode::kFailedPrecondition},
      {8, "out of space", absl::StatusCode::kResourceExhausted},
      {15, "error occurred but not propagated correctly to fileop.", absl::StatusCode::kUnknown},
      {16, "failed precondition", absl::StatusCode::kFailedPrecondition},
      {17, "Unknown error code: 17", absl::StatusCode::kUnknown},
      {-3, "Unknown error code: -3", absl::StatusCode::kUnknown},
  };
  const util::ErrorSpace* space = FileOpErrorSpace::Get();
  for (auto& c : cases) {
    EXPECT_EQ(space->String(c.code), c.text) << c.code;
    EXPECT_EQ(space->CanonicalCode(c.code), c.canonical) << c.code;
  }
  EXPECT_EQ(util::ErrorSpace::Find("file"), space);
}

TEST(FileOpErrorSpaceTest, StatusInTheFileSpace) {
  util::Status s = FileOpErrorStatus(kNotFound, "x");
  EXPECT_EQ(s.code(), absl::StatusCode::kNotFound);
  EXPECT_EQ(s.message(), "x");
  EXPECT_EQ(std::string(*s.GetPayload(util::status_internal::kErrorSpaceUrl)),
            std::string("\x08\x03\x12\x04" "file", 8));
  EXPECT_EQ(util::ErrorSpaceStatusToString(s), "file::not found: x");
  EXPECT_EQ(s.ToString(), "NOT_FOUND: x [type.googleapis.com/util.ErrorSpacePayload='file::not found']");

  util::Status notEmpty = FileOpErrorStatus(kDirectoryNotEmpty, "d");
  EXPECT_EQ(notEmpty.code(), absl::StatusCode::kFailedPrecondition);
  EXPECT_EQ(util::ErrorSpaceStatusToString(notEmpty), "file::directory is not empty: d");
  EXPECT_TRUE(FileOpErrorStatus(kNoError, "fine").ok());
}

TEST(FileOptionsTest, RideInAMessageSet) {
  proto2::bridge::MessageSet set;
  set.MutableExtension(DeleteRecursed::message_set_extension)->set_field1(4);
  set.MutableExtension(CreateDirRecursed::message_set_extension);
  proto2::bridge::MessageSet parsed;
  ASSERT_TRUE(parsed.ParseFromString(set.SerializeAsString()));
  EXPECT_TRUE(parsed.HasExtension(CreateDirRecursed::message_set_extension));
  const DeleteRecursed& options = parsed.GetExtension(DeleteRecursed::message_set_extension);
  EXPECT_TRUE(options.has_field1());
  EXPECT_FALSE(options.has_field2());
  EXPECT_EQ(options.SerializeAsString(), std::string("\x08\x04", 2));

  // Unknown fields of the options are kept and written back.
  CreateDirRecursed create;
  ASSERT_TRUE(create.ParseFromString(std::string("\x18\x07", 2)));
  EXPECT_EQ(create.SerializeAsString(), std::string("\x18\x07", 2));
}

TEST(FileModuleTest, InitialiserExportsDataDirectory) {
  EXPECT_EQ(DataDirectory(), ".");
  auto names = base::InitializerRegistry::Global().Names("module");
  EXPECT_NE(std::find(names.begin(), names.end(), "file"), names.end());

  base::RequireModuleInitialized("module", "file");
  std::string printed;
  expvar::internal::ProtectedState<ExportedVariableList>::Instance().ForEachWithName(
      "datadir", [&](const ExportedVariableList& v) {
        std::ostringstream out;
        v.PrintValue(out);
        printed = out.str();
      });
  EXPECT_EQ(printed, ".");
}

}  // namespace
}  // namespace file
