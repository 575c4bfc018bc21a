#pragma once

// One change set of a Kvoz collection, made by a CollectionHelper from a
// response or a push: the version it brings the collection to, whether it is
// the complete state (full) or a delta, the changed resources (owned copies,
// in the order of the source message) and the ids of removed resources.
// Threading: plain value; no thread rules.

#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stennic {

class Update {
 public:
  Update(int64_t version, bool full) : version_(version), full_(full) {}

  Update(const Update&) = delete;
  Update& operator=(const Update&) = delete;

  int64_t version() const { return version_; }
  bool full() const { return full_; }
  const std::vector<std::unique_ptr<google::protobuf::Message>>& modified_resources() const {
    return modified_resources_;
  }
  const std::vector<std::string>& removed_ids() const { return removed_ids_; }

  // Stores a copy: a new message of the resource's type merged from it.
  void AddModifiedResource(const google::protobuf::Message& resource) {
    std::unique_ptr<google::protobuf::Message> copy(resource.New());
    copy->MergeFrom(resource);
    modified_resources_.push_back(std::move(copy));
  }
  void AddRemovedId(std::string id) { removed_ids_.push_back(std::move(id)); }

 private:
  const int64_t version_;
  const bool full_;
  std::vector<std::unique_ptr<google::protobuf::Message>> modified_resources_;
  std::vector<std::string> removed_ids_;
};

// Builds an Update step by step and hands it over with Release().
class UpdateBuilder {
 public:
  UpdateBuilder(int64_t version, bool full) : update_(std::make_unique<Update>(version, full)) {}

  UpdateBuilder& AddModifiedResource(const google::protobuf::Message& resource) {
    update_->AddModifiedResource(resource);
    return *this;
  }
  UpdateBuilder& AddRemovedId(std::string id) {
    update_->AddRemovedId(std::move(id));
    return *this;
  }
  bool empty() const { return update_->modified_resources().empty() && update_->removed_ids().empty(); }
  std::unique_ptr<Update> Release() { return std::move(update_); }

 private:
  std::unique_ptr<Update> update_;
};

// What one change notification of a collection reports.
struct ResourceChangeHint {
  std::vector<std::string> added_ids;
  std::vector<std::string> modified_ids;
  std::vector<std::string> removed_ids;
};

}  // namespace stennic
