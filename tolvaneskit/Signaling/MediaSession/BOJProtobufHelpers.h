#pragma once

// Copies a message between the kit's generated class and the media library's
// twin by serialising one and parsing the other.
// Threading: stateless; any thread.

namespace google::protobuf {
class MessageLite;
}

class BOJProtobufHelpers {
 public:
  // Copies |kit| into |cpp| when |kit| has all its required fields and |cpp|
  // is not null. False when nothing was copied or |cpp| could not take the
  // bytes (then |cpp| may hold part of them).
  static bool convertFromObjCProto(const google::protobuf::MessageLite& kit, google::protobuf::MessageLite* cpp);
  // Replaces |kit| with |cpp| when |cpp| is not null and has all its
  // required fields. False when nothing was copied or the bytes did not parse.
  static bool convertFromCppProto(const google::protobuf::MessageLite* cpp, google::protobuf::MessageLite& kit);
};
