#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Logging/EUKLogInterfaces.h"

// Allows everything.
class EUKLogNoFilter : public EUKLogFilter {
 public:
  bool allowLogMessage(const EUKLogMessage&) override { return true; }
};

// Allows nothing.
class EUKLogDropAllFilter : public EUKLogFilter {
 public:
  bool allowLogMessage(const EUKLogMessage&) override { return false; }
};

// Allows messages whose level is at least the minimum.
class EUKLogMinimumLevelFilter : public EUKLogFilter {
 public:
  explicit EUKLogMinimumLevelFilter(uint64_t minimumLevel) : minimumLevel_(minimumLevel) {}
  uint64_t minimumLevel() const { return minimumLevel_; }
  bool allowLogMessage(const EUKLogMessage& message) override;

 private:
  uint64_t minimumLevel_;
};

// Allows messages whose metadata component equals |component| exactly.
class EUKLogComponentFilter : public EUKLogFilter {
 public:
  explicit EUKLogComponentFilter(std::string component) : component_(std::move(component)) {}
  const std::string& component() const { return component_; }
  bool allowLogMessage(const EUKLogMessage& message) override;

 private:
  std::string component_;
};

// Allows when any filter allows, asking in order; an empty list allows nothing.
class EUKLogLogicalOrFilter : public EUKLogFilter {
 public:
  explicit EUKLogLogicalOrFilter(std::vector<std::shared_ptr<EUKLogFilter>> filters) : filters_(std::move(filters)) {}
  const std::vector<std::shared_ptr<EUKLogFilter>>& filters() const { return filters_; }
  bool allowLogMessage(const EUKLogMessage& message) override;

 private:
  std::vector<std::shared_ptr<EUKLogFilter>> filters_;
};

// Allows when every filter allows, asking in order; an empty list allows nothing.
class EUKLogLogicalAndFilter : public EUKLogFilter {
 public:
  explicit EUKLogLogicalAndFilter(std::vector<std::shared_ptr<EUKLogFilter>> filters) : filters_(std::move(filters)) {}
  const std::vector<std::shared_ptr<EUKLogFilter>>& filters() const { return filters_; }
  bool allowLogMessage(const EUKLogMessage& message) override;

 private:
  std::vector<std::shared_ptr<EUKLogFilter>> filters_;
};
