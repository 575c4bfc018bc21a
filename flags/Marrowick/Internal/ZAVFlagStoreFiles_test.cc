#include <gtest/gtest.h>

#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickTestSupport.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "flags/Marrowick/Internal/ZAVURL.h"

namespace {

namespace fs = std::filesystem;
using experiments::marrowick::ios::ConfigurationSnapshot;
using experiments::marrowick::ios::RegistrationData;
using experiments::prandiloom::Param;

Param intParam(const std::string& name, int64_t value) {
  Param p;
  p.set_name(name);
  p.set_int_value(value);
  p.set_value_type(Param::INT_VALUE);
  return p;
}

Param stringParam(const std::string& name, const std::string& value) {
  Param p;
  p.set_name(name);
  p.set_string_value(value);
  p.set_value_type(Param::STRING_VALUE);
  return p;
}

class FlagStoreFilesTest : public zav_test::FlagStoreTest {
 protected:
  void registerPackage(const std::string& package) {
    RegistrationData registration;
    registration.set_config_package(package);
    write(shared() / "registration" / (package + ".pb"), registration.SerializeAsString());
  }
};

TEST_F(FlagStoreFilesTest, FileNamesOfTheStore) {
  struct Case {
    std::optional<fs::path> actual;
    fs::path expected;
  };
  const Case cases[] = {
      {ZAVURL::uncommittedURL("pkg#@app", "", nullptr), shared() / "uncommitted/logged_out/pkg#@app.pb"},
      {ZAVURL::uncommittedURL("pkg", "4711", nullptr), shared() / "uncommitted/4711/pkg.pb"},
      {ZAVURL::registrationURL("pkg", nullptr), shared() / "registration/pkg.pb"},
      {ZAVURL::syncerLockFile(nullptr), shared() / "global/lock.pb"},
      {ZAVURL::localSubDirectory("log_sources", "all", nullptr), local() / "log_sources/all.pb"},
      {ZAVURL::sharedSubDirectory("committed", ZAVURL::committedName("p#@app", "42"), nullptr),
       shared() / "committed/p#@app-42.pb"},
      {ZAVURL::sharedSubDirectory("committed", ZAVURL::committedName("p#app", "42"), nullptr),
       shared() / "committed/p#app.pb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.string());
    ASSERT_TRUE(c.actual);
    EXPECT_EQ(*c.actual, c.expected);
    EXPECT_TRUE(fs::is_directory(c.actual->parent_path()));
  }
}

TEST_F(FlagStoreFilesTest, NamesFromOutsideNeverLeaveTheirDirectory) {
  for (const char* bad : {"../escape", "..", "a/b", ".hidden"}) {
    SCOPED_TRACE(bad);
    std::optional<Error> error;
    EXPECT_FALSE(ZAVURL::uncommittedURL("pkg", bad, &error));
    EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -10));
    error.reset();
    EXPECT_FALSE(ZAVURL::uncommittedURL(bad, "", &error));
    EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -10));
    error.reset();
    EXPECT_FALSE(ZAVURL::writeDataToSharedDirectory("x", "cross", std::string(bad) + "-pkg", &error));
    EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -10));
  }
  std::optional<Error> error;
  EXPECT_FALSE(ZAVSnapshot::committedSnapshot("p#@app", "../../x", &error));
  EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -10));
  EXPECT_FALSE(fs::exists(home.path() / "container" / "ZAVMarrowick" / "x.pb"));
}

TEST_F(FlagStoreFilesTest, NoRootFailsSharedPathsButNotLocalOnes) {
  ZAVMarrowickUtil::setDefaultDirectory(home.path() / "file-not-dir");
  write(home.path() / "file-not-dir", "x");
  std::optional<Error> error;
  EXPECT_FALSE(ZAVURL::sharedDirectory(&error));
  EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -10));
  EXPECT_TRUE(ZAVURL::localSubDirectory("committed", nullptr));
}

