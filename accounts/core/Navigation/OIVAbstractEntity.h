#pragma once

// Dictionary-backed entities: a subclass says how it converts to and from a
// dictionary; copying (deep), equality, hashing, archiving and description
// follow from that.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "app/Async/Error.h"

namespace Json {
class Value;
}

class OIVAbstractEntity;
using OIVEntityRef = std::shared_ptr<const OIVAbstractEntity>;
class OIVEntityValue;
using OIVEntityArray = std::vector<OIVEntityValue>;
using OIVEntityDictionary = std::map<std::string, OIVEntityValue>;

// A value that is neither archivable nor copyable (a block, a view): shared
// as it is, compared by identity, left out of archives.
struct OIVOpaqueValue {
  std::shared_ptr<const void> object;
  std::string typeName;
  bool operator==(const OIVOpaqueValue& other) const { return object == other.object; }
};

// One value of an entity dictionary.
class OIVEntityValue {
 public:
  using Storage = std::variant<bool, int64_t, uint64_t, double, std::string, OIVEntityRef, OIVEntityArray, Error,
                               OIVOpaqueValue>;

  OIVEntityValue(bool v) : storage_(v) {}
  OIVEntityValue(int v) : storage_(static_cast<int64_t>(v)) {}
  OIVEntityValue(int64_t v) : storage_(v) {}
  OIVEntityValue(uint64_t v) : storage_(v) {}
  OIVEntityValue(double v) : storage_(v) {}
  OIVEntityValue(const char* v) : storage_(std::string(v)) {}
  OIVEntityValue(std::string v) : storage_(std::move(v)) {}
  OIVEntityValue(OIVEntityRef v) : storage_(std::move(v)) {}
  OIVEntityValue(OIVEntityArray v) : storage_(std::move(v)) {}
  OIVEntityValue(Error v) : storage_(std::move(v)) {}
  OIVEntityValue(OIVOpaqueValue v) : storage_(std::move(v)) {}

  const Storage& storage() const { return storage_; }
  template <typename T>
  const T* get() const {
    return std::get_if<T>(&storage_);
  }
  // Unsigned value of any integral or boolean alternative.
  std::optional<uint64_t> unsignedValue() const;

  bool operator==(const OIVEntityValue& other) const;
  size_t hash() const;
  std::string description() const;
  // Entities are copied, arrays element by element; opaque values shared.
  OIVEntityValue deepCopy() const;

 private:
  Storage storage_;
};

// What the base raises when a subclass lacks a conversion (the one exception
// of this module; a subclass that provides both never raises it).
class OIVEntityNotImplemented : public std::logic_error {
 public:
  OIVEntityNotImplemented(std::string name, const std::string& reason) : std::logic_error(reason), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class OIVAbstractEntity {
 public:
  virtual ~OIVAbstractEntity() = default;

  // The class name, used by description and archives.
  virtual std::string className() const = 0;
  // Raises OIVEntityNotImplemented ("toDictionary Not Implemented") here.
  virtual OIVEntityDictionary toDictionary() const;
  // Raises OIVEntityNotImplemented ("loadFromDictionary Not Implemented") here.
  virtual void loadFromDictionary(const OIVEntityDictionary& dictionary);
  // A new empty instance of the same class.
  virtual std::shared_ptr<OIVAbstractEntity> makeEmpty() const = 0;

  // A deep copy.
  std::shared_ptr<OIVAbstractEntity> copy() const;
  // A deep copy to change and build again.
  std::shared_ptr<OIVAbstractEntity> toBuilder() const { return copy(); }
  // The finished entity: a deep copy, or nullptr when the class's checks
  // refuse it.
  std::shared_ptr<OIVAbstractEntity> build() const { return buildEntity(); }
  bool isEqual(const OIVAbstractEntity& other) const;
  size_t hash() const;
  std::string description() const;
  static OIVEntityValue deepCopyObject(const OIVEntityValue& value) { return value.deepCopy(); }
  static void setObjectIfNotNil(const std::optional<OIVEntityValue>& value, const std::string& key,
                                OIVEntityDictionary& dictionary);

  // The dictionary as a keyed archive (JSON text); opaque values are left
  // out. Unarchiving makes the registered class of the archive, or nullptr
  // for unknown classes and malformed text.
  std::string archive() const;
  static std::shared_ptr<OIVAbstractEntity> unarchive(const std::string& archive);
  using Factory = std::function<std::shared_ptr<OIVAbstractEntity>()>;
  static void registerClass(const std::string& className, Factory factory);

 protected:
  // What build gives; a class with checks runs them here.
  virtual std::shared_ptr<OIVAbstractEntity> buildEntity() const { return copy(); }
};

// The builder operations typed for an entity class (class Foo : public
// OIVEntity<Foo>): the class's builder is a new empty instance, and toBuilder
// and build give copies of that class.
template <typename Entity>
class OIVEntity : public OIVAbstractEntity {
 public:
  static std::shared_ptr<Entity> builder() { return std::make_shared<Entity>(); }
  std::shared_ptr<Entity> toBuilder() const { return std::static_pointer_cast<Entity>(OIVAbstractEntity::toBuilder()); }
  std::shared_ptr<Entity> build() const { return std::static_pointer_cast<Entity>(OIVAbstractEntity::build()); }
  std::shared_ptr<OIVAbstractEntity> makeEmpty() const override { return std::make_shared<Entity>(); }
};

inline bool operator==(const OIVAbstractEntity& a, const OIVAbstractEntity& b) { return a.isEqual(b); }
