#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvandakit/Services/Participants/ParticipantRole.h"

// Which partition of a PartitionedArray holds a participant.
enum class PartitionKey : int64_t {
  withoutVideo = 0,
  withVideo = 1,
};

inline constexpr std::array<PartitionKey, 2> kAllPartitionKeys = {PartitionKey::withoutVideo, PartitionKey::withVideo};

inline std::optional<PartitionKey> PartitionKeyFromRaw(int64_t raw) {
  if (raw == 0) return PartitionKey::withoutVideo;
  if (raw == 1) return PartitionKey::withVideo;
  return std::nullopt;
}

// Participants split into those without and those with watched video; reads
// yield every member without video, then every member with video, each part
// in its own order. Members are known by id; an id is held at most once.
template <typename E>
class PartitionedArray {
 public:
  using Ref = std::shared_ptr<E>;

  PartitionedArray() = default;
  explicit PartitionedArray(const std::vector<Ref>& elements) {
    for (const Ref& element : elements) append(element);
  }

  static PartitionKey keyOf(const E& element) {
    const ParticipantRoleSet roles = element.roles();
    return roles.contains(ParticipantRole::video) && !roles.contains(ParticipantRole::dontWatch)
               ? PartitionKey::withVideo
               : PartitionKey::withoutVideo;
  }

  const std::array<std::vector<Ref>, 2>& partitions() const { return partitions_; }
  const std::unordered_map<std::string, PartitionKey>& partitionsByParticipantID() const { return keys_; }

  size_t size() const { return partitions_[0].size() + partitions_[1].size(); }
  bool empty() const { return size() == 0; }
  // Position p < size().
  const Ref& operator[](size_t p) const {
    return p < partitions_[0].size() ? partitions_[0][p] : partitions_[1][p - partitions_[0].size()];
  }
  size_t indexAfter(size_t p) const { return std::min(p + 1, size()); }
  size_t indexBefore(size_t p) const { return p == 0 ? 0 : p - 1; }

  // All members in reading order.
  std::vector<Ref> elements() const {
    std::vector<Ref> all = partitions_[0];
    all.insert(all.end(), partitions_[1].begin(), partitions_[1].end());
    return all;
  }

  bool contains(const std::string& id) const { return keys_.contains(id); }

  // Files a new member at the end of its partition; a known id is left as is.
  void append(const Ref& element) {
    if (!element || keys_.contains(element->id())) return;
    const PartitionKey key = keyOf(*element);
    partitions_[index(key)].push_back(element);
    keys_[element->id()] = key;
  }

  // Re-files a known member: at the front of the video partition, or at the
  // end of the other one, even when its key did not change.
  void update(const Ref& element) {
    if (!element) return;
    auto found = keys_.find(element->id());
    if (found == keys_.end()) return;
    dropFrom(found->second, element->id());
    const PartitionKey key = keyOf(*element);
    found->second = key;
    auto& partition = partitions_[index(key)];
    if (key == PartitionKey::withVideo) {
      partition.insert(partition.begin(), element);
    } else {
      partition.push_back(element);
    }
  }

  void remove(const std::string& id) {
    auto found = keys_.find(id);
    if (found == keys_.end()) return;
    const PartitionKey key = found->second;
    keys_.erase(found);
    dropFrom(key, id);
  }

 private:
  static size_t index(PartitionKey key) { return static_cast<size_t>(key); }

  void dropFrom(PartitionKey key, const std::string& id) {
    auto& partition = partitions_[index(key)];
    std::erase_if(partition, [&](const Ref& member) { return member->id() == id; });
  }

  std::array<std::vector<Ref>, 2> partitions_;
  std::unordered_map<std::string, PartitionKey> keys_;
};
