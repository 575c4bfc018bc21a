#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "app/Telvox/Live/AnyResolutionQuery.h"
#include "app/Telvox/Live/LiveTestQueries.h"

namespace telvox {
namespace {

using testing::Observer;

// A resolution query whose answers change, as a contact lookup's do.
class PhoneBook {
 public:
  using Key = std::string;
  using Value = std::string;

  std::shared_ptr<Event<Void>> didChange() const { return didChange_; }
  std::optional<std::string> operator[](const std::string& number) const {
    auto it = names_.find(number);
    if (it == names_.end()) return std::nullopt;
    return it->second;
  }
  void learn(std::string number, std::string name) {
    names_[std::move(number)] = std::move(name);
    didChange_->notify();
  }

 private:
  std::unordered_map<std::string, std::string> names_;
  std::shared_ptr<Event<Void>> didChange_ = std::make_shared<Event<Void>>();
};

TEST(AnyResolutionQueryTest, StaticMapAnswersFromItsDictionaryAndNeverFires) {
  auto empty = AnyResolutionQuery<std::string, int>::withMap({});
  EXPECT_EQ(empty["anything"], std::nullopt);

  auto query = AnyResolutionQuery<std::string, int>::withMap({{"+4930", 1}, {"+4989", 2}});
  auto observer = std::make_shared<Observer>();
  query.didChange()->subscribe(observer, [&](const Void&) { ++observer->calls; });
  EXPECT_EQ(query["+4930"], 1);
  EXPECT_EQ(query["+4989"], 2);
  EXPECT_EQ(query["+4940"], std::nullopt);
  EXPECT_EQ(query.didChange(), query.didChange());
  EXPECT_EQ(observer->calls, 0);
}

TEST(AnyResolutionQueryTest, SharedQueryAnswersChangeAndTheWrappedEventFiresOnce) {
  auto book = std::make_shared<PhoneBook>();
  AnyResolutionQuery<std::string, std::string> erased(book);
  EXPECT_EQ(erased.didChange(), book->didChange());
  auto observer = std::make_shared<Observer>();
  erased.didChange()->subscribe(observer, [&](const Void&) { ++observer->calls; });

  EXPECT_EQ(erased["+4930"], std::nullopt);
  book->learn("+4930", "Ada");
  EXPECT_EQ(observer->calls, 1);
  EXPECT_EQ(erased["+4930"], "Ada");
}

TEST(AnyResolutionQueryTest, QueryGivenByValueIsCopiedIn) {
  PhoneBook book;
  book.learn("+1", "Grace");
  AnyResolutionQuery<std::string, std::string> erased(book);
  book.learn("+2", "Alan");
  EXPECT_EQ(erased["+1"], "Grace");
  EXPECT_EQ(erased["+2"], std::nullopt);
}

}  // namespace
}  // namespace telvox
