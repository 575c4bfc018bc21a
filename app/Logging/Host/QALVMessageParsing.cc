#include "app/Logging/Host/QALVMessageParsing.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message.h>

#include <limits>
#include <string>

bool QALVParseMessageFromData(google::protobuf::Message& message, std::string_view data, std::optional<Error>* error) {
  message.Clear();
  bool ok = data.size() <= static_cast<size_t>(std::numeric_limits<int>::max());
  if (ok) {
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const uint8_t*>(data.data()),
                                                 static_cast<int>(data.size()));
    // Extensions compiled into the program are all found through the
    // generated pool: the process's global extension registry.
    input.SetExtensionRegistry(google::protobuf::DescriptorPool::generated_pool(),
                               google::protobuf::MessageFactory::generated_factory());
    ok = message.MergePartialFromCodedStream(&input) && input.ConsumedEntireMessage() && message.IsInitialized();
  }
  if (!ok) {
    message.Clear();
    if (error) {
      *error = Error(kQALVParseErrorDomain, QALVParseErrorInvalidData,
                     {{kErrorLocalizedDescriptionKey,
                       std::string("Could not parse ") + message.GetTypeName() + " from data."}});
    }
  }
  return ok;
}
