#include "tolvaneskit/Signaling/MediaSession/BOJProtobufHelpers.h"

#include <google/protobuf/message_lite.h>

#include <string>

bool BOJProtobufHelpers::convertFromObjCProto(const google::protobuf::MessageLite& kit,
                                              google::protobuf::MessageLite* cpp) {
  if (!cpp || !kit.IsInitialized()) return false;
  std::string bytes;
  if (!kit.SerializeToString(&bytes)) return false;
  return cpp->ParseFromString(bytes);
}

bool BOJProtobufHelpers::convertFromCppProto(const google::protobuf::MessageLite* cpp,
                                             google::protobuf::MessageLite& kit) {
  if (!cpp || !cpp->IsInitialized()) return false;
  std::string bytes;
  if (!cpp->SerializeToString(&bytes)) return false;
  kit.Clear();
  return kit.MergeFromString(bytes);
}
