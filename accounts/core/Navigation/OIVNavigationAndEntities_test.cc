#include <gtest/gtest.h>

#include "accounts/core/Navigation/OIVEntities.h"
#include "accounts/core/Navigation/OIVNavigationOptions.h"
#include "app/Logging/OIVErrorHandler.h"

namespace {

TEST(NavigationOptionsTest, ValuesAndMerge) {
  auto unset = OIVNavigationOptions::builder()->build();
  EXPECT_TRUE(unset->isAnimated());
  EXPECT_FALSE(unset->isModal());
  EXPECT_EQ(unset->animatedValue(), OIVNavigationOptionValueNotSet);

  std::vector<std::string> log;
  auto receiver = OIVNavigationOptions::builder();
  receiver->setAnimated(false).setCustomOptions(OIVNavigationCustomOptions{{"a", 1}, {"b", 1}});
  receiver->setCompletionBlock([&] { log.push_back("receiver"); });
  EXPECT_EQ(receiver->animatedValue(), OIVNavigationOptionValueNo);

  // Unset animated in the other keeps the receiver's; its modal wins.
  auto other = OIVNavigationOptions::builder();
  other->setModal(true).setCustomOptions(OIVNavigationCustomOptions{{"b", 2}});
  other->setCompletionBlock([&] { log.push_back("other"); });
  auto merged = receiver->build()->navigationOptionsMergedWith(*other->build());
  EXPECT_FALSE(merged->isAnimated());
  EXPECT_TRUE(merged->isModal());
  EXPECT_EQ(std::any_cast<int>(merged->customOptions().at("a")), 1);
  EXPECT_EQ(std::any_cast<int>(merged->customOptions().at("b")), 2);
  merged->completionBlock()();
  EXPECT_EQ(log, (std::vector<std::string>{"receiver", "other"}));

  auto notAnimated = OIVNavigationOptions::create(OIVNavigationOptionValueNo, 0, {}, {}, nullptr);
  EXPECT_FALSE(unset->navigationOptionsMergedWith(*notAnimated)->isAnimated());
}

TEST(NavigationOptionsTest, RawValuesAreStoredAsGiven) {
  const struct {
    int64_t animatedValue, modalValue;
    bool animated, modal;
  } cases[] = {
      {OIVNavigationOptionValueNotSet, OIVNavigationOptionValueNotSet, true, false},
      {OIVNavigationOptionValueYes, OIVNavigationOptionValueYes, true, true},
      {OIVNavigationOptionValueNo, OIVNavigationOptionValueNo, false, false},
      {7, 7, true, false},  // any other number: set, animated, not modal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.animatedValue);
    auto builder = OIVNavigationOptions::builder();
    builder->setAnimatedValue(c.animatedValue).setModalValue(c.modalValue);
    EXPECT_EQ(builder->animatedValue(), c.animatedValue);
    EXPECT_EQ(builder->modalValue(), c.modalValue);
    auto built = builder->build();
    EXPECT_EQ(built->animatedValue(), c.animatedValue);
    EXPECT_EQ(built->isAnimated(), c.animated);
    EXPECT_EQ(built->isModal(), c.modal);
    EXPECT_EQ(built->toBuilder()->modalValue(), c.modalValue);

    // A set value of the other options wins as yes or no.
    auto receiver = OIVNavigationOptions::builder()->setAnimated(false).setModal(true).build();
    auto merged = receiver->navigationOptionsMergedWith(*built);
    const bool set = c.animatedValue != OIVNavigationOptionValueNotSet;
    EXPECT_EQ(merged->isAnimated(), set ? c.animated : false);
    EXPECT_EQ(merged->isModal(), set ? c.modal : true);
    EXPECT_EQ(merged->animatedValue(), set ? (c.animated ? OIVNavigationOptionValueYes : OIVNavigationOptionValueNo)
                                           : OIVNavigationOptionValueNo);
  }
}

TEST(NavigationOptionsTest, MissingValuesAreRefusedAndKeepTheField) {
  auto builder = OIVNavigationOptions::builder();
  builder->setCustomOptions(OIVNavigationCustomOptions{{"k", 1}});
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock(
                [&] { builder->setCompletionBlock(nullptr).setCustomOptions(std::nullopt); }),
            2);
  auto built = builder->build();
  EXPECT_EQ(built->customOptions().size(), 1u);
  ASSERT_TRUE(static_cast<bool>(built->completionBlock()));
  built->completionBlock()();
}

