#pragma once

#include <functional>
#include <memory>
#include <string_view>

// Intervals around factory runs, for tracing tools. Nothing is recorded until
// a handler is installed.
inline constexpr const char* kSRLSignpostSubsystem = "com.zintra.srl";
inline constexpr const char* kSRLSignpostCategory = "SRL-signpost";
inline constexpr const char* kSRLSignpostImplInterval = "impl";

enum class SRLSignpostEvent { Begin, End };

// |name| is the interval name; |message| the implementation identifier on
// Begin and empty on End.
using SRLSignpostHandler = std::function<void(SRLSignpostEvent event, std::string_view name, std::string_view message)>;

// Null removes the handler.
void SRLSetSignpostHandler(SRLSignpostHandler handler);

// Begins an "impl" interval for |identifier| and ends it on destruction.
class SRLSignpostInterval {
public:
    explicit SRLSignpostInterval(std::string_view identifier);
    ~SRLSignpostInterval();
    SRLSignpostInterval(const SRLSignpostInterval&) = delete;
    SRLSignpostInterval& operator=(const SRLSignpostInterval&) = delete;

private:
    std::shared_ptr<const SRLSignpostHandler> handler_;
};
