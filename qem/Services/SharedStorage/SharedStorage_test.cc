#include <gtest/gtest.h>

#include <set>

#include "app/Dispatch/QEMDispatch.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "qem/Services/HostDependencies/QEMHostTestSupport.h"
#include "qem/Services/SharedStorage/QEMAppScopedSharedStorageServiceImpl.h"
#include "qem/Services/SharedStorage/QEMSharedStorageAccountKeys.h"
#include "qem/Services/SharedStorage/QEMSharedStorageBindings.h"
#include "qem/Services/SharedStorage/QEMSharedStorageWipeoutHandlerServiceImpl.h"

namespace {

using platform::storage::PropertyValue;

auto account(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }

class SharedStorageTest : public ::testing::Test {
 protected:
  std::set<std::string> keys() {
    std::set<std::string> all;
    for (const auto& [key, value] : store_->dictionaryRepresentation()) all.insert(key);
    return all;
  }
  QEMSharedStorageWipeoutHandlerServiceImpl wipeoutHandler() {
    QEMSharedStorageWipeoutHandlerServiceImplDeps deps;
    deps.appScopedSharedStorageServiceInjector = [this] { return store_; };
    deps.sharedStorageHelperServiceInjector = [this] { return store_; };
    return QEMSharedStorageWipeoutHandlerServiceImpl(deps);
  }