struct ObjectCase {
  const char* name;
  std::optional<std::string> objectId;
  uint64_t status;
  std::optional<OIVEntityValue> value;
  std::optional<OIVEntityValue> canonicalValue;
  std::optional<Error> error;
  bool builds;
};

TEST(ObjectTest, BuildValidation) {
  const Error failure("test", 1);
  const ObjectCase cases[] = {
      {"no id", std::nullopt, 3, OIVEntityValue("v"), std::nullopt, std::nullopt, false},
      {"no status", "id", 0, OIVEntityValue("v"), std::nullopt, std::nullopt, false},
      {"error with status 4", "id", 4, std::nullopt, std::nullopt, failure, true},
      {"error with status 3", "id", 3, OIVEntityValue("v"), std::nullopt, failure, false},
      {"available without value", "id", 3, std::nullopt, std::nullopt, std::nullopt, false},
      {"canonical only, status 1", "id", 1, std::nullopt, OIVEntityValue("c"), std::nullopt, true},
      {"value only", "id", 3, OIVEntityValue("v"), std::nullopt, std::nullopt, true},
  };
  for (const auto& c : cases) {
    auto object = OIVObject::builder();
    object->objectId = c.objectId;
    object->status = c.status;
    object->value = c.value;
    object->canonicalValue = c.canonicalValue;
    object->error = c.error;
    std::shared_ptr<OIVObject> built;
    int reports = OIVErrorHandler::errorCountInBlock([&] { built = object->build(); });
    EXPECT_EQ(built != nullptr, c.builds) << c.name;
    EXPECT_EQ(reports, c.builds ? 0 : 1) << c.name;
  }
  auto canonicalOnly = OIVObject::objectWithId("id", std::nullopt, 1, OIVEntityValue("c"));
  EXPECT_EQ(canonicalOnly->value, OIVEntityValue("c"));
  auto valueOnly = OIVObject::objectWithId("id", OIVEntityValue("v"), 3);
  EXPECT_EQ(valueOnly->canonicalValue, OIVEntityValue("v"));
}

TEST(EntityTest, EqualityHashCopyDescriptionAndArchive) {
  auto a = OIVObject::objectWithId("id", OIVEntityValue(int64_t{5}), 3);
  auto b = OIVObject::objectWithId("id", OIVEntityValue(int64_t{5}), 3);
  EXPECT_TRUE(a->isEqual(*b));
  EXPECT_EQ(a->hash(), b->hash());
  b->status = 4;
  EXPECT_FALSE(a->isEqual(*b));

  auto update = std::make_shared<OIVObjectListBatchUpdate>();
  update->rowsAdded = {OIVEntityValue(int64_t{1})};
  auto list = OIVObjectList::create(std::vector<OIVObjectRef>{a}, nullptr, update);
  auto copy = std::static_pointer_cast<OIVObjectList>(list->copy());
  EXPECT_TRUE(copy->isEqual(*list));
  ASSERT_EQ(copy->objects().size(), 1u);
  EXPECT_NE(copy->objects()[0], list->objects()[0]) << "a copy shares its objects";

  EXPECT_EQ(a->description(),
            "[OIVObject] {\ncanonicalValue: 5\nobjectId: id\nstatus: 3\nvalue: 5\n}");

  auto restored = OIVAbstractEntity::unarchive(list->archive());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->isEqual(*list));
  EXPECT_EQ(OIVAbstractEntity::unarchive("{\"$class\":\"Unknown\",\"dictionary\":{}}"), nullptr);
  EXPECT_EQ(OIVAbstractEntity::unarchive("not json"), nullptr);
  // Text that is not UTF-8 would be archived altered.
  for (const char* bad : {
           "{\"$class\":\"OIVObject\",\"dictionary\":{\"objectId\":{\"string\":\"x\xf7\"}}}",
           "{\"$class\":\"OIVObject\",\"dictionary\":{\"error\":{\"error\":{\"domain\":\"d\xf7\",\"code\":3}}}}",
       }) {
    EXPECT_EQ(OIVAbstractEntity::unarchive(bad), nullptr) << bad;
  }

  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([] { EXPECT_EQ(OIVObjectList::create(std::nullopt), nullptr); }), 1);
}

