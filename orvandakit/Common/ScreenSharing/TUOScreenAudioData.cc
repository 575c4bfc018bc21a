#include "orvandakit/Common/ScreenSharing/TUOScreenAudioData.h"

#include <cmath>
#include <cstring>

#include "orvandakit/Common/ScreenSharing/BinaryPropertyList.h"

namespace {

constexpr const char* kNumChannelsKey = "numChannels";
constexpr const char* kSampleRateKey = "sampleRate";
constexpr const char* kTimestampKey = "timestamp";
constexpr const char* kInt16DataKey = "int16Data";

template <class T>
const T* valueOf(const PropertyListDictionary& dictionary, const char* key) {
  auto it = dictionary.find(key);
  return it == dictionary.end() ? nullptr : std::get_if<T>(&it->second.value);
}

std::unique_ptr<TUOScreenAudioData> fail(long code, std::unique_ptr<Error>* error) {
  if (error) *error = std::make_unique<Error>(TUOScreenAudioData::errorWithCode(code));
  return nullptr;
}

}  // namespace

TUOScreenAudioData::TUOScreenAudioData(std::vector<uint8_t> int16Data, uint64_t numChannels, float sampleRate,
                                       double timestamp)
    : sampleRate_(sampleRate), numChannels_(numChannels), int16Data_(std::move(int16Data)), timestamp_(timestamp) {}

Error TUOScreenAudioData::errorWithCode(long code) { return Error(kTUOScreenAudioDataErrorDomain, code); }

std::unique_ptr<TUOScreenAudioData> TUOScreenAudioData::screenAudioDataFromPCMBuffer(const PCMBuffer* buffer,
                                                                                     double timestamp,
                                                                                     std::unique_ptr<Error>* error) {
  if (!buffer) return fail(kNoSamples, error);
  if (buffer->channels.size() != 1) return fail(kChannelCountNotOne, error);
  const auto& samples = buffer->channels[0];
  const size_t frames = std::min(buffer->frameLength, samples.size());
  std::vector<uint8_t> bytes(frames * 2);
  if (frames) std::memcpy(bytes.data(), samples.data(), bytes.size());
  return std::make_unique<TUOScreenAudioData>(std::move(bytes), 1, static_cast<float>(buffer->sampleRate), timestamp);
}

std::unique_ptr<TUOScreenAudioData> TUOScreenAudioData::screenAudioDataFromSerializedData(
    std::span<const uint8_t> data, std::unique_ptr<Error>* error) {
  auto parsed = decodeBinaryPropertyList(data);
  if (parsed.error) {
    if (error) *error = std::move(parsed.error);
    return nullptr;
  }
  const auto* dictionary = std::get_if<PropertyListDictionary>(&parsed.value->value);
  if (!dictionary) return fail(kMalformed, error);
  const auto* numChannels = valueOf<int64_t>(*dictionary, kNumChannelsKey);
  const auto* sampleRate = valueOf<PropertyListReal>(*dictionary, kSampleRateKey);
  const auto* timestamp = valueOf<PropertyListReal>(*dictionary, kTimestampKey);
  const auto* samples = valueOf<PropertyListValue::Data>(*dictionary, kInt16DataKey);
  if (!numChannels || !sampleRate || !timestamp || !samples) return fail(kMalformed, error);
  if (*numChannels != 1) return fail(kChannelCountNotOne, error);
  // A NaN or infinite rate is as unusable as one below 1 Hz.
  const auto rate = static_cast<float>(sampleRate->value);
  if (!std::isfinite(rate) || rate < 1) return fail(kSampleRateTooLow, error);
  if (samples->empty()) return fail(kNoSamples, error);
  return std::make_unique<TUOScreenAudioData>(*samples, 1, rate, timestamp->value);
}

std::vector<uint8_t> TUOScreenAudioData::serializedDataWithError(std::unique_ptr<Error>* error) const {
  PropertyListDictionary dictionary;
  dictionary[kNumChannelsKey] = PropertyListValue{static_cast<int64_t>(numChannels_)};
  dictionary[kSampleRateKey] = PropertyListValue{PropertyListReal{sampleRate_, true}};
  dictionary[kTimestampKey] = PropertyListValue{PropertyListReal{timestamp_, false}};
  dictionary[kInt16DataKey] = PropertyListValue{int16Data_};
  return encodeBinaryPropertyList(PropertyListValue{std::move(dictionary)}, error);
}
