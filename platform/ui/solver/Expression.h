#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui::solver {

// A value the solver computes. Copies are handles to one variable: identity,
// not the name, tells variables apart.
class Variable {
 public:
  Variable() : Variable(std::string()) {}
  explicit Variable(std::string name);

  const std::string& name() const { return data_->name; }
  // The value written by the last Solver::updateVariables().
  double value() const { return data_->value; }
  void setValue(double value) { data_->value = value; }

  bool sameAs(const Variable& other) const { return data_ == other.data_; }
  const void* id() const { return data_.get(); }

 private:
  struct Data {
    std::string name;
    double value = 0;
  };
  std::shared_ptr<Data> data_;
};

struct Term {
  Variable variable;
  double coefficient = 1;
};

// A linear expression: sum of coefficient * variable, plus a constant.
class Expression {
 public:
  Expression(double constant = 0) : constant_(constant) {}  // NOLINT: implicit on purpose
  Expression(const Variable& variable) : terms_{{variable, 1}} {}  // NOLINT
  Expression(Term term) : terms_{std::move(term)} {}  // NOLINT
  Expression(std::vector<Term> terms, double constant) : terms_(std::move(terms)), constant_(constant) {}

  const std::vector<Term>& terms() const { return terms_; }
  double constant() const { return constant_; }

  // Evaluated with the variables' current values.
  double value() const;

  // Same expression with the terms of one variable summed and zero terms dropped.
  Expression reduced() const;

  Expression& operator+=(const Expression& other);
  Expression& operator*=(double factor);

 private:
  std::vector<Term> terms_;
  double constant_ = 0;
};

Expression operator+(Expression a, const Expression& b);
Expression operator-(Expression a, const Expression& b);
Expression operator-(Expression a);
Expression operator*(Expression a, double factor);
Expression operator*(double factor, Expression a);
Expression operator/(Expression a, double divisor);

}  // namespace platform::ui::solver
