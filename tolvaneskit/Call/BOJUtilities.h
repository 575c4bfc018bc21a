#pragma once

#include <string>

// A new participant log id: 11 characters drawn uniformly from A-Z, a-z, 0-9.
std::string BOJCreateParticipantLogID();
