#include "platform/ui/BatchUpdate.h"

#include <algorithm>

namespace platform::ui {
namespace {

std::string str(int64_t v) { return std::to_string(v); }

std::string plural(int64_t n, const std::string& noun) { return str(n) + " " + noun + (n == 1 ? "" : "s"); }

}  // namespace

std::optional<IndexPath> BatchUpdatePlan::newIndexPath(const IndexPath& old) const {
  auto it = itemMap.find(old);
  if (it == itemMap.end()) return std::nullopt;
  return it->second;
}

std::optional<int64_t> BatchUpdatePlan::newSection(int64_t old) const {
  if (old < 0 || old >= static_cast<int64_t>(sectionMap.size())) return std::nullopt;
  return sectionMap[static_cast<size_t>(old)];
}

void BatchUpdate::insertSections(const IndexSet& s) { insertedSections_.insert(s.begin(), s.end()); }
void BatchUpdate::deleteSections(const IndexSet& s) { deletedSections_.insert(s.begin(), s.end()); }
void BatchUpdate::reloadSections(const IndexSet& s) { reloadedSections_.insert(s.begin(), s.end()); }
void BatchUpdate::moveSection(int64_t from, int64_t to) { movedSections_.emplace_back(from, to); }
void BatchUpdate::insertItems(const std::vector<IndexPath>& p) { insertedItems_.insert(p.begin(), p.end()); }
void BatchUpdate::deleteItems(const std::vector<IndexPath>& p) { deletedItems_.insert(p.begin(), p.end()); }
void BatchUpdate::reloadItems(const std::vector<IndexPath>& p) { reloadedItems_.insert(p.begin(), p.end()); }
void BatchUpdate::moveItem(const IndexPath& from, const IndexPath& to) { movedItems_.emplace_back(from, to); }

bool BatchUpdate::empty() const {
  return insertedSections_.empty() && deletedSections_.empty() && reloadedSections_.empty() &&
         movedSections_.empty() && insertedItems_.empty() && deletedItems_.empty() && reloadedItems_.empty() &&
         movedItems_.empty();
}

std::vector<CollectionViewUpdateItem> BatchUpdate::updateItems() const {
  using A = CollectionViewUpdateItem::Action;
  std::vector<CollectionViewUpdateItem> out;
  auto section = [](int64_t s) { return IndexPath{s, NotFound}; };
  for (int64_t s : deletedSections_) out.push_back({A::Delete, section(s), std::nullopt});
  for (const auto& p : deletedItems_) out.push_back({A::Delete, p, std::nullopt});
  for (int64_t s : insertedSections_) out.push_back({A::Insert, std::nullopt, section(s)});
  for (const auto& p : insertedItems_) out.push_back({A::Insert, std::nullopt, p});
  for (int64_t s : reloadedSections_) out.push_back({A::Reload, section(s), section(s)});
  for (const auto& p : reloadedItems_) out.push_back({A::Reload, p, p});
  for (const auto& [from, to] : movedSections_) out.push_back({A::Move, section(from), section(to)});
  for (const auto& [from, to] : movedItems_) out.push_back({A::Move, from, to});
  return out;
}

BatchUpdatePlan BatchUpdate::validate(const std::vector<int64_t>& before, const std::vector<int64_t>& after,
                                      const std::string& noun) const {
  BatchUpdatePlan plan;
  auto fail = [&plan](std::string why) {
    plan = BatchUpdatePlan{};
    plan.error = "Invalid update: " + std::move(why);
    return plan;
  };
  const int64_t s0 = static_cast<int64_t>(before.size());
  const int64_t s1 = static_cast<int64_t>(after.size());

  // Sections: ranges, conflicts, then the count.
  auto checkOld = [&](int64_t s, const char* verb) -> std::optional<std::string> {
    if (s >= 0 && s < s0) return std::nullopt;
    return std::string("attempt to ") + verb + " section " + str(s) + ", but there are only " + str(s0) +
           " sections before the update";
  };
  auto checkNew = [&](int64_t s, const char* verb) -> std::optional<std::string> {
    if (s >= 0 && s < s1) return std::nullopt;
    return std::string("attempt to ") + verb + " section " + str(s) + ", but there are only " + str(s1) +
           " sections after the update";
  };
  for (int64_t s : deletedSections_)
    if (auto e = checkOld(s, "delete")) return fail(*e);
  for (int64_t s : reloadedSections_) {
    if (auto e = checkOld(s, "reload")) return fail(*e);
    if (deletedSections_.count(s)) return fail("attempt to delete and reload the same section " + str(s));
  }
  for (int64_t s : insertedSections_)
    if (auto e = checkNew(s, "insert")) return fail(*e);
  std::set<int64_t> movedFrom, movedTo;
  for (const auto& [from, to] : movedSections_) {
    if (auto e = checkOld(from, "move")) return fail(*e);
    if (auto e = checkNew(to, "move")) return fail(*e);
    if (deletedSections_.count(from) || reloadedSections_.count(from) || !movedFrom.insert(from).second)
      return fail("attempt to move section " + str(from) + " that is also deleted, reloaded or moved");
    if (insertedSections_.count(to) || !movedTo.insert(to).second)
      return fail("attempt to move a section to " + str(to) + " that is also inserted or a move destination");
  }
  const int64_t inserted = static_cast<int64_t>(insertedSections_.size());
  const int64_t deleted = static_cast<int64_t>(deletedSections_.size());
  if (s1 != s0 + inserted - deleted) {
    return fail("invalid number of sections. The number of sections after the update (" + str(s1) +
                ") must be equal to the number of sections before the update (" + str(s0) +
                "), plus or minus the number of sections inserted or deleted (" + str(inserted) + " inserted, " +
                str(deleted) + " deleted).");
  }

  // Old sections that stay (reloaded ones included) fill the new places
  // that are neither inserted nor moved to, in order.
  plan.sectionMap.assign(static_cast<size_t>(s0), std::nullopt);
  {
    int64_t next = 0;
    for (int64_t os = 0; os < s0; ++os) {
      if (deletedSections_.count(os) || movedFrom.count(os)) continue;
      while (insertedSections_.count(next) || movedTo.count(next)) ++next;
      plan.sectionMap[static_cast<size_t>(os)] = next++;
    }
    for (const auto& [from, to] : movedSections_) plan.sectionMap[static_cast<size_t>(from)] = to;
  }
  for (int64_t os : reloadedSections_) plan.reloadedSections.add(*plan.sectionMap[static_cast<size_t>(os)]);

  // Items: ranges and conflicts.
  auto itemsBefore = [&](int64_t s) { return before[static_cast<size_t>(s)]; };
  auto itemsAfter = [&](int64_t s) { return after[static_cast<size_t>(s)]; };
  auto checkOldItem = [&](const IndexPath& p, const char* verb) -> std::optional<std::string> {
    if (p.section < 0 || p.section >= s0)
      return std::string("attempt to ") + verb + " " + noun + " " + p.description() + ", but there are only " +
             str(s0) + " sections before the update";
    if (p.item < 0 || p.item >= itemsBefore(p.section))
      return std::string("attempt to ") + verb + " " + noun + " " + str(p.item) + " from section " +
             str(p.section) + " which only contains " + plural(itemsBefore(p.section), noun) + " before the update";
    if (deletedSections_.count(p.section) || reloadedSections_.count(p.section))
      return std::string("attempt to ") + verb + " " + noun + " " + str(p.item) + " from section " +
             str(p.section) + ", which is also being deleted or reloaded";
    return std::nullopt;
  };
  auto checkNewItem = [&](const IndexPath& p, const char* verb) -> std::optional<std::string> {
    if (p.section < 0 || p.section >= s1)
      return std::string("attempt to ") + verb + " " + noun + " " + p.description() + ", but there are only " +
             str(s1) + " sections after the update";
    if (p.item < 0 || p.item >= itemsAfter(p.section))
      return std::string("attempt to ") + verb + " " + noun + " " + str(p.item) + " into section " +
             str(p.section) + ", but there are only " + plural(itemsAfter(p.section), noun) +
             " in section " + str(p.section) + " after the update";
    return std::nullopt;
  };
  for (const auto& p : deletedItems_)
    if (auto e = checkOldItem(p, "delete")) return fail(*e);
  for (const auto& p : reloadedItems_) {
    if (auto e = checkOldItem(p, "reload")) return fail(*e);
    if (deletedItems_.count(p)) return fail("attempt to delete and reload the same index path " + p.description());
  }
  for (const auto& p : insertedItems_)
    if (auto e = checkNewItem(p, "insert")) return fail(*e);
  std::set<IndexPath> itemsMovedFrom, itemsMovedTo;
  for (const auto& [from, to] : movedItems_) {
    if (auto e = checkOldItem(from, "move")) return fail(*e);
    if (auto e = checkNewItem(to, "move")) return fail(*e);
    if (deletedItems_.count(from) || reloadedItems_.count(from) || !itemsMovedFrom.insert(from).second)
      return fail("attempt to move index path " + from.description() + " that is also deleted, reloaded or moved");
    if (insertedItems_.count(to) || !itemsMovedTo.insert(to).second)
      return fail("attempt to move an index path to " + to.description() +
                  " that is also inserted or a move destination");
  }

  // Each surviving section must hold what it held, less deletions and moves
  // out, plus insertions and moves in.
  for (int64_t os = 0; os < s0; ++os) {
    auto ns = plan.sectionMap[static_cast<size_t>(os)];
    if (!ns || reloadedSections_.count(os) || insertedSections_.count(*ns)) continue;
    int64_t del = 0, ins = 0, out = 0, in = 0;
    for (const auto& p : deletedItems_) del += p.section == os;
    for (const auto& p : insertedItems_) ins += p.section == *ns;
    for (const auto& [from, to] : movedItems_) {
      out += from.section == os;
      in += to.section == *ns;
    }
    if (itemsAfter(*ns) != itemsBefore(os) - del - out + ins + in) {
      return fail("invalid number of " + noun + "s in section " + str(*ns) + ". The number of " + noun +
                  "s contained in an existing section after the update (" + str(itemsAfter(*ns)) +
                  ") must be equal to the number of " + noun + "s contained in that section before the update (" +
                  str(itemsBefore(os)) + "), plus or minus the number of " + noun +
                  "s inserted or deleted from that section (" + str(ins) + " inserted, " + str(del) +
                  " deleted) and plus or minus the number of " + noun + "s moved into or out of that section (" +
                  str(in) + " moved in, " + str(out) + " moved out).");
    }
    // Items that stay fill the free new places in order.
    int64_t next = 0;
    for (int64_t item = 0; item < itemsBefore(os); ++item) {
      IndexPath from{os, item};
      if (deletedItems_.count(from) || itemsMovedFrom.count(from)) continue;
      while (insertedItems_.count({*ns, next}) || itemsMovedTo.count({*ns, next})) ++next;
      IndexPath to{*ns, next++};
      plan.itemMap[from] = to;
      if (reloadedItems_.count(from)) plan.reloaded.insert(to);
    }
  }
  for (const auto& [from, to] : movedItems_) plan.itemMap[from] = to;
  for (int64_t ns : plan.reloadedSections) {
    for (int64_t item = 0; item < itemsAfter(ns); ++item) plan.reloaded.insert({ns, item});
  }
  plan.valid = true;
  return plan;
}

}  // namespace platform::ui
