#pragma once

// Shared by the poll and question collections: one write request with its
// attempt impressions sent at once and its outcome impressions reported on
// the answer, while the collection still exists.
// Threading: main queue.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <google/protobuf/util/message_differencer.h>

#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"

// attempt, success, server error, client error.
using WDFWriteImpressionCodes = std::array<int32_t, 4>;

// |done| gets the collection (null once released, when nothing but the
// promise should be settled) and either the result or an error.
template <class Response, class Collection, class Request>
void WDFSendContentWrite(Collection& collection, const std::string& methodPath, const Request& request,
                         const WDFRequestRetryPolicy& retryPolicy, WDFVersionPolicy versionPolicy,
                         std::vector<WDFWriteImpressionCodes> impressions,
                         std::function<void(Collection* alive, std::optional<WDFRequestResult> result,
                                            std::optional<Error> error)>
                             done) {
  for (const WDFWriteImpressionCodes& codes : impressions) collection.reportImpression(codes[0]);
  std::weak_ptr<Collection> weakCollection = std::static_pointer_cast<Collection>(collection.shared_from_this());
  collection.template sendRequest<Response>(
      methodPath, request, retryPolicy, versionPolicy,
      [weakCollection, impressions = std::move(impressions), done = std::move(done)](
          std::optional<WDFRequestResult> result, std::optional<Error> error) {
        if (!result && !error) error = WDFMakeGRPCError(13, "No answer.");
        std::shared_ptr<Collection> alive = weakCollection.lock();
        if (alive) {
          for (const WDFWriteImpressionCodes& codes : impressions) {
            alive->reportImpression(result ? codes[1] : WDFIsServerError(error) ? codes[2] : codes[3]);
          }
        }
        done(alive.get(), std::move(result), std::move(error));
      });
}

// Splits a push's changes into added and modified by whether |stored| knows
// the name (later entries of one name replace earlier ones), then drops
// every deleted name from both and collects the stored ones it names.
// |deletedOncePerName| lists a name deleted twice once.
template <class T, class Modified, class Deleted>
void WDFSortContentPush(const std::map<std::string, std::shared_ptr<const T>>& stored, const Modified& modified,
                        const Deleted& deleted, bool deletedOncePerName,
                        std::map<std::string, std::shared_ptr<const T>>& added,
                        std::map<std::string, std::shared_ptr<const T>>& changed,
                        std::vector<std::shared_ptr<const T>>& removed) {
  for (const T& item : modified) {
    auto& table = stored.count(item.name()) ? changed : added;
    table[item.name()] = std::make_shared<const T>(item);
  }
  std::set<std::string> seen;
  for (const std::string& name : deleted) {
    auto it = stored.find(name);
    if (it != stored.end() && (!deletedOncePerName || seen.insert(name).second)) removed.push_back(it->second);
    added.erase(name);
    changed.erase(name);
  }
}

// A full list against |stored|: unknown names are added, known ones that
// differ are modified, equal ones left alone; with |deleteMissing| every
// stored name the list lacks is deleted.
template <class T, class List>
void WDFReconcileContent(const std::map<std::string, std::shared_ptr<const T>>& stored, const List& list,
                         bool deleteMissing, std::vector<std::shared_ptr<const T>>& added,
                         std::vector<std::shared_ptr<const T>>& modified,
                         std::vector<std::shared_ptr<const T>>& deleted) {
  std::set<std::string> missing;
  for (const auto& entry : stored) missing.insert(entry.first);
  for (const T& item : list) {
    auto it = stored.find(item.name());
    if (it == stored.end()) {
      added.push_back(std::make_shared<const T>(item));
    } else if (!google::protobuf::util::MessageDifferencer::Equals(*it->second, item)) {
      modified.push_back(std::make_shared<const T>(item));
    }
    missing.erase(item.name());
  }
  if (!deleteMissing) return;
  for (const std::string& name : missing) deleted.push_back(stored.at(name));
}

// Stores the added and modified resources, removes the deleted ones, then
// publishes the added, modified and deleted events (each only when not
// empty) from |publisher|.
template <class T>
void WDFApplyContentChanges(PSPublisher& publisher, std::map<std::string, std::shared_ptr<const T>>& stored,
                            const std::vector<std::shared_ptr<const T>>& added,
                            const std::vector<std::shared_ptr<const T>>& modified,
                            const std::vector<std::shared_ptr<const T>>& deleted) {
  for (const auto& item : added) stored[item->name()] = item;
  for (const auto& item : modified) stored[item->name()] = item;
  for (const auto& item : deleted) stored.erase(item->name());
  auto publish = [&publisher](const std::vector<std::shared_ptr<const T>>& items, auto tag) {
    using Event = typename decltype(tag)::type;
    if (items.empty()) return;
    publisher.publishEvent(std::make_shared<const Event>(std::vector<WDFResourceRef>(items.begin(), items.end())));
  };
  publish(added, std::type_identity<WDFCollectionResourcesAddedEvent>{});
  publish(modified, std::type_identity<WDFCollectionResourcesModifiedEvent>{});
  publish(deleted, std::type_identity<WDFCollectionResourcesDeletedEvent>{});
}

template <class T>
std::vector<std::shared_ptr<const T>> WDFContentTableValues(const std::map<std::string, std::shared_ptr<const T>>& table) {
  std::vector<std::shared_ptr<const T>> out;
  for (const auto& entry : table) out.push_back(entry.second);
  return out;
}
