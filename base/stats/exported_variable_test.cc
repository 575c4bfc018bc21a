#include "base/stats/exported_variable.h"

#include <latch>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "base/stats/exported_variable_registry.h"

namespace {

using Registry = expvar::internal::ProtectedState<ExportedVariableList>;

std::string ValueText(std::string_view value) {
  std::ostringstream out;
  expvar::WriteStringValue(value, out);
  return out.str();
}

std::vector<const ExportedVariableList*> WithName(std::string_view name) {
  std::vector<const ExportedVariableList*> found;
  Registry::Instance().ForEachWithName(name, [&](const ExportedVariableList& v) { found.push_back(&v); });
  return found;
}

std::vector<const ExportedVariableList*> WithBaseName(std::string_view name) {
  std::vector<const ExportedVariableList*> found;
  Registry::Instance().ForEachWithBaseName(name, [&](const ExportedVariableList& v) { found.push_back(&v); });
  return found;
}

TEST(ExportedVariableTest, ValueText) {
  struct {
    const char* value;
    const char* text;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"say \"hi\"\nnow", "\"say hi now\""},
      {"a\"\"b", "ab"},
      {"a\"\n\"b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"end\n", "\"end\""},
      {"\n", "\"\""},
  };
  for (auto& c : cases) EXPECT_EQ(ValueText(c.value), c.text) << c.value;
}

TEST(ExportedVariableTest, NameNormalisation) {
  struct {
    const char* given;
    const char* name;
    const char* base;
  } cases[] = {{"rpc{m=x}/n", "rpc/n{m=x}", "rpc/n"}, {"a{b}", "a{b}", "a"}, {"plain", "plain", "plain"},
               {"x}y{z", "x}y{z", "x}y"}};
  for (auto& c : cases) {
    std::string value;
    ExportedVariable<std::string> v(c.given, &value);
    EXPECT_EQ(v.name(), c.name);
    EXPECT_EQ(v.base_name(), c.base);
    EXPECT_EQ(WithName(c.name).size(), 1u);
    EXPECT_EQ(WithBaseName(c.base).size(), 1u);
  }
  EXPECT_TRUE(WithName("rpc/n{m=x}").empty());
}

TEST(ExportedVariableTest, HiddenAndDocumentation) {
  auto logger = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logger);
  std::string value;
  ExportedVariable<std::string> documented("hidden/x", &value, EV_DOC("the docs"));
  ExportedVariable<std::string> undocumented("shown/x", &value, "loose docs");
  ExportedVariable<std::string> none("shown/y", &value, "");
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logger);

  EXPECT_TRUE(documented.hidden());
  EXPECT_FALSE(undocumented.hidden());
  EXPECT_STREQ(documented.documentation(), "the docs");
  EXPECT_EQ(undocumented.documentation(), nullptr);
  EXPECT_EQ(none.documentation(), nullptr);
  ASSERT_EQ(logger->count(), 1u);
  EXPECT_EQ(*logger->messages()[0]->formattedString(),
            "/varz docstrings should be created with the EV_DOC macro.  Ignoring shown/x: \"loose docs\"");
}

TEST(ExportedVariableTest, SameNameKeepsIndexAfterFirstGoes) {
  std::string a = "first";
  std::string b = "second";
  auto first = std::make_unique<ExportedVariable<std::string>>("shared{k=v}", &a);
  ExportedVariable<std::string> second("shared{k=v}", &b);
  EXPECT_EQ(WithName("shared{k=v}").size(), 2u);
  EXPECT_EQ(WithBaseName("shared").size(), 2u);
  first.reset();
  auto left = WithName("shared{k=v}");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], &second);
  EXPECT_EQ(WithBaseName("shared").size(), 1u);
}

TEST(ExportedVariableTest, IdsAreReusedLastReleasedFirst) {
  std::string v;
  auto a = std::make_unique<ExportedVariable<std::string>>("ids/a", &v);
  auto b = std::make_unique<ExportedVariable<std::string>>("ids/b", &v);
  int idA = a->id();
  int idB = b->id();
  a.reset();
  b.reset();
  ExportedVariable<std::string> c("ids/c", &v);
  ExportedVariable<std::string> d("ids/d", &v);
  EXPECT_EQ(c.id(), idB);
  EXPECT_EQ(d.id(), idA);
}

TEST(ExportedVariableTest, ValueSources) {
  std::mutex lock;
  std::string text = "two words";
  const char* cText = nullptr;
  ExportedVariable<std::string> fromString("src/string", &text, nullptr, &lock);
  ExportedVariable<std::string> fromCString("src/cstring", &cText);
  ExportedVariable<std::string> fromFunction("src/fn", std::function<std::string()>([] { return "made"; }));
  auto print = [](const ExportedVariableList& v) {
    std::ostringstream out;
    v.PrintValue(out);
    return out.str();
  };
  EXPECT_EQ(print(fromString), "\"two words\"");
  text = "changed";
  EXPECT_EQ(print(fromString), "changed");
  EXPECT_EQ(print(fromCString), "(null)");
  cText = "c";
  EXPECT_EQ(print(fromCString), "c");
  EXPECT_EQ(print(fromFunction), "made");
}

TEST(ExportedVariableTest, DestructionWaitsForLister) {
  std::string value = "v";
  auto variable = std::make_unique<ExportedVariable<std::string>>("wait/x", &value);
  std::latch listing(1);
  std::atomic<bool> destroyed{false};

  std::thread lister([&] {
    Registry::Instance().ForEachWithName("wait/x", [&](const ExportedVariableList& v) {
      listing.count_down();
      // The destroyer has unregistered the name and now waits for us.
      while (!WithName("wait/x").empty()) std::this_thread::yield();
      EXPECT_FALSE(destroyed.load());
      EXPECT_EQ(v.name(), "wait/x");
    });
  });
  listing.wait();
  variable.reset();
  destroyed = true;
  lister.join();
  EXPECT_TRUE(WithName("wait/x").empty());
}

class DestroyedTwice : public ExportedVariable<std::string> {
 public:
  explicit DestroyedTwice(const std::string* v) : ExportedVariable<std::string>("twice", v) {}
  ~DestroyedTwice() override { Destroy(); }
};

TEST(ExportedVariableDeathTest, DestroyingTwiceIsFatal) {
  EXPECT_DEATH(
      {
        std::string v;
        DestroyedTwice twice(&v);
      },
      "id_ >= 0.*Destroy\\(\\) called twice, maybe an ODR problem\\.");
}

}  // namespace
