#include "accounts/core/Navigation/OIVEntities.h"

#include <mutex>

#include "app/Logging/OIVErrorHandler.h"

namespace {

void registerEntityClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    OIVAbstractEntity::registerClass("OIVModalOverlayConfig", [] { return std::make_shared<OIVModalOverlayConfig>(); });
    OIVAbstractEntity::registerClass("OIVObject", [] { return std::make_shared<OIVObject>(); });
    OIVAbstractEntity::registerClass("OIVObjectListBatchUpdate",
                                     [] { return std::make_shared<OIVObjectListBatchUpdate>(); });
    OIVAbstractEntity::registerClass("OIVObjectList", [] { return std::make_shared<OIVObjectList>(); });
  });
}

std::optional<OIVEntityValue> find(const OIVEntityDictionary& d, const char* key) {
  auto it = d.find(key);
  return it == d.end() ? std::nullopt : std::optional<OIVEntityValue>(it->second);
}

uint64_t unsignedOf(const OIVEntityDictionary& d, const char* key) {
  auto value = find(d, key);
  return value ? value->unsignedValue().value_or(0) : 0;
}

OIVEntityArray arrayOf(const OIVEntityDictionary& d, const char* key) {
  auto value = find(d, key);
  auto* array = value ? value->get<OIVEntityArray>() : nullptr;
  return array ? *array : OIVEntityArray{};
}

