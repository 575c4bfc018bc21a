#include "app/FileManager/FileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "platform/storage/ScopedTemporaryHome.h"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

class FileManagerTest : public ::testing::Test {
 protected:
  fs::path root() const { return home_.path(); }
  void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
  }
  std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  platform::storage::ScopedTemporaryHome home_;
  FileManager& files_ = *FileManager::defaultManager();
};

TEST_F(FileManagerTest, ExistenceChecksTellFilesFromDirectories) {
  writeFile(root() / "file", "x");
  fs::create_symlink(root() / "missing", root() / "dangling");

  EXPECT_TRUE(files_.fileExists(root() / "file"));
  EXPECT_FALSE(files_.directoryExists(root() / "file"));
  EXPECT_TRUE(files_.fileExists(root()));
  EXPECT_TRUE(files_.directoryExists(root()));
  EXPECT_FALSE(files_.fileExists(root() / "nothing"));
  EXPECT_FALSE(files_.directoryExists(root() / "nothing"));
  EXPECT_FALSE(files_.fileExists(root() / "dangling"));
}

TEST_F(FileManagerTest, CreateDirectoryMakesMissingParentsAndAcceptsExisting) {
  const fs::path nested = root() / "a" / "b" / "c";
  ASSERT_TRUE(files_.createDirectory(nested).ok());
  EXPECT_TRUE(files_.directoryExists(nested));
  EXPECT_TRUE(files_.createDirectory(nested).ok());

  writeFile(root() / "plain", "x");
  auto blocked = files_.createDirectory(root() / "plain");
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().domain(), kPOSIXErrorDomain);
  auto under = files_.createDirectory(root() / "plain" / "sub");
  ASSERT_FALSE(under.ok());
  EXPECT_EQ(under.error().code(), ENOTDIR);
}

TEST_F(FileManagerTest, ContentsOfDirectoryListsNamesAndFailsWhenMissing) {
  writeFile(root() / "one", "1");
  fs::create_directory(root() / "two");
  auto listed = files_.contentsOfDirectory(root());
  ASSERT_TRUE(listed.ok());
  auto names = listed.value();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));

  auto missing = files_.contentsOfDirectory(root() / "gone");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().domain(), kPOSIXErrorDomain);
  EXPECT_EQ(missing.error().code(), ENOENT);
  ASSERT_NE(missing.error().userInfoValue<std::string>(kErrorFilePathKey), nullptr);
  EXPECT_EQ(*missing.error().userInfoValue<std::string>(kErrorFilePathKey), (root() / "gone").string());
}

TEST_F(FileManagerTest, RemoveItemRemovesTreesAndReportsMissing) {
  fs::create_directories(root() / "tree" / "inner");
  writeFile(root() / "tree" / "inner" / "leaf", "x");
  EXPECT_TRUE(files_.removeItem(root() / "tree").ok());
  EXPECT_FALSE(files_.fileExists(root() / "tree"));

  auto again = files_.removeItem(root() / "tree");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().code(), ENOENT);
}

TEST_F(FileManagerTest, CopyAndMoveNeverReplaceTheDestination) {
  fs::create_directories(root() / "src" / "inner");
  writeFile(root() / "src" / "inner" / "leaf", "leaf");
  writeFile(root() / "taken", "keep");

  ASSERT_TRUE(files_.copyItem(root() / "src", root() / "copy").ok());
  EXPECT_EQ(readText(root() / "copy" / "inner" / "leaf"), "leaf");
  EXPECT_TRUE(files_.fileExists(root() / "src" / "inner" / "leaf"));

  ASSERT_TRUE(files_.moveItem(root() / "copy", root() / "moved").ok());
  EXPECT_FALSE(files_.fileExists(root() / "copy"));
  EXPECT_EQ(readText(root() / "moved" / "inner" / "leaf"), "leaf");

  struct Case {
    const char* name;
    FileResult<> (FileManager::*op)(const fs::path&, const fs::path&);
    const char* from;
    const char* to;
    int code;
  };
  const Case cases[] = {
      {"copy onto existing", &FileManager::copyItem, "src", "taken", EEXIST},
      {"move onto existing", &FileManager::moveItem, "src", "taken", EEXIST},
      {"copy missing", &FileManager::copyItem, "absent", "new1", ENOENT},
      {"move missing", &FileManager::moveItem, "absent", "new2", ENOENT},
  };
  for (const auto& c : cases) {
    auto result = (files_.*c.op)(root() / c.from, root() / c.to);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().code(), c.code) << c.name;
  }
  EXPECT_EQ(readText(root() / "taken"), "keep");
  EXPECT_TRUE(files_.directoryExists(root() / "src"));
}

TEST_F(FileManagerTest, DocumentsDirectoryURLAppendsComponentsInOrder) {
  const fs::path documents = documentsDirectoryURL({});
  EXPECT_EQ(documents, root() / "Documents");
  EXPECT_EQ(documentsDirectoryURL({"effects", "thumbs", "a.png"}), documents / "effects" / "thumbs" / "a.png");
  // A leading slash must not escape the documents directory.
  EXPECT_EQ(documentsDirectoryURL({"/etc"}), documents / "etc");
}

}  // namespace
