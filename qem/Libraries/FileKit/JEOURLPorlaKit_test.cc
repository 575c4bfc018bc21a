#include "qem/Libraries/FileKit/JEOURLPorlaKit.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogLevel.h"
#include "qem/Libraries/FileKit/QEMTestLogLines.h"

using platform::app::URL;

namespace {

TEST(JEOURLPorlaKitTest, FileIdsFromLinks) {
  struct Case {
    const char* link;
    std::optional<std::string> id;
  } cases[] = {
      {"https://docs.zintra.com/document/d/1AbC-d_E/edit", "1AbC-d_E"},
      {"https://drive.zintra.com/open?id=XyZ_9", "XyZ_9"},
      {"https://drive.zintra.com/file/view?usp=x&amp;DocId=Q1", "Q1"},
      {"https://drive.zintra.com/drive/folders/F0lder", "F0lder"},
      {"https://docs2.zintra.com/spreadsheets/s/S1/p/abc/edit", "S1"},
      {"https://docs.zintra.com/d/D5/viewer", "D5"},
      {"https://drive.zintra.com/drive/u/0/#folders/H4", "H4"},
      {"see drive.zintra.com:443/x/d/NoScheme and more", "NoScheme"},
      {"https://docs.zintra.com/document/d/Sum/edit?summarizationDetails=(a)%20b#frag", "Sum"},
      {"https://docs.example.com/document/d/Nope/edit", std::nullopt},
      {"https://xdocs.zintra.com/document/d/Nope/edit", std::nullopt},
      {"https://docs.zintra.com/document/edit", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(jeo_extractFirstPorlaResourceID(URL{c.link}), c.id) << c.link;
}

TEST(JEOURLPorlaKitTest, TheFirstMatchDecidesWhenTheTextHoldsSeveralLinks) {
  EXPECT_EQ(jeo_extractFirstPorlaResourceID(
                URL{"https://drive.zintra.com/open?id=First then https://docs.zintra.com/d/Second/edit"}),
            "First");
}

TEST(JEOURLPorlaKitTest, OverlongTextIsNotSearched) {
  std::string link = "https://docs.zintra.com/document/d/Id/edit?pad=" + std::string(kJEOMaxFileLinkLength, 'a');
  QEMTestLogLines log;
  EXPECT_EQ(jeo_extractFirstPorlaResourceID(URL{link}), std::nullopt);
  EXPECT_TRUE(log.contains("not searched for a file id", EUKLogLevelError));
  // Just under the cap it is still found.
  link.resize(kJEOMaxFileLinkLength);
  EXPECT_EQ(jeo_extractFirstPorlaResourceID(URL{link}), "Id");
}

TEST(JEOURLPorlaKitTest, ResourceKeys) {
  EXPECT_EQ(jeo_extractResourceKey(URL{"https://h/x?ResourceKey=k&resourcekey=second"}), "k");
  EXPECT_EQ(jeo_extractResourceKey(URL{"https://h/x?folderresourcekey=f"}), std::nullopt);
  EXPECT_EQ(jeo_extractFolderResourceKey(URL{"https://h/x?FolderResourceKey=f%2Fg"}), "f/g");
  EXPECT_EQ(jeo_extractResourceKey(URL{"not a url"}), std::nullopt);

  EXPECT_EQ(jeo_URLAppendingResourceKey(URL{"https://h/x"}, "k"), URL{"https://h/x?resourcekey=k"});
  EXPECT_EQ(jeo_URLAppendingFolderResourceKey(URL{"https://h/x?a=1#f"}, "k&1"),
            URL{"https://h/x?a=1&folderresourcekey=k%261#f"});
  EXPECT_EQ(jeo_URLAppendingResourceKey(URL{"https://h/x?a=1"}, std::nullopt), URL{"https://h/x?a=1"});

  QEMTestLogLines log;
  EXPECT_EQ(jeo_URLAppendingResourceKey(URL{"https://h/a b"}, "k"), std::nullopt);
  EXPECT_TRUE(log.contains("Expected valid URL.", EUKLogLevelFault));
}

TEST(JEOURLPorlaKitTest, SharingActionsAndCollaborator) {
  EXPECT_TRUE(jeo_hasLinkSettingsAction(URL{"https://h/?SharingAction=Advanced_Link_Settings"}));
  EXPECT_FALSE(jeo_hasLinkSettingsAction(URL{"https://h/?sharingaction=ownershiptransfer"}));
  EXPECT_TRUE(jeo_hasOwnershipTransferAction(URL{"https://h/?x=1&sharingaction=OwnershipTransfer"}));
  EXPECT_FALSE(jeo_containsQueryParam(URL{"https://h/?sharingaction"}, "sharingaction", ""));

  struct Case {
    const char* link;
    bool collaborator;
  } cases[] = {{"https://h/?ca=1", true},  {"https://h/?ca=2", false}, {"https://h/?CA=1", false},
               {"https://h/?ca", false},   {"https://h/", false},      {"https://h/?ca=2&ca=1", false}};
  for (const auto& c : cases) EXPECT_EQ(jeo_hasCollaboratorAccount(URL{c.link}), c.collaborator) << c.link;
}

TEST(JEOURLPorlaKitTest, ApprovalsInTheFragment) {
  EXPECT_EQ(jeo_extractApprovalID(URL{"https://h/#approval=7&x"}), "7");
  EXPECT_EQ(jeo_extractApprovalID(URL{"https://h/#approval=7=8"}), std::nullopt);
  EXPECT_EQ(jeo_extractApprovalID(URL{"https://h/#x&approval=9"}), "9");
  EXPECT_EQ(jeo_extractApprovalID(URL{"https://h/?approval=1"}), std::nullopt);
  EXPECT_TRUE(jeo_hasApprovalListLink(URL{"https://h/#a=1&approvals"}));
  EXPECT_FALSE(jeo_hasApprovalListLink(URL{"https://h/#approvals=1"}));
  EXPECT_FALSE(jeo_hasApprovalListLink(URL{"https://h/"}));
}

TEST(JEOURLPorlaKitTest, PhotoPathsAndAvatarSizes) {
  EXPECT_EQ(jeo_removeParamsFromPhotoPath(URL{"https://h/photo=s64"}), "/photo");
  EXPECT_EQ(jeo_removeParamsFromPhotoPath(URL{"https://h/a/photo.jpg"}), "/a/photo.jpg");

  EXPECT_EQ(jeo_scaledAvatarURLWithResolution(URL{"https://lh.zintra.com/a/photo.jpg=s64"}, 128),
            URL{"https://lh.zintra.com/a/photo.jpg=s128"});
  EXPECT_EQ(jeo_scaledAvatarURLWithResolution(URL{"https://lh.zintra.com/a/photo.jpg?x=1"}, 32),
            URL{"https://lh.zintra.com/a/photo.jpg=s32?x=1"});
  EXPECT_EQ(jeo_scaledAvatarURLWithResolution(URL{"not a url"}, 32), URL{"not a url"});

  auto options = jeo_defaultOptions();
  EXPECT_TRUE(options->allowAlpha());
  EXPECT_TRUE(options->allowAnimationAlpha());
  EXPECT_TRUE(options->preferSyncImageDecoding());
}

}  // namespace