TEST(EntityTest, EveryEntityClassHasItsBuilder) {
  auto update = OIVObjectListBatchUpdate::builder();
  EXPECT_TRUE(update->rowsAdded.empty() && update->rowsMoved.empty());
  update->rowsMoved = {OIVEntityValue(int64_t{2})};
  std::shared_ptr<OIVObjectListBatchUpdate> builtUpdate = update->build();
  ASSERT_TRUE(builtUpdate);
  EXPECT_NE(builtUpdate, update);
  EXPECT_TRUE(builtUpdate->isEqual(*update));

  EXPECT_TRUE(OIVObjectList::builder()->objects().empty());
  auto list = OIVObjectList::create(std::vector<OIVObjectRef>{OIVObject::objectWithId("id", OIVEntityValue("v"), 3)},
                                    nullptr, builtUpdate);
  std::shared_ptr<OIVObjectList> changed = list->toBuilder();
  ASSERT_TRUE(changed);
  EXPECT_TRUE(changed->isEqual(*list));
  EXPECT_NE(changed->batchUpdate(), list->batchUpdate()) << "toBuilder copies deeply";
  std::shared_ptr<OIVObjectList> rebuilt = changed->build();
  ASSERT_TRUE(rebuilt);
  EXPECT_TRUE(rebuilt->isEqual(*list));

  // Building through the base still runs the class's checks.
  std::shared_ptr<const OIVAbstractEntity> incomplete = OIVObject::builder();
  std::shared_ptr<OIVAbstractEntity> built;
  EXPECT_EQ(OIVErrorHandler::errorCountInBlock([&] { built = incomplete->build(); }), 1);
  EXPECT_FALSE(built);
  std::shared_ptr<const OIVAbstractEntity> object = OIVObject::objectWithId("id", OIVEntityValue("v"), 3);
  auto copy = std::dynamic_pointer_cast<OIVObject>(object->toBuilder());
  ASSERT_TRUE(copy);
  copy->status = 1;
  EXPECT_FALSE(copy->isEqual(*object));
  EXPECT_TRUE(std::dynamic_pointer_cast<OIVObject>(copy->OIVAbstractEntity::build()));
}

TEST(EntityTest, OverlayProviderIsSharedNotArchived) {
  auto config = OIVModalOverlayConfig::builder();
  config->type = 2;
  config->setContentFrameProvider([](const platform::ui::Rect& r) { return r; });
  auto copy = config->build();
  EXPECT_TRUE(copy->isEqual(*config));
  ASSERT_TRUE(static_cast<bool>(copy->contentFrameProvider()));
  auto restored = std::dynamic_pointer_cast<OIVModalOverlayConfig>(OIVAbstractEntity::unarchive(config->archive()));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->type, 2u);
  EXPECT_FALSE(static_cast<bool>(restored->contentFrameProvider()));
}

class BareEntity : public OIVAbstractEntity {
 public:
  std::string className() const override { return "BareEntity"; }
  std::shared_ptr<OIVAbstractEntity> makeEmpty() const override { return std::make_shared<BareEntity>(); }
};

TEST(EntityTest, BaseWithoutConversionsRaises) {
  BareEntity bare;
  try {
    (void)bare.toDictionary();
    FAIL();
  } catch (const OIVEntityNotImplemented& e) {
    EXPECT_EQ(e.name(), "toDictionary Not Implemented");
  }
}

}  // namespace