TEST_F(FlagStoreFilesTest, ListingsAndRegistrations) {
  fs::path dir = shared() / "registration";
  RegistrationData a, c;
  a.set_config_package("a");
  c.set_config_package("c");
  write(dir / "a.pb", a.SerializeAsString());
  write(dir / "b.PB", a.SerializeAsString());
  write(dir / ".hidden.pb", a.SerializeAsString());
  write(dir / "c.txt", a.SerializeAsString());
  EXPECT_EQ(ZAVURL::registrationURLs(nullptr), std::vector<fs::path>{dir / "a.pb"});

  write(dir / "empty.pb", "");
  write(dir / "garbage.pb", "\xff\xff\xff");
  write(dir / "z.pb", c.SerializeAsString());
  std::optional<Error> error;
  auto registrations = ZAVURL::registrationData(ZAVURL::registrationURLs(nullptr), &error);
  ASSERT_EQ(registrations.size(), 2u);
  EXPECT_EQ(registrations[0].config_package(), "a");
  EXPECT_EQ(registrations[1].config_package(), "c");
  EXPECT_TRUE(error.has_value());
  EXPECT_TRUE(logged("Corrupt Marrowick registration:"));

  std::optional<Error> listError;
  EXPECT_TRUE(ZAVURL::protoFiles(home.path() / "nowhere", &listError).empty());
  EXPECT_TRUE(listError && listError->is(kZAVMarrowickErrorDomain, -10));
}

TEST_F(FlagStoreFilesTest, UncommittedSnapshots) {
  std::optional<Error> error;
  EXPECT_FALSE(ZAVSnapshot::uncommittedSnapshot("pkg", "7", &error));
  EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -2));

  registerPackage("pkg");
  error.reset();
  auto empty = ZAVSnapshot::uncommittedSnapshot("pkg", "7", &error);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(error);
  EXPECT_EQ(empty->obfuscated_tumo_id(), "7");
  EXPECT_FALSE(empty->has_snapshot_token());

  write(shared() / "uncommitted/logged_out/pkg.pb", "\xff\xff");
  EXPECT_FALSE(ZAVSnapshot::uncommittedSnapshot("pkg", "", &error));
  EXPECT_TRUE(error && error->domain() == kZAVParseErrorDomain);
}

TEST_F(FlagStoreFilesTest, CommittedSnapshotsLocalFirst) {
  std::optional<Error> error;
  EXPECT_FALSE(ZAVSnapshot::committedSnapshot("pkg", "", &error));
  EXPECT_TRUE(error && error->is(kZAVMarrowickErrorDomain, -3));

  ConfigurationSnapshot sharedOnly;
  sharedOnly.set_snapshot_token("shared");
  write(shared() / "committed/pkg.pb", sharedOnly.SerializeAsString());
  auto found = ZAVSnapshot::committedSnapshot("pkg", "", &error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->snapshot_token(), "shared");

  write(local() / "committed/pkg.pb", "\xff\xff");
  error.reset();
  EXPECT_FALSE(ZAVSnapshot::committedSnapshot("pkg", "", &error));
  EXPECT_TRUE(error && error->domain() == kZAVParseErrorDomain);

  ConfigurationSnapshot perAccount;
  perAccount.set_snapshot_token("account");
  write(local() / "committed/p#@app-42.pb", perAccount.SerializeAsString());
  EXPECT_EQ(ZAVSnapshot::committedSnapshot("p#@app", "42", nullptr)->snapshot_token(), "account");
}

