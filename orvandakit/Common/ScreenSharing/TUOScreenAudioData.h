#pragma once

// One chunk of screen audio as the broadcast extension sends it: mono
// signed 16-bit samples with their rate and capture time, carried as a
// binary property list.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/Async/Error.h"

inline constexpr const char* kTUOScreenAudioDataErrorDomain = "kTUOScreenAudioDataErrorDomain";

// Samples as an audio engine hands them over (one buffer of 16-bit
// samples per channel).
struct PCMBuffer {
  double sampleRate = 0;
  std::vector<std::vector<int16_t>> channels;
  size_t frameLength = 0;
};

class TUOScreenAudioData {
 public:
  enum ErrorCode : long {
    kChannelCountNotOne = -1,
    kSampleRateTooLow = -2,
    kNoSamples = -3,
    // A list that parses but is not a dictionary of the expected types.
    kMalformed = -4,
  };

  TUOScreenAudioData(std::vector<uint8_t> int16Data, uint64_t numChannels, float sampleRate, double timestamp);

  static std::unique_ptr<TUOScreenAudioData> screenAudioDataFromPCMBuffer(const PCMBuffer* buffer, double timestamp,
                                                                          std::unique_ptr<Error>* error);
  static std::unique_ptr<TUOScreenAudioData> screenAudioDataFromSerializedData(std::span<const uint8_t> data,
                                                                               std::unique_ptr<Error>* error);
  std::vector<uint8_t> serializedDataWithError(std::unique_ptr<Error>* error) const;
  static Error errorWithCode(long code);

  float sampleRate() const { return sampleRate_; }
  uint64_t numChannels() const { return numChannels_; }
  const std::vector<uint8_t>& int16Data() const { return int16Data_; }
  double timestamp() const { return timestamp_; }
  uint64_t numSamples() const { return int16Data_.size() / 2; }

 private:
  float sampleRate_;
  uint64_t numChannels_;
  std::vector<uint8_t> int16Data_;
  double timestamp_;
};