  platform::storage::ScopedTemporaryHome home_;
  std::shared_ptr<QEMAppScopedSharedStorageServiceImpl> store_ =
      std::make_shared<QEMAppScopedSharedStorageServiceImpl>(QEMSharedStorageServiceImplOptions("group.test.shared"));
};

TEST_F(SharedStorageTest, TypedValuesRoundTrip) {
  store_->setBool(true, "b");
  store_->setInteger(-42, "i");
  store_->setFloat(1.5f, "f");
  store_->setDouble(2.25, "d");
  store_->setObject(PropertyValue::stringArray({"x", "y"}), "a");
  EXPECT_TRUE(store_->boolForKey("b"));
  EXPECT_EQ(store_->integerForKey("i"), -42);
  EXPECT_FLOAT_EQ(store_->floatForKey("f"), 1.5f);
  EXPECT_DOUBLE_EQ(store_->doubleForKey("d"), 2.25);
  EXPECT_EQ(store_->stringArrayForKey("a"), (std::vector<std::string>{"x", "y"}));
  store_->removeObjectForKey("b");
  EXPECT_FALSE(store_->objectForKey("b"));
  // Absent keys read as the neutral values.
  EXPECT_FALSE(store_->boolForKey("missing"));
  EXPECT_EQ(store_->integerForKey("missing"), 0);
  EXPECT_EQ(store_->doubleForKey("missing"), 0.0);
}

TEST_F(SharedStorageTest, EmptyKeysAreRefusedWithOneLogLineEach) {
  qem_host_test::LogCapture logs;
  store_->setBool(true, "");
  store_->setObject(PropertyValue("v"), "");
  EXPECT_FALSE(store_->boolForKey(""));
  EXPECT_EQ(store_->integerForKey(""), 0);
  EXPECT_FALSE(store_->objectForKey(""));
  EXPECT_FALSE(store_->dataForKey(""));
  EXPECT_EQ(logs.hostFaults("Key's length can't be 0."), 6u);
  EXPECT_TRUE(keys().empty());
}

TEST_F(SharedStorageTest, WipingAnAccountRemovesExactlyItsKeys) {
  const auto account12 = account("12");
  const auto account123 = account("123");
  for (const auto& key : {QEMSharedStorageAccountKeyPrefix(*account12), QEMSharedStorageKeyForAccount(*account12, "a"),
                          QEMSharedStorageKeyForAccount(*account12, "3x"), QEMSharedStorageKeyForAccount(*account123, "a"),
                          QEMSharedStorageAccountKeyPrefix(*account123), std::string("QEMSharedStorage-"),
                          std::string("unrelated")}) {
    store_->setInteger(1, key);
  }
  int completions = 0;
  auto handler = wipeoutHandler();
  handler.didDeleteAccountWithID(account12, [&] {
    ++completions;
    EXPECT_FALSE(store_->objectForKey("QEMSharedStorage-12.a"));
  });
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(keys(), (std::set<std::string>{"QEMSharedStorage-123.a", "QEMSharedStorage-123", "QEMSharedStorage-",
                                           "unrelated"}));
  // Nothing left to remove: the completion still runs.
  handler.didDeleteAccountWithID(account12, [&] { ++completions; });
  EXPECT_EQ(completions, 2);
}

TEST(SharedStorageKeysTest, IdentifiersCannotReachIntoOtherAccounts) {
  // An identifier holding the separator is escaped, so "1.2" does not own
  // keys of account "1".
  EXPECT_EQ(QEMSharedStorageKeyForAccount(*account("1.2"), "k"), "QEMSharedStorage-1%2E2.k");
  EXPECT_FALSE(QEMSharedStorageKeyBelongsToAccount("QEMSharedStorage-1%2E2.k", *account("1")));
  EXPECT_TRUE(QEMSharedStorageKeyBelongsToAccount("QEMSharedStorage-1%2E2.k", *account("1.2")));
  EXPECT_TRUE(QEMSharedStorageKeyBelongsToAccount(QEMSharedStorageKeyForAccount(*EUKNoAccountID::sharedInstance(), "k"),
                                                  *EUKNoAccountID::sharedInstance()));
}

TEST_F(SharedStorageTest, AnEmptySuiteNameUsesUnknown) {
  qem_host_test::LogCapture logs;
  QEMSharedStorageServiceImplOptions options("");
  EXPECT_EQ(options.suiteName(), "Unknown");
  EXPECT_EQ(logs.hostFaults("A suite name must be provided for QEMSharedStorageService. \"Unknown\" will be used as a "
                            "default suite name."),
            1u);
}

TEST_F(SharedStorageTest, TheBindingsShareOneSuiteAndWipeThroughTheDeletionHandlers) {
  auto registry = qem_host_test::makeRegistry(QEMAddSharedStorageBindings);
  auto store = qem_host_test::lookup<QEMAppScopedSharedStorageService>(registry);
  auto helper = qem_host_test::lookup<QEMSharedStorageHelperService>(registry);
  ASSERT_NE(store, nullptr);
  store->setInteger(5, QEMSharedStorageKeyForAccount(*account("9"), "n"));
  EXPECT_EQ(helper->dictionaryRepresentation().size(), 1u);
  auto handlers = registry->internalMultiBoundService(&SRLAPIRecord<PUZAccountDeletionWipeoutHandler>, {});
  ASSERT_EQ(handlers.size(), 1u);
  auto handler = std::static_pointer_cast<PUZAccountDeletionWipeoutHandler>(handlers[0]);
  EXPECT_EQ(handler->wipeoutHandlerQueue(), QEMDispatch::hostInstance()->backgroundQueue());
  handler->didDeleteAccountWithID(account("9"), nullptr);
  EXPECT_TRUE(helper->dictionaryRepresentation().empty());
}

TEST(SharedStorageFactoryTest, WithoutOptionsNoStoreIsMade) {
  qem_host_test::LogCapture logs;
  auto registry = qem_host_test::makeRegistry([](SRLBindingsModuleBuilder& builder) {
    builder.bind<QEMAppScopedSharedStorageService, QEMAppScopedSharedStorageServiceImpl>();
  });
  EXPECT_EQ(qem_host_test::optionalLookup<QEMAppScopedSharedStorageService>(registry), nullptr);
  EXPECT_EQ(logs.count(4, "required by implementation class QEMAppScopedSharedStorageServiceImpl"), 1u);
}

}  // namespace
