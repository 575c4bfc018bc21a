#pragma once

// A request the client refuses to build from its arguments, with the reason
// it reports instead of calling the server.

#include <string>
#include <variant>

namespace meetings {

struct RequestError {
  std::string message;
};

template <typename Request>
using RequestOrError = std::variant<Request, RequestError>;

}  // namespace meetings