TEST_F(FlagStoreFilesTest, FlagsHash) {
  ConfigurationSnapshot snapshot;
  EXPECT_EQ(ZAVSnapshot::calculateFlagsHash(snapshot), 0);
  EXPECT_TRUE(ZAVSnapshot::isValidFlagsHash(&snapshot));
  snapshot.set_flags_hash(0);
  EXPECT_TRUE(ZAVSnapshot::isValidFlagsHash(&snapshot));
  EXPECT_TRUE(ZAVSnapshot::isValidFlagsHash(nullptr));

  // MD5 of the name-sorted wire encodings, first 8 bytes little-endian.
  auto* response = snapshot.mutable_prandiloom_response();
  *response->add_param_partition()->add_param() = stringParam("b", "x");
  *response->add_param_partition()->add_param() = intParam("a", 1);
  EXPECT_EQ(ZAVSnapshot::calculateFlagsHash(snapshot), 5411187793351426382);

  ConfigurationSnapshot reordered;
  auto* partition = reordered.mutable_prandiloom_response()->add_param_partition();
  *partition->add_param() = intParam("a", 1);
  *partition->add_param() = stringParam("b", "x");
  (*reordered.mutable_flag_overrides())["a"] = intParam("a", 99);  // not covered
  EXPECT_EQ(ZAVSnapshot::calculateFlagsHash(reordered), 5411187793351426382);

  snapshot.set_flags_hash(ZAVSnapshot::calculateFlagsHash(snapshot));
  EXPECT_TRUE(ZAVSnapshot::isValidFlagsHash(&snapshot));
  snapshot.mutable_prandiloom_response()->mutable_param_partition(1)->mutable_param(0)->set_int_value(2);
  EXPECT_FALSE(ZAVSnapshot::isValidFlagsHash(&snapshot));
}

TEST_F(FlagStoreFilesTest, SnapshotToConfiguration) {
  ConfigurationSnapshot snapshot;
  snapshot.set_obfuscated_tumo_id("42");
  auto empty = ZAVSnapshot::snapshotToConfiguration(snapshot);
  EXPECT_FALSE(empty->flags());
  EXPECT_EQ(empty->userID(), "42");
  EXPECT_EQ(empty->configurationVersion(), 0);
  EXPECT_TRUE(empty->tokens()->tokens()->empty());

  snapshot.set_snapshot_token("t");
  snapshot.set_server_configuration_version(9);
  auto* response = snapshot.mutable_prandiloom_response();
  response->set_server_trigger_token("trigger");
  response->set_experiment_token("E");
  auto* first = response->add_param_partition();
  *first->add_param() = intParam("kept", 1);
  *first->add_param() = intParam("dropped", 2);
  Param boolean;
  boolean.set_name("flag");
  boolean.set_bool_value(true);
  boolean.set_value_type(Param::BOOL_VALUE);
  *first->add_param() = boolean;
  Param bytes;
  bytes.set_name("bytes");
  bytes.mutable_extension_value()->set_serialized_value("raw");
  bytes.set_value_type(Param::EXTENSION_VALUE);
  *first->add_param() = bytes;
  Param unknown;
  unknown.set_name("dropped");
  *response->add_param_partition()->add_param() = unknown;
  (*snapshot.mutable_flag_overrides())["kept"] = intParam("kept", 5);
  (*snapshot.mutable_flag_overrides())["extra"] = stringParam("extra", "s");

  auto config = ZAVSnapshot::snapshotToConfiguration(snapshot);
  ASSERT_TRUE(config->flags());
  const auto& flags = *config->flags();
  EXPECT_EQ(flags.size(), 4u);
  EXPECT_EQ(flags.count("dropped"), 0u);  // an unknown-type param removes the earlier one
  EXPECT_EQ(std::get<EUKNumber>(flags.at("kept")->value()).int64Value(), 5);  // override wins
  EXPECT_EQ(flags.at("flag")->valueType(), kZAVMarrowickFlagValueTypeBoolean);
  EXPECT_EQ(std::get<ZAVMarrowickBytes>(flags.at("bytes")->value()).bytes, "raw");
  EXPECT_EQ(std::get<std::string>(flags.at("extra")->value()), "s");
  EXPECT_EQ(config->serverToken(), "trigger");
  EXPECT_EQ(config->userID(), "42");
  EXPECT_EQ(config->configurationVersion(), 9);
  EXPECT_EQ(*config->tokens()->tokens(), std::vector<std::string>{"E"});
  EXPECT_EQ(config->tokens()->user(), "42");
}

}  // namespace
