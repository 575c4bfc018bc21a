#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/ApplicationTypes.h"
#include "qem/Libraries/FileKit/QEMFileKitImageUrl.h"

// URL operations of the file-storage kit: file ids, resource keys, sharing
// actions and approval ids in links, and sized avatar URLs. A URL whose text
// cannot be parsed has no query or fragment: the readers answer nothing.

// Longest URL text the file-link pattern is run on; longer text has no id.
inline constexpr size_t kJEOMaxFileLinkLength = 8192;

// The first file id found in the link by the kit's file-link pattern.
std::optional<std::string> jeo_extractFirstPorlaResourceID(const platform::app::URL& url);

// The value of the first "resourcekey" / "folderresourcekey" query item
// (name compared ignoring case).
std::optional<std::string> jeo_extractResourceKey(const platform::app::URL& url);
std::optional<std::string> jeo_extractFolderResourceKey(const platform::app::URL& url);

// The URL with a "resourcekey" / "folderresourcekey" item appended; the URL
// itself for no key; nullopt (reported) when the URL cannot be rebuilt.
std::optional<platform::app::URL> jeo_URLAppendingResourceKey(const platform::app::URL& url,
                                                              const std::optional<std::string>& key);
std::optional<platform::app::URL> jeo_URLAppendingFolderResourceKey(const platform::app::URL& url,
                                                                    const std::optional<std::string>& key);

// True when some query item's lower-cased name and value equal |name| and
// |value| (which callers pass in lower case).
bool jeo_containsQueryParam(const platform::app::URL& url, std::string_view name, std::string_view value);
bool jeo_hasLinkSettingsAction(const platform::app::URL& url);
bool jeo_hasOwnershipTransferAction(const platform::app::URL& url);
// The first "ca" item's integer value is 1.
bool jeo_hasCollaboratorAccount(const platform::app::URL& url);
// A fragment part "approvals".
bool jeo_hasApprovalListLink(const platform::app::URL& url);
// The value of the fragment part "approval=<id>".
std::optional<std::string> jeo_extractApprovalID(const platform::app::URL& url);

// The path up to its first "=" (the size options of a photo path).
std::string jeo_removeParamsFromPhotoPath(const platform::app::URL& url);

// The avatar URL sized to |resolution| by |resolution|; the URL itself when
// the sized text is not a URL.
platform::app::URL jeo_scaledAvatarURLWithResolution(const platform::app::URL& url, int64_t resolution);

// Default image options of the kit's avatars: alpha and animation alpha
// allowed, synchronous decoding preferred.
std::shared_ptr<qem_filekit_deps::OIVImageUrlOptions> jeo_defaultOptions();
