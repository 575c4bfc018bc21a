#include "protos/wire/logic/headers_ClientInformation.h"

#include <google/protobuf/message_lite.h>

namespace orvanda::headers {

chat::logging::ClientInformation MakeClientInformation(const rtc::client::RtcClient &rtcClient,
                                                       const ClientInformationInputs &inputs) {
  chat::logging::ClientInformation information;
  *information.mutable_rtc_client() = rtcClient;
  information.set_major_version(inputs.appVersion);
  information.set_version(inputs.buildVersion);
  information.set_device_os_version(inputs.osVersion);
  return information;
}

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t n =
        (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint32_t(uint8_t(bytes[i + 2]));
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (rest == 2) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string HeaderValueOf(const google::protobuf::MessageLite &message) {
  return Base64Encode(message.SerializeAsString());
}

}  // namespace orvanda::headers
