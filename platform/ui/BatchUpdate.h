#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"

namespace platform::ui {

// One change of a batch, as collection view layouts are told of it. A whole
// section is an index path whose item is NotFound.
struct CollectionViewUpdateItem {
  enum class Action { Insert, Delete, Reload, Move, None };
  Action updateAction = Action::None;
  std::optional<IndexPath> indexPathBeforeUpdate;
  std::optional<IndexPath> indexPathAfterUpdate;
};

// How a valid batch moves things: every old section and item that survives
// (moved or reloaded in place included) has a new position.
struct BatchUpdatePlan {
  bool valid = false;
  // Why the batch disagrees with the data source (empty when valid).
  std::string error;
  std::vector<std::optional<int64_t>> sectionMap;  // old section -> new section
  std::map<IndexPath, IndexPath> itemMap;           // old item -> new item
  // New positions whose content must be asked for again (reloaded items and
  // every item of a reloaded section).
  std::set<IndexPath> reloaded;
  IndexSet reloadedSections;  // new indexes

  std::optional<IndexPath> newIndexPath(const IndexPath& old) const;
  std::optional<int64_t> newSection(int64_t old) const;
};

// The inserts, deletes, reloads and moves of one batch of table or
// collection updates, and their check against the data source. Deleted,
// reloaded and moved-from positions are counted before the update; inserted
// and moved-to positions after it.
class BatchUpdate {
 public:
  void insertSections(const IndexSet& sections);
  void deleteSections(const IndexSet& sections);
  void reloadSections(const IndexSet& sections);
  void moveSection(int64_t from, int64_t to);
  void insertItems(const std::vector<IndexPath>& paths);
  void deleteItems(const std::vector<IndexPath>& paths);
  void reloadItems(const std::vector<IndexPath>& paths);
  void moveItem(const IndexPath& from, const IndexPath& to);

  bool empty() const;
  // The changes in the order layouts expect them (deletes, inserts, reloads,
  // moves; sections before items).
  std::vector<CollectionViewUpdateItem> updateItems() const;

  // Checks the batch against the item counts per section before and after
  // it. |noun| names the elements in messages ("row" or "item"). An invalid
  // batch answers valid = false and a message; it is never fatal.
  BatchUpdatePlan validate(const std::vector<int64_t>& before, const std::vector<int64_t>& after,
                           const std::string& noun) const;

 private:
  std::set<int64_t> insertedSections_, deletedSections_, reloadedSections_;
  std::vector<std::pair<int64_t, int64_t>> movedSections_;
  std::set<IndexPath> insertedItems_, deletedItems_, reloadedItems_;
  std::vector<std::pair<IndexPath, IndexPath>> movedItems_;
};

}  // namespace platform::ui
