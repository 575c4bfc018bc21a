// The screen-broadcast link's decoders: port messages, video frames (taken
// on through conversion, fit and rotation as the receiver does) and audio
// chunks in binary property lists. The first byte picks the decoder. None
// may crash; a decoded frame is always within the buffer caps, and a
// decoded audio chunk survives being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "orvandakit/Common/ScreenSharing/TUOPixelBufferSerialization.h"
#include "orvandakit/Common/ScreenSharing/TUOScreenAudioData.h"
#include "orvandakit/Services/IPCManager/TUOSharedIPCMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> input(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      uint32_t orientation = 0;
      double timestamp = 0;
      auto frame = TUOPixelBufferSerialization::createPixelBufferFromData(input, &orientation, &timestamp);
      if (!frame) return 0;
      if (frame->width() > PixelBuffer::kMaxSide || frame->height() > PixelBuffer::kMaxSide) std::abort();
      auto bgra = TUOPixelBufferSerialization::createBGRAPixelBufferFromYCbCrPixelBuffer(*frame);
      if (!bgra) return 0;
      auto resized = TUOPixelBufferSerialization::createResizedBGRAPixelBufferFromBGRAPixelBuffer(*bgra, 1280);
      if (resized) TUOPixelBufferSerialization::createRotatedBGRAPixelBufferFromBGRAPixelBuffer(*resized, orientation);
      return 0;
    }
    case 1: {
      std::unique_ptr<Error> error;
      auto chunk = TUOScreenAudioData::screenAudioDataFromSerializedData(input, &error);
      if (!chunk) return 0;
      auto again = TUOScreenAudioData::screenAudioDataFromSerializedData(chunk->serializedDataWithError(&error), &error);
      if (!again || again->int16Data() != chunk->int16Data() || again->numChannels() != 1) std::abort();
      return 0;
    }
    default: {
      auto message = TUOSharedIPCMessage::decode(input);
      if (message && message->name.size() + message->payload.size() + 16 > input.size()) std::abort();
      return 0;
    }
  }
}
