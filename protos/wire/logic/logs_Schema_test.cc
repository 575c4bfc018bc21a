// Wire form of the host log schemas: one representative message per package
// and the encoding rules that are easy to get wrong (packing, closed enums,
// oneofs, out-of-order enum declarations).

#include <gtest/gtest.h>

#include "protos/wire/logic/logs_TestBytes.h"
#include "protos/wire/logs/ancestry_visual_element.pb.h"
#include "protos/wire/muskel/logging/account_info.pb.h"
#include "protos/wire/muskel/logging/visual_element_event.pb.h"
#include "protos/wire/qem/logging/navigation_enums.pb.h"
#include "protos/wire/quiro/logging/notification_event.pb.h"

namespace orvanda::logschema {
namespace {

using testing::fromHex;
using testing::toHex;

template <typename Message>
void expectRoundTrip(const Message& message, const char* hex) {
  EXPECT_EQ(toHex(message.SerializeAsString()), hex);
  Message parsed;
  ASSERT_TRUE(parsed.ParseFromString(fromHex(hex)));
  EXPECT_EQ(parsed.SerializeAsString(), fromHex(hex));
}

TEST(LogsSchema, AncestryElementRepeatsIdsUnpacked) {
  logs::AncestryVisualElementProto element;
  element.set_element_id(1);
  element.add_path_to_root_element_id(3);
  element.add_path_to_root_element_id(4);
  element.set_user_action(logs::USER_ACTION_VALUE_0);
  expectRoundTrip(element, "0801" "1803" "1804" "2000");
}

TEST(LogsSchema, NotificationEvent) {
  quiro::logging::NotificationEvent event;
  event.set_thread_id("t");
  event.set_notification_setting(quiro::logging::PRIORITY);
  event.set_inbox_type(quiro::logging::PRIORITY_INBOX);
  expectRoundTrip(event, "0a0174" "1806" "3002");
}

TEST(LogsSchema, MuskelPackedAndNestedEnums) {
  muskel::logging::SearchMetadata search;
  search.add_riviz_iraz_types(muskel::logging::RivizIraz::BUTTON);
  search.add_riviz_iraz_types(muskel::logging::RivizIraz::EMAIL);
  expectRoundTrip(search, "5a02" "1507");

  muskel::logging::FetchedImage image;
  image.add_response_codes(200);
  image.add_response_codes(404);
  expectRoundTrip(image, "3204" "c801" "9403");

  muskel::logging::System system;
  system.set_app_start_type(muskel::logging::System::WARM_START);
  system.set_active_tab(qem::logging::VOSK);
  expectRoundTrip(system, "0802" "1804");

  muskel::logging::ChannelAssist assist;
  assist.set_type(zintra::internal::apps::fesky::v1alpha::OUT_OF_OFFICE);
  expectRoundTrip(assist, "0801");
}

TEST(LogsSchema, SettingOneofsAreIndependent) {
  muskel::logging::Setting setting;
  setting.set_setting_value(muskel::logging::Setting::THEME_DARK);
  setting.set_setting_int_value_old(3);
  setting.set_setting_int_value(7);  // replaces the enum value of the same oneof
  EXPECT_FALSE(setting.has_setting_value());
  EXPECT_EQ(setting.setting_value_old_oneof_case(), muskel::logging::Setting::kSettingIntValueOld);
  expectRoundTrip(setting, "2007" "2803");
}

TEST(LogsSchema, ClosedEnumKeepsUnknownNumbersAsUnknownFields) {
  // starting_view 99 is not a view type; 278 is reserved in start-up codes.
  muskel::logging::NavigationActionItem item;
  ASSERT_TRUE(item.ParseFromString(fromHex("1063" "1812")));
  EXPECT_FALSE(item.has_starting_view());
  EXPECT_EQ(item.destination_view(), muskel::logging::NavigationActionItem::VOSK_CALLS_TAB);
  muskel::logging::NavigationActionItem again;
  ASSERT_TRUE(again.ParseFromString(item.SerializeAsString()));
  EXPECT_EQ(again.GetReflection()->GetUnknownFields(again).field(0).varint(), 99u);
}

TEST(LogsSchema, EnumsAreLookedUpByNumber) {
  const struct {
    const google::protobuf::EnumDescriptor* descriptor;
    int number;
    const char* name;  // nullptr: not a value
  } cases[] = {
      {qem::logging::QemView_descriptor(), 11, "COMPOSE"},
      {qem::logging::QemView_descriptor(), 3, "CHAT_WORLD"},
      {qem::logging::QemView_descriptor(), 18, nullptr},
      {qem::logging::QemView_descriptor(), 22, "QEM_SEARCH_SUGGESTIONS_VIEW"},
      {qem::logging::LoadCancellationReason_descriptor(), 1, "CONFIGURATION_CHANGED"},
      {qem::logging::LoadCancellationReason_descriptor(), 29, "FRAGMENT_HALT"},
      {qem::logging::EntryPoint_descriptor(), 4, "INCOMING_RING"},
      {muskel::logging::FolderType_descriptor(), 1, "PRIMARY"},
      {muskel::logging::FolderType_descriptor(), 1000, "TOTAL_FOLDER_TYPE"},
      {muskel::logging::QemConfiguration_descriptor(), 7, "QEM_AS_VOSK_CONFIGURATION"},
  };
  for (const auto& c : cases) {
    const auto* value = c.descriptor->FindValueByNumber(c.number);
    if (c.name == nullptr) {
      EXPECT_EQ(value, nullptr) << c.descriptor->name() << " " << c.number;
    } else {
      ASSERT_NE(value, nullptr) << c.descriptor->name() << " " << c.number;
      EXPECT_EQ(value->name(), c.name);
    }
  }
}

TEST(LogsSchema, NavigationEnumsDefaultToUnspecified) {
  const auto* file = qem::logging::QemView_descriptor()->file();
  ASSERT_EQ(file->enum_type_count(), 10);
  for (int i = 0; i < file->enum_type_count(); ++i) {
    const auto* e = file->enum_type(i);
    EXPECT_EQ(e->value(0)->number(), 0) << e->name();  // the first value is the field default
    EXPECT_EQ(e->value(0)->name().rfind("UNSPECIFIED_", 0), 0u) << e->name();
  }
}

}  // namespace
}  // namespace orvanda::logschema
