#include "platform/ui/solver/Expression.h"

#include <unordered_map>

namespace platform::ui::solver {

Variable::Variable(std::string name) : data_(std::make_shared<Data>()) { data_->name = std::move(name); }

double Expression::value() const {
  double result = constant_;
  for (const Term& term : terms_) result += term.coefficient * term.variable.value();
  return result;
}

Expression Expression::reduced() const {
  std::vector<Term> terms;
  std::unordered_map<const void*, std::size_t> index;
  terms.reserve(terms_.size());
  for (const Term& term : terms_) {
    auto [it, inserted] = index.emplace(term.variable.id(), terms.size());
    if (inserted) {
      terms.push_back(term);
    } else {
      terms[it->second].coefficient += term.coefficient;
    }
  }
  std::erase_if(terms, [](const Term& term) { return term.coefficient == 0; });
  return Expression(std::move(terms), constant_);
}

Expression& Expression::operator+=(const Expression& other) {
  terms_.insert(terms_.end(), other.terms_.begin(), other.terms_.end());
  constant_ += other.constant_;
  return *this;
}

Expression& Expression::operator*=(double factor) {
  for (Term& term : terms_) term.coefficient *= factor;
  constant_ *= factor;
  return *this;
}

Expression operator+(Expression a, const Expression& b) { return a += b; }
Expression operator-(Expression a, const Expression& b) { return a += -b; }
Expression operator-(Expression a) { return a *= -1; }
Expression operator*(Expression a, double factor) { return a *= factor; }
Expression operator*(double factor, Expression a) { return a *= factor; }
Expression operator/(Expression a, double divisor) { return a *= 1.0 / divisor; }

}  // namespace platform::ui::solver
