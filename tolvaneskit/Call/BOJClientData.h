#pragma once

// Client data exchanged between participants: a tag and a payload sent as
// "<tag>,<payload>" in UTF-8, the payload in standard Base64 (encoding 1) or
// as UTF-8 text (any other encoding). Bad input is refused with a log line
// and an empty result, never a crash. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum BOJClientDataEncoding : int32_t {
  kBOJClientDataEncodingUTF8 = 0,
  kBOJClientDataEncodingBase64 = 1,
};

// The wire form of |data| under |tag|; none when the tag is empty, not
// ASCII or holds a comma, the data is empty, or (text encoding) the data is
// not UTF-8.
std::optional<std::vector<uint8_t>> BOJEncodeClientData(const std::vector<uint8_t>& data,
                                                        BOJClientDataEncoding encoding, const std::string& tag);
// The payload of |clientData|, its tag in |tag|; none when the input is
// empty, not exactly two non-empty comma-separated parts, or the payload is
// badly encoded (then |tag| is left alone).
std::optional<std::vector<uint8_t>> BOJDecodeClientData(const std::vector<uint8_t>& clientData,
                                                        BOJClientDataEncoding encoding, std::string* tag);

class BOJClientData {
 public:
  BOJClientData(std::vector<uint8_t> data, std::string tag) : data_(std::move(data)), tag_(std::move(tag)) {}

  // |data| becomes the wire form; none when encoding refuses the input.
  static std::optional<BOJClientData> encode(const std::vector<uint8_t>& data, BOJClientDataEncoding encoding,
                                             const std::string& tag);
  // |data| becomes the decoded payload and |tag| the wire's tag.
  static std::optional<BOJClientData> decode(const std::vector<uint8_t>& clientData, BOJClientDataEncoding encoding);

  const std::vector<uint8_t>& data() const { return data_; }
  const std::string& tag() const { return tag_; }

 private:
  std::vector<uint8_t> data_;
  std::string tag_;
};
