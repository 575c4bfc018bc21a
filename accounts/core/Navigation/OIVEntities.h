#pragma once

// The shared core's entities: modal overlay configuration, data objects with
// a load status, object lists and their row changes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/core/Navigation/OIVAbstractEntity.h"
#include "platform/ui/Geometry.h"

// How a modal overlay is shown.
class OIVModalOverlayConfig : public OIVEntity<OIVModalOverlayConfig> {
 public:
  using ContentFrameProvider = std::function<platform::ui::Rect(const platform::ui::Rect& bounds)>;

  OIVModalOverlayConfig();

  ContentFrameProvider contentFrameProvider() const;
  void setContentFrameProvider(ContentFrameProvider provider);
  bool shouldDisimissOnBackgroundTouch = false;
  uint64_t type = 0;

  std::string className() const override { return "OIVModalOverlayConfig"; }
  OIVEntityDictionary toDictionary() const override;
  void loadFromDictionary(const OIVEntityDictionary& dictionary) override;

 private:
  std::optional<OIVOpaqueValue> contentFrameProvider_;
};

enum OIVObjectStatus : uint64_t {
  OIVObjectStatusAvailable = 3,
  OIVObjectStatusError = 4,
};

// One data object with a load status: 3 the value is available, 4 an error.
class OIVObject : public OIVEntity<OIVObject> {
 public:
  OIVObject();
  static std::shared_ptr<OIVObject> objectWithId(std::string objectId, std::optional<OIVEntityValue> value,
                                                 uint64_t status,
                                                 std::optional<OIVEntityValue> canonicalValue = std::nullopt);
  static std::shared_ptr<OIVObject> objectWithId(std::string objectId, Error error);

  std::optional<std::string> objectId;
  uint64_t status = 0;
  std::optional<OIVEntityValue> value;
  std::optional<OIVEntityValue> canonicalValue;
  std::optional<Error> error;

  std::string className() const override { return "OIVObject"; }
  OIVEntityDictionary toDictionary() const override;
  void loadFromDictionary(const OIVEntityDictionary& dictionary) override;

 protected:
  // A validated copy, or nullptr after a programming error.
  std::shared_ptr<OIVAbstractEntity> buildEntity() const override;
};
using OIVObjectRef = std::shared_ptr<const OIVObject>;

// The row changes of a list update.
class OIVObjectListBatchUpdate : public OIVEntity<OIVObjectListBatchUpdate> {
 public:
  OIVObjectListBatchUpdate();
  OIVEntityArray rowsAdded;
  OIVEntityArray rowsDeleted;
  OIVEntityArray rowsMoved;
  OIVEntityArray rowsUpdated;

  std::string className() const override { return "OIVObjectListBatchUpdate"; }
  OIVEntityDictionary toDictionary() const override;
  void loadFromDictionary(const OIVEntityDictionary& dictionary) override;
};
using OIVObjectListBatchUpdateRef = std::shared_ptr<const OIVObjectListBatchUpdate>;

// A list of objects, with the list's own object and its last row changes.
class OIVObjectList : public OIVEntity<OIVObjectList> {
 public:
  // nullptr after a programming error when |objects| is missing.
  static std::shared_ptr<OIVObjectList> create(std::optional<std::vector<OIVObjectRef>> objects,
                                               OIVObjectRef listObject = nullptr,
                                               OIVObjectListBatchUpdateRef batchUpdate = nullptr);
  OIVObjectList();

  const std::vector<OIVObjectRef>& objects() const { return objects_; }
  const OIVObjectRef& listObject() const { return listObject_; }
  const OIVObjectListBatchUpdateRef& batchUpdate() const { return batchUpdate_; }

  std::string className() const override { return "OIVObjectList"; }
  OIVEntityDictionary toDictionary() const override;
  void loadFromDictionary(const OIVEntityDictionary& dictionary) override;

 private:
  std::vector<OIVObjectRef> objects_;
  OIVObjectRef listObject_;
  OIVObjectListBatchUpdateRef batchUpdate_;
};
