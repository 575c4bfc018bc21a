#include "tolvaneskit/Call/BOJUtilities.h"

#include <random>

std::string BOJCreateParticipantLogID() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 61);
  std::string id(11, ' ');
  for (char& c : id) c = kAlphabet[pick(engine)];
  return id;
}
