#include "app/Logging/Host/CMCLoadedImages.h"

#include <elf.h>
#include <link.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

struct TextSegment {
  uint64_t address;  // run-time address
  uint64_t memorySize;
  uint64_t fileOffset;
  uint64_t fileSize;
  bool readable;
};

struct RawImage {
  CMCLoadedImage image;
  std::optional<std::vector<uint8_t>> buildID;
  std::vector<TextSegment> textSegments;
};

std::string mainProgramPath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

// The GNU build id among the notes of a PT_NOTE segment.
std::optional<std::vector<uint8_t>> findBuildID(const uint8_t* notes, size_t length) {
  size_t offset = 0;
  while (offset + sizeof(ElfW(Nhdr)) <= length) {
    ElfW(Nhdr) header;
    std::memcpy(&header, notes + offset, sizeof(header));
    size_t nameStart = offset + sizeof(header);
    size_t descStart = nameStart + align4(header.n_namesz);
    size_t next = descStart + align4(header.n_descsz);
    if (descStart > length || next > length || next <= offset) return std::nullopt;
    if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 &&
        std::memcmp(notes + nameStart, "GNU", 4) == 0 && header.n_descsz > 0) {
      return std::vector<uint8_t>(notes + descStart, notes + descStart + header.n_descsz);
    }
    offset = next;
  }
  return std::nullopt;
}

int collectImage(dl_phdr_info* info, size_t, void* context) {
  auto* images = static_cast<std::vector<RawImage>*>(context);
  RawImage raw;
  raw.image.path = (info->dlpi_name && info->dlpi_name[0]) ? info->dlpi_name : (images->empty() ? mainProgramPath() : "");
  if (raw.image.path.empty()) return 0;

  std::vector<const ElfW(Phdr)*> loads;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)* ph = &info->dlpi_phdr[i];
    if (ph->p_type == PT_LOAD && ph->p_memsz > 0) loads.push_back(ph);
    if (ph->p_type == PT_NOTE && !raw.buildID && (ph->p_flags & PF_R)) {
      raw.buildID = findBuildID(reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph->p_vaddr), ph->p_memsz);
    }
  }
  std::sort(loads.begin(), loads.end(), [](auto* a, auto* b) { return a->p_vaddr < b->p_vaddr; });
  auto first = std::find_if(loads.begin(), loads.end(), [](auto* ph) { return !(ph->p_flags & PF_W); });
  if (first == loads.end()) return 0;
  uint64_t start = (*first)->p_vaddr;
  uint64_t end = start;
  for (auto it = first; it != loads.end() && !((*it)->p_flags & PF_W); ++it) {
    end = std::max<uint64_t>(end, (*it)->p_vaddr + (*it)->p_memsz);
    if ((*it)->p_flags & PF_X) {
      raw.textSegments.push_back({info->dlpi_addr + (*it)->p_vaddr, (*it)->p_memsz, (*it)->p_offset,
                                  (*it)->p_filesz, ((*it)->p_flags & PF_R) != 0});
    }
  }
  raw.image.baseAddress = static_cast<int64_t>(info->dlpi_addr + start);
  raw.image.size = end - start;
  images->push_back(std::move(raw));
  return 0;
}

bool md5Update(EVP_MD_CTX* context, const void* data, size_t length) {
  return EVP_DigestUpdate(context, data, length) == 1;
}

// The digest of the executable segments, from memory when they are readable
// there, else from the file.
std::optional<std::array<uint8_t, 16>> textDigest(const RawImage& raw) {
  if (raw.textSegments.empty()) return std::nullopt;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (!context) return std::nullopt;
  bool ok = EVP_DigestInit_ex(context, EVP_md5(), nullptr) == 1;
  const bool inMemory = std::all_of(raw.textSegments.begin(), raw.textSegments.end(), [](auto& s) { return s.readable; });
  std::ifstream file;
  if (!inMemory) file.open(raw.image.path, std::ios::binary);
  for (const TextSegment& segment : raw.textSegments) {
    if (!ok) break;
    if (inMemory) {
      ok = md5Update(context, reinterpret_cast<const void*>(segment.address), segment.memorySize);
      continue;
    }
    if (!file) {
      ok = false;
      break;
    }
    file.seekg(static_cast<std::streamoff>(segment.fileOffset));
    std::vector<char> buffer(64 * 1024);
    uint64_t left = segment.fileSize;
    while (ok && left > 0) {
      std::streamsize chunk = static_cast<std::streamsize>(std::min<uint64_t>(left, buffer.size()));
      file.read(buffer.data(), chunk);
      if (file.gcount() != chunk) ok = false;
      else ok = md5Update(context, buffer.data(), static_cast<size_t>(chunk));
      left -= static_cast<uint64_t>(chunk);
    }
  }
  std::array<uint8_t, 16> digest{};
  unsigned int length = 0;
  ok = ok && EVP_DigestFinal_ex(context, digest.data(), &length) == 1 && length == 16;
  EVP_MD_CTX_free(context);
  if (!ok) return std::nullopt;
  return digest;
}

int readGeneration(dl_phdr_info* info, size_t size, void* context) {
  if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs)) {
    *static_cast<uint64_t*>(context) = info->dlpi_adds + info->dlpi_subs;
  }
  return 1;
}

}  // namespace

std::vector<CMCLoadedImage> CMCEnumerateLoadedImages() {
  std::vector<RawImage> raws;
  dl_iterate_phdr(collectImage, &raws);
  std::vector<CMCLoadedImage> images;
  images.reserve(raws.size());
  for (RawImage& raw : raws) {
    if (raw.buildID) {
      raw.image.identifier = CMCDebugIdentifierFromBuildID(*raw.buildID);
    } else if (auto digest = textDigest(raw)) {
      raw.image.identifier = CMCDebugIdentifierFromBuildID(*digest);
    }
    images.push_back(std::move(raw.image));
  }
  return images;
}

uint64_t CMCLoaderGeneration() {
  uint64_t generation = 0;
  dl_iterate_phdr(readGeneration, &generation);
  return generation;
}

std::string CMCDebugIdentifierFromBuildID(std::span<const uint8_t> buildID) {
  uint8_t b[16] = {0};
  std::memcpy(b, buildID.data(), std::min<size_t>(buildID.size(), sizeof(b)));
  const uint32_t data1 = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  const unsigned data2 = unsigned{b[4]} | unsigned{b[5]} << 8;
  const unsigned data3 = unsigned{b[6]} | unsigned{b[7]} << 8;
  char text[64];
  std::snprintf(text, sizeof(text), "%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X%x", data1, data2, data3, b[8], b[9],
                b[10], b[11], b[12], b[13], b[14], b[15], 0u);
  return text;
}
