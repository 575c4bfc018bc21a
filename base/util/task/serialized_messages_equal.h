#pragma once

namespace google::protobuf {
class MessageLite;
namespace io {
class ZeroCopyOutputStream;
}
}  // namespace google::protobuf

namespace gtl {

// True when the two messages' deterministic serialisations (map entries in
// key order) are byte for byte the same. The second message is compared as
// it is produced, without a second buffer, stopping at the first difference.
bool SerializedMessagesEqual(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b);

// Serialises |message| into |stream| deterministically, aliasing when the
// stream allows it. True when the stream reported no error.
bool SerializeDeterministicallyTo(const google::protobuf::MessageLite& message,
                                  google::protobuf::io::ZeroCopyOutputStream* stream);

}  // namespace gtl