template <typename T>
std::shared_ptr<const T> entityOf(const OIVEntityDictionary& d, const char* key) {
  auto value = find(d, key);
  auto* entity = value ? value->get<OIVEntityRef>() : nullptr;
  return entity ? std::dynamic_pointer_cast<const T>(*entity) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- overlay

OIVModalOverlayConfig::OIVModalOverlayConfig() { registerEntityClasses(); }

OIVModalOverlayConfig::ContentFrameProvider OIVModalOverlayConfig::contentFrameProvider() const {
  if (!contentFrameProvider_ || !contentFrameProvider_->object) return nullptr;
  return *static_cast<const ContentFrameProvider*>(contentFrameProvider_->object.get());
}

void OIVModalOverlayConfig::setContentFrameProvider(ContentFrameProvider provider) {
  if (!provider) {
    contentFrameProvider_.reset();
    return;
  }
  contentFrameProvider_ =
      OIVOpaqueValue{std::make_shared<const ContentFrameProvider>(std::move(provider)), "ContentFrameProvider"};
}

OIVEntityDictionary OIVModalOverlayConfig::toDictionary() const {
  OIVEntityDictionary d;
  if (contentFrameProvider_) d.emplace("cfpk", *contentFrameProvider_);
  d.emplace("ShouldDisimissOnBackgroundTouch", shouldDisimissOnBackgroundTouch);
  d.emplace("Type", type);
  return d;
}

void OIVModalOverlayConfig::loadFromDictionary(const OIVEntityDictionary& d) {
  contentFrameProvider_.reset();
  if (auto value = find(d, "cfpk")) {
    if (auto* opaque = value->get<OIVOpaqueValue>()) contentFrameProvider_ = *opaque;
  }
  shouldDisimissOnBackgroundTouch = unsignedOf(d, "ShouldDisimissOnBackgroundTouch") != 0;
  type = unsignedOf(d, "Type");
}

// ---------------------------------------------------------------- object

OIVObject::OIVObject() { registerEntityClasses(); }

std::shared_ptr<OIVObject> OIVObject::objectWithId(std::string objectId, std::optional<OIVEntityValue> value,
                                                   uint64_t status, std::optional<OIVEntityValue> canonicalValue) {
  auto object = builder();
  object->objectId = std::move(objectId);
  object->value = std::move(value);
  object->status = status;
  object->canonicalValue = std::move(canonicalValue);
  return object->build();
}

std::shared_ptr<OIVObject> OIVObject::objectWithId(std::string objectId, Error error) {
  auto object = builder();
  object->objectId = std::move(objectId);
  object->error = std::move(error);
  object->status = OIVObjectStatusError;
  return object->build();
}

std::shared_ptr<OIVAbstractEntity> OIVObject::buildEntity() const {
  if (!objectId) {
    OIV_REPORT_ERROR("|objectId| is required.");
    return nullptr;
  }
  if (status == 0) {
    OIV_REPORT_ERROR("|status| is required.");
    return nullptr;
  }
  if (error && status != OIVObjectStatusError) {
    OIV_REPORT_ERROR("|status| must be Error if an error is specified.");
    return nullptr;
  }
  auto built = std::static_pointer_cast<OIVObject>(copy());
  if (value) {
    if (!built->canonicalValue) built->canonicalValue = built->value;
  } else if (status != OIVObjectStatusAvailable) {
    if (built->canonicalValue) built->value = built->canonicalValue;
  } else {
    OIV_REPORT_ERROR("Value is required if status is Available.");
    return nullptr;
  }
  return built;
}

OIVEntityDictionary OIVObject::toDictionary() const {
  OIVEntityDictionary d;
  if (objectId) d.emplace("objectId", *objectId);
  d.emplace("status", status);
  setObjectIfNotNil(value, "value", d);
  setObjectIfNotNil(canonicalValue, "canonicalValue", d);
  if (error) d.emplace("error", *error);
  return d;
}

void OIVObject::loadFromDictionary(const OIVEntityDictionary& d) {
  auto id = find(d, "objectId");
  objectId = id && id->get<std::string>() ? std::optional<std::string>(*id->get<std::string>()) : std::nullopt;
  status = unsignedOf(d, "status");
  value = find(d, "value");
  canonicalValue = find(d, "canonicalValue");
  auto e = find(d, "error");
  error = e && e->get<Error>() ? std::optional<Error>(*e->get<Error>()) : std::nullopt;
}

// ---------------------------------------------------------------- batch update

OIVObjectListBatchUpdate::OIVObjectListBatchUpdate() { registerEntityClasses(); }

OIVEntityDictionary OIVObjectListBatchUpdate::toDictionary() const {
  return {{"rowsAdded", rowsAdded}, {"rowsDeleted", rowsDeleted}, {"rowsMoved", rowsMoved}, {"rowsUpdated", rowsUpdated}};
}

void OIVObjectListBatchUpdate::loadFromDictionary(const OIVEntityDictionary& d) {
  rowsAdded = arrayOf(d, "rowsAdded");
  rowsDeleted = arrayOf(d, "rowsDeleted");
  rowsMoved = arrayOf(d, "rowsMoved");
  rowsUpdated = arrayOf(d, "rowsUpdated");
}

// ---------------------------------------------------------------- list

OIVObjectList::OIVObjectList() { registerEntityClasses(); }

std::shared_ptr<OIVObjectList> OIVObjectList::create(std::optional<std::vector<OIVObjectRef>> objects,
                                                     OIVObjectRef listObject,
                                                     OIVObjectListBatchUpdateRef batchUpdate) {
  if (!objects) {
    OIV_REPORT_ERROR("|objects| is required.");
    return nullptr;
  }
  auto list = std::make_shared<OIVObjectList>();
  list->objects_ = std::move(*objects);
  list->listObject_ = std::move(listObject);
  list->batchUpdate_ = std::move(batchUpdate);
  return list;
}

OIVEntityDictionary OIVObjectList::toDictionary() const {
  OIVEntityArray objects;
  for (const auto& object : objects_) {
    if (object) objects.emplace_back(OIVEntityRef(object));
  }
  OIVEntityDictionary d{{"objects", std::move(objects)}};
  if (listObject_) d.emplace("listObject", OIVEntityRef(listObject_));
  if (batchUpdate_) d.emplace("batchUpdate", OIVEntityRef(batchUpdate_));
  return d;
}

void OIVObjectList::loadFromDictionary(const OIVEntityDictionary& d) {
  objects_.clear();
  for (const auto& value : arrayOf(d, "objects")) {
    auto* entity = value.get<OIVEntityRef>();
    if (auto object = entity ? std::dynamic_pointer_cast<const OIVObject>(*entity) : nullptr) {
      objects_.push_back(std::move(object));
    }
  }
  listObject_ = entityOf<OIVObject>(d, "listObject");
  batchUpdate_ = entityOf<OIVObjectListBatchUpdate>(d, "batchUpdate");
}
