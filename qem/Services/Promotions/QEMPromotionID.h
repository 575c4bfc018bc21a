#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QEMPromotion;

// The identity of one kind of promotion. Concrete kinds derive from
// QEMPromotionIDKind<Kind> and carry no state. Two identifiers are equal when
// the other is of the receiver's kind (or derives from it).
class QEMPromotionID : public std::enable_shared_from_this<QEMPromotionID> {
 public:
  static constexpr const char* kClassName = "QEMPromotionID";

  virtual ~QEMPromotionID() = default;

  // The kind's name, under which archives store it.
  virtual const char* className() const { return kClassName; }
  // Builds the promotion's content. The base logs and returns a placeholder.
  virtual std::shared_ptr<QEMPromotion> createPromotion() const;
  // Seconds the promotion stays current before it expires; none by default.
  virtual std::optional<double> durationNumber() const { return std::nullopt; }

  bool isEqual(const QEMPromotionID& other) const { return matchesInstance(other); }
  size_t hash() const { return std::hash<std::string>()(className()); }

  // Kinds that archives can restore, by class name.
  using Factory = std::function<std::shared_ptr<QEMPromotionID>()>;
  static void registerKind(const std::string& className, Factory factory);
  // A fresh identifier of the named kind; null for unknown names.
  static std::shared_ptr<QEMPromotionID> makeKind(const std::string& className);

 protected:
  // Whether |other| is of this object's kind (or derives from it).
  virtual bool matchesInstance(const QEMPromotionID&) const { return true; }
};

using QEMPromotionIDRef = std::shared_ptr<const QEMPromotionID>;

// Both null, or both present and equal.
inline bool QEMPromotionIDsEqual(const QEMPromotionIDRef& a, const QEMPromotionIDRef& b) {
  if (!a || !b) return !a && !b;
  return a.get() == b.get() || a->isEqual(*b);
}

// Base of concrete kinds: `class QEMCameraPromotionID : public
// QEMPromotionIDKind<QEMCameraPromotionID>` with a static kClassName; a kind
// refining another names it as |Parent|.
template <typename Kind, typename Parent = QEMPromotionID>
class QEMPromotionIDKind : public Parent {
 public:
  const char* className() const override { return Kind::kClassName; }

 protected:
  bool matchesInstance(const QEMPromotionID& other) const override {
    return dynamic_cast<const Kind*>(&other) != nullptr;
  }
};
