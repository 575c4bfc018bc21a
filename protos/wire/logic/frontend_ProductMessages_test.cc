// Wire form of the device-registry, effect-catalogue, add-on and product
// messages.

#include <gtest/gtest.h>

#include "protos/wire/expressivecamera/detection_output.pb.h"
#include "protos/wire/expressivecamera/downloadable_content_config.pb.h"
#include "protos/wire/expressivecamera/effect_details.pb.h"
#include "protos/wire/growth/growth_enums.pb.h"
#include "protos/wire/logic/frontend_TestBytes.h"
#include "protos/wire/media/vantrel/proto/effect_catalogue.pb.h"
#include "protos/wire/products_sdk/app_switching.pb.h"
#include "protos/wire/toviskit/addon.pb.h"
#include "protos/wire/zintra/internal/communications/deviceregistry/v1/device_registration.pb.h"

namespace orvanda::frontend {
namespace {

using wiretest::ExpectWireForm;
using wiretest::FromHex;
using wiretest::ToHex;
namespace registry = zintra::internal::communications::deviceregistry::v1;

TEST(DeviceRegistrySchema, VariantHoldsOneValue) {
  registry::Variant value;
  value.set_int32_data(3);
  value.set_string_data("a");
  EXPECT_EQ(value.property_case(), registry::Variant::kStringData);
  ExpectWireForm(value, "2a0161");

  value.mutable_message_data()->set_fullname("t.M");
  value.mutable_message_data()->set_data("\x08\x01");
  EXPECT_FALSE(value.has_string_data());
  ExpectWireForm(value,
                 "3a09" "0a03742e4d" "12020801");

  // A zero value in the one-of keeps its presence.
  registry::Variant zero;
  zero.set_bool_data(false);
  ExpectWireForm(zero, "2000");
}

TEST(DeviceRegistrySchema, EndpointMapsAndPackedUsers) {
  registry::Endpoint endpoint;
  (*endpoint.mutable_endpoint_data())["k"].set_bool_data(true);
  auto *apple = endpoint.mutable_apple_push_endpoint();
  apple->add_signed_in_users(1);
  apple->add_signed_in_users(2);
  (*apple->mutable_tokens())["t"] = "\x01";
  ExpectWireForm(endpoint,
                 "0a07" "0a016b" "12022001"                  // endpoint data {"k": true}
                 "2a0c" "22020102" "3a06" "0a0174" "120101");  // apple endpoint
}

TEST(DeviceRegistrySchema, DeleteRequestOneOfs) {
  registry::DeleteDeviceRegistrationRequest request;
  request.set_device_id("d");
  request.mutable_device()->set_id("x");
  EXPECT_EQ(request.selector_case(), registry::DeleteDeviceRegistrationRequest::kDevice);
  request.set_on_behalf_of_tumo_id(5);
  request.set_on_behalf_of_obfuscated_tumo_id("o");
  EXPECT_EQ(request.on_behalf_of_case(), registry::DeleteDeviceRegistrationRequest::kOnBehalfOfObfuscatedTumoId);
  request.set_namespace_("n");
  ExpectWireForm(request,
                 "0a016e" "1a030a0178" "32016f");

  registry::CreateDeviceRegistrationResponse response;
  ASSERT_TRUE(response.ParseFromString(FromHex("1009")));  // an unknown result type stays
  EXPECT_EQ(response.registration_result(), 9);
}

TEST(EffectCatalogueSchema, EffectDetails) {
  expressivecamera::EffectDetails effect;
  effect.set_no_effect_id_testonly(true);
  effect.set_effect_id_number(7);
  EXPECT_FALSE(effect.no_effect_id_testonly());
  effect.add_subgraph_features(expressivecamera::EffectDetails::GraphFeatures::ADAPTATION);
  effect.add_subgraph_features(expressivecamera::EffectDetails::GraphFeatures::FACE_DETECTIONS);
  effect.set_dashboard_category(media::vantrel::proto::DashboardEffectCategory::BACKGROUND_BLUR);
  effect.mutable_ui_config()->add_support_criteria(media::vantrel::proto::SupportCriterion::WEBGL2);
  ExpectWireForm(effect,
                 "a80107" "ca0103" "2a0102" "d201020103" "f00103");
}

TEST(EffectCatalogueSchema, ReservedUiFieldIsKeptOpaque) {
  expressivecamera::EffectDetails::UiConfig config;
  ASSERT_TRUE(
      config.ParseFromString(FromHex("0801" "3001")));
  EXPECT_EQ(config.category(), media::vantrel::proto::EffectCategory::BACKGROUND_BLUR);
  EXPECT_EQ(ToHex(config.SerializeAsString()), "08013001");
}

TEST(EffectCatalogueSchema, DownloadableContent) {
  expressivecamera::DownloadableContentConfig config;
  config.set_url_prefix("u");
  auto *content = config.add_downloadable_content();
  content->set_downloadable_content_key("k");
  content->set_is_compressed(true);
  content->add_asset_files()->add_platform_type(media::vantrel::proto::PlatformType::IOS);
  ExpectWireForm(config,
                 "0a0175" "120a" "1a016b" "3203320102" "4001");

  media::vantrel::proto::SelvoCompilationStep step;
  step.set_source_file_name("a");
  step.set_output_file_name("b");
  ExpectWireForm(step,
                 "0a0161" "120162");

  expressivecamera::DetectionOutput detection;
  detection.set_num_targets_detected(0);
  ExpectWireForm(detection, "");
  detection.set_num_targets_detected(2);
  ExpectWireForm(detection, "0802");
}

TEST(ProductSchemas, AddonAndOverlayMode) {
  toviskit::Addon addon;
  addon.set_addon_id("a");
  addon.set_icon_url("i");
  addon.set_install_status(toviskit::INSTALLED);
  addon.set_rtc_value(zintra::rtc::meetings::v1::CO_ACTIVITY_APP_PAIRO);
  ExpectWireForm(addon,
                 "0a0161" "220169" "4801" "7003");

  products_sdk::AppSwitchingSKOverlayFeatureMode mode;
  mode.set_skoverlayfeature_mode(products_sdk::AppSwitchingSKOverlayFeatureMode::WITHOUT_APP_SWITCHING_UI);
  ExpectWireForm(mode, "0802");
  ASSERT_TRUE(mode.ParseFromString(FromHex("0809")));  // closed: unknown number stays unknown
  EXPECT_FALSE(mode.has_skoverlayfeature_mode());

  EXPECT_TRUE(growth::EventEnums::IntentType_IsValid(2));
  EXPECT_EQ(growth::EventEnums::DUAL_LOCATION, 8);
  EXPECT_EQ(growth::AccessibilityInfo::ACCESSIBILITY_EXTRA_EXTRA_EXTRA_LARGE, 12);
  EXPECT_EQ(growth::AppSwitchingEvent::INTENT_TYPE_DISABLED, 10);
  EXPECT_EQ(growth::AppSwitchingPreference::SET_DISABLED, 2);
}

}  // namespace
}  // namespace orvanda::frontend
