#pragma once

// Test support for the generated flag-package getters: a table row per getter
// (flag name, default, how to read it) and a check that every getter reads
// its own flag from a stored snapshot.
//
// The check writes a few snapshots; in snapshot b, row i carries a
// non-default value exactly when bit b of (i + 1) is set. A getter wired to
// another row's flag then differs from its default in the wrong snapshots, so
// swapped or mistyped flag names show up even among boolean flags.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"

namespace tuo_stable_flags_test {

using Value = std::variant<bool, int64_t, double, std::string>;

template <typename Flags>
struct FlagRow {
  const char* getter;
  const char* flagName;
  Value defaultValue;
  Value (*read)(const Flags&);
};

// A row of |Flags|'s table: getter, flag name, default.
#define TUO_STABLE_FLAG_ROW(Flags, getter, flagName, defaultValue) \
  tuo_stable_flags_test::FlagRow<Flags> {                          \
    #getter, flagName, tuo_stable_flags_test::Value(defaultValue), \
        [](const Flags& flags) { return tuo_stable_flags_test::Value(flags.getter()); } \
  }

inline std::string describe(const Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return "\"" + v + "\"";
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "true" : "false";
        } else {
          return std::to_string(v);
        }
      },
      value);
}

// A value of the default's type that differs from it and from other rows'.
inline Value otherValue(const Value& defaultValue, size_t row) {
  if (auto* b = std::get_if<bool>(&defaultValue)) return !*b;
  if (std::holds_alternative<int64_t>(defaultValue)) return int64_t(7000 + row);
  if (std::holds_alternative<double>(defaultValue)) return 0.25 + double(row);
  return "value-" + std::to_string(row);
}

inline experiments::prandiloom::Param paramFor(const std::string& name, const Value& value) {
  using experiments::prandiloom::Param;
  if (auto* b = std::get_if<bool>(&value)) return zav_client_test::boolParam(name, *b);
  if (auto* i = std::get_if<int64_t>(&value)) return zav_client_test::intParam(name, *i);
  if (auto* s = std::get_if<std::string>(&value)) return zav_client_test::stringParam(name, *s);
  Param param;
  param.set_name(name);
  param.set_float64_value(std::get<double>(value));
  param.set_value_type(Param::FLOAT64_VALUE);
  return param;
}

// Makes a package over a stored snapshot holding |params| and hands it to
// the reader while the store exists.
template <typename Flags>
using WithSnapshot = std::function<void(const std::vector<experiments::prandiloom::Param>& params,
                                        const std::function<void(const Flags&)>& read)>;

template <typename Flags>
void expectDefaultsWithEmptySnapshot(const std::vector<FlagRow<Flags>>& rows, const WithSnapshot<Flags>& withSnapshot) {
  withSnapshot({}, [&](const Flags& flags) {
    for (const auto& row : rows) {
      EXPECT_EQ(row.read(flags), row.defaultValue)
          << row.getter << " (" << row.flagName << ") read " << describe(row.read(flags));
    }
  });
}

template <typename Flags>
void expectEachGetterReadsItsOwnFlag(const std::vector<FlagRow<Flags>>& rows, const WithSnapshot<Flags>& withSnapshot) {
  for (size_t bit = 0; (size_t(1) << bit) <= rows.size(); ++bit) {
    auto carries = [bit](size_t row) { return ((row + 1) >> bit) & 1; };
    std::vector<experiments::prandiloom::Param> params;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (carries(i)) params.push_back(paramFor(rows[i].flagName, otherValue(rows[i].defaultValue, i)));
    }
    withSnapshot(params, [&](const Flags& flags) {
      for (size_t i = 0; i < rows.size(); ++i) {
        const Value expected = carries(i) ? otherValue(rows[i].defaultValue, i) : rows[i].defaultValue;
        EXPECT_EQ(rows[i].read(flags), expected)
            << rows[i].getter << " (" << rows[i].flagName << ") in snapshot " << bit << " read "
            << describe(rows[i].read(flags));
      }
    });
  }
}

}  // namespace tuo_stable_flags_test
