// The bytes of the "logs" channel, bulk and stream-registration messages:
// what the server reads must match this layout exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "protos/wire/chat/frontend/tolvanes/bulk.pb.h"
#include "protos/wire/chat/frontend/tolvanes/logs_channel.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/stream_registration.pb.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;

std::string WireHex(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    char part[4];
    std::snprintf(part, sizeof(part), hex.empty() ? "%02x" : " %02x", c);
    hex += part;
  }
  return hex;
}

struct WireCase {
  const char* name;
  std::function<std::string()> serialize;
  const char* want_hex;
};

TEST(WireMessagesTest, SerializedBytes) {
  const WireCase cases[] = {
      {"upload request without id or payload is empty",
       [] { return tolvanes::LogUploadRequest().SerializeAsString(); }, ""},
      {"upload request with id 1 and empty log data",
       [] {
         tolvanes::LogUploadRequest request;
         request.set_request_id(1);
         request.mutable_log_data();
         return request.SerializeAsString();
       },
       "08 01 12 00"},
      {"the channel envelope wraps it as field 1",
       [] {
         tolvanes::LogsChannelFromClient message;
         message.mutable_log_upload_request()->set_request_id(1);
         message.mutable_log_upload_request()->mutable_log_data();
         return message.SerializeAsString();
       },
       "0a 04 08 01 12 00"},
      {"log data replaces the conference-log payload",
       [] {
         tolvanes::LogUploadRequest request;
         request.mutable_conference_session_log_request();
         request.mutable_log_data();
         EXPECT_EQ(request.payload_case(), tolvanes::LogUploadRequest::kLogData);
         EXPECT_FALSE(request.has_conference_session_log_request());
         return request.SerializeAsString();
       },
       "12 00"},
      {"the conference-log payload is field 3",
       [] {
         tolvanes::LogUploadRequest request;
         request.mutable_conference_session_log_request();
         return request.SerializeAsString();
       },
       "1a 00"},
      {"upload response: id, then status",
       [] {
         tolvanes::LogsChannelToClient message;
         message.mutable_log_upload_response()->set_request_id(2);
         message.mutable_log_upload_response()->mutable_status()->set_code(14);
         return message.SerializeAsString();
       },
       "0a 06 08 02 12 02 08 0e"},
      {"bulk request: header, entries in order, metadata",
       [] {
         tolvanes::TolvaneBulkRequest bulk;
         bulk.mutable_sync_metadata();
         bulk.add_entry()->mutable_media_stream_add_request();
         bulk.add_entry()->mutable_media_session_query_request();
         bulk.mutable_request_header();
         return bulk.SerializeAsString();
       },
       "0a 00 12 02 1a 00 12 02 6a 00 1a 00"},
      {"bulk response: header, entries, metadata",
       [] {
         tolvanes::TolvaneBulkResponse bulk;
         bulk.mutable_sync_metadata();
         bulk.add_entry()->mutable_media_stream_search_response();
         bulk.mutable_response_header();
         return bulk.SerializeAsString();
       },
       "0a 00 12 02 22 00 1a 00"},
      {"stream registration request: header, add, search",
       [] {
         com::zintra::wolk::mediaengines::sdk::StreamCollectionsRegisterRequest request;
         request.mutable_media_stream_search_request();
         request.mutable_media_stream_add_request();
         request.mutable_request_header();
         return request.SerializeAsString();
       },
       "0a 00 12 00 1a 00"},
      {"stream registration response: header, add, search",
       [] {
         com::zintra::wolk::mediaengines::sdk::StreamCollectionsRegisterResponse response;
         response.mutable_media_stream_search_response();
         response.mutable_response_header();
         return response.SerializeAsString();
       },
       "0a 00 1a 00"},
  };
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WireHex(c.serialize()), c.want_hex);
  }
}

// Fields this client does not know travel on unchanged, after the known ones.
TEST(WireMessagesTest, UnknownFieldsRoundTrip) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> round_trip;
    std::string bytes;
  };
  const auto through = [](auto message) {
    return [message](const std::string& bytes) mutable {
      EXPECT_TRUE(message.ParseFromString(bytes));
      return message.SerializeAsString();
    };
  };
  const Case cases[] = {
      {"logs answer with a field 9", through(tolvanes::LogsChannelToClient()), std::string("\x0a\x02\x08\x05\x48\x07", 6)},
      {"bulk entry with a member of another client (field 1)", through(tolvanes::TolvaneBulkRequestEntry()),
       std::string("\x0a\x02\x08\x01", 4)},
      {"bulk response entry with field 14", through(tolvanes::TolvaneBulkResponseEntry()),
       std::string("\x72\x02\x08\x01", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WireHex(c.round_trip(c.bytes)), WireHex(c.bytes));
  }
}

}  // namespace
}  // namespace stennic
