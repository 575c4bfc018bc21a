#include "platform/ui/solver/Solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace platform::ui::solver {
namespace {

constexpr double kTolerance = 1e-6;

void expectOk(Status status) { EXPECT_EQ(status, Status::ok) << toString(status); }

// One small system: constraints over x and y, and the values they must give.
struct SystemCase {
  std::string name;
  std::function<std::vector<Constraint>(const Variable& x, const Variable& y)> constraints;
  double x;
  double y;
};

class SolverSystemTest : public testing::TestWithParam<SystemCase> {};

TEST_P(SolverSystemTest, SolvesToExpectedValues) {
  Variable x("x"), y("y");
  Solver solver;
  for (const Constraint& c : GetParam().constraints(x, y)) expectOk(solver.addConstraint(c));
  solver.updateVariables();
  EXPECT_NEAR(x.value(), GetParam().x, kTolerance);
  EXPECT_NEAR(y.value(), GetParam().y, kTolerance);
  EXPECT_NEAR(solver.value(x), GetParam().x, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Relations, SolverSystemTest,
    testing::Values(
        SystemCase{"equalities", [](auto& x, auto& y) { return std::vector{x == 10, y == x * 2 + 5}; }, 10, 25},
        SystemCase{"repeatedTermsAreSummed", [](auto& x, auto& y) { return std::vector{x + x == 10, y == 0}; }, 5,
                   0},
        SystemCase{"requiredBoundBeatsWeakTarget",
                   [](auto& x, auto& y) {
                     return std::vector{x <= 40, (x == 100).withPriority(250), y >= x + 10};
                   },
                   40, 50},
        SystemCase{"greaterOrEqualBound",
                   [](auto& x, auto& y) {
                     return std::vector{x >= 30, (x == 0).withPriority(250), (y == x).withPriority(250)};
                   },
                   30, 30},
        SystemCase{"stronger equality wins",
                   [](auto& x, auto& y) {
                     return std::vector{(x == 10).withPriority(500), (x == 20).withPriority(501), y == x};
                   },
                   20, 20},
        SystemCase{"weaker bound gives way",
                   [](auto& x, auto& y) {
                     return std::vector{(x <= 10).withPriority(300), (x >= 20).withPriority(600), y == 1};
                   },
                   20, 1},
        SystemCase{"required chain through slack rows",
                   [](auto& x, auto& y) {
                     // Forces the second bound through the artificial-variable path.
                     return std::vector{x >= 10, y >= x, y <= 10, (x == 0).withPriority(100)};
                   },
                   10, 10}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::erase(name, ' ');
      return name;
    });

// The objective compares priorities level by level: no number of constraints
// at one level adds up to a single constraint one level higher.
TEST(SolverPriorityTest, OneConstraintOutweighsAnyNumberOneLevelBelow) {
  Variable x("x");
  Solver solver;
  for (int i = 0; i < 1000; ++i) expectOk(solver.addConstraint(Constraint(x - 0, Relation::equal, 750)));
  Constraint stronger(x - 100, Relation::greaterOrEqual, 751);
  expectOk(solver.addConstraint(stronger));
  EXPECT_NEAR(solver.value(x), 100, kTolerance);
  expectOk(solver.removeConstraint(stronger));
  EXPECT_NEAR(solver.value(x), 0, kTolerance);
}

TEST(SolverPriorityTest, LowestAndHighestOptionalLevelsStillOrdered) {
  Variable x("x");
  Solver solver;
  for (int i = 0; i < 50; ++i) expectOk(solver.addConstraint(Constraint(x - 5, Relation::equal, 998)));
  expectOk(solver.addConstraint(Constraint(x - 7, Relation::equal, 999)));
  for (int i = 0; i < 50; ++i) expectOk(solver.addConstraint(Constraint(x - 9, Relation::equal, 1)));
  EXPECT_NEAR(solver.value(x), 7, kTolerance);
}

TEST(SolverRemoveTest, RemovingConstraintsRestoresEarlierSolutions) {
  Variable left("left"), width("width"), right("right");
  Solver solver;
  expectOk(solver.addConstraint(right == left + width));
  expectOk(solver.addConstraint(left >= 0));
  expectOk(solver.addConstraint((width == 100).withPriority(500)));
  Constraint pinLeft = (left == 20).withPriority(750);
  Constraint maxRight = right <= 80;
  Constraint minWidth = (width >= 150).withPriority(900);
  expectOk(solver.addConstraint(pinLeft));
  EXPECT_NEAR(solver.value(right), 120, kTolerance);
  expectOk(solver.addConstraint(maxRight));
  EXPECT_NEAR(solver.value(right), 80, kTolerance);
  expectOk(solver.addConstraint(minWidth));
  // width >= 150 (900) cannot hold with right <= 80 and left >= 0: it gets as close as it can.
  EXPECT_NEAR(solver.value(width), 80, kTolerance);

  expectOk(solver.removeConstraint(maxRight));
  EXPECT_NEAR(solver.value(left), 20, kTolerance);
  EXPECT_NEAR(solver.value(width), 150, kTolerance);
  expectOk(solver.removeConstraint(minWidth));
  expectOk(solver.removeConstraint(pinLeft));
  EXPECT_NEAR(solver.value(width), 100, kTolerance);
  EXPECT_FALSE(solver.hasConstraint(pinLeft));
  EXPECT_EQ(solver.removeConstraint(pinLeft), Status::unknownConstraint);
}

// Adds and removes constraints and moves two edit variables in a seeded
// random order and, every few steps, compares with a solver built afresh from
// what is in at that point. Every variable keeps an equality at its own
// priority and no two optional constraints or edits share one, so the
// optimum is unique and the two must agree.
TEST(SolverRemoveTest, IncrementalChangesMatchAFreshBuild) {
  std::mt19937 random(20240611);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Variable> vars;
  for (int i = 0; i < 8; ++i) vars.emplace_back(std::to_string(i));
  std::vector<Constraint> pool;
  const int editPriority[] = {999, 998};
  const std::size_t edited[] = {0, 3};
  double suggested[] = {0, 0};
  int priority = 997;
  for (int i = 0; i < 8; ++i) pool.push_back((vars[i] == pick(200)).withPriority(priority--));
  for (int k = 0; k < 24; ++k) {
    int i = pick(7);
    int j = i + 1 + pick(7 - i);
    switch (k % 3) {
      case 0: pool.push_back(vars[j] >= vars[i] + pick(30)); break;  // acyclic: always satisfiable
      case 1: pool.push_back((vars[j] <= vars[i] + pick(30)).withPriority(priority--)); break;
      default: pool.push_back((vars[i] + vars[j] == pick(300)).withPriority(priority--)); break;
    }
  }

  Solver incremental;
  std::vector<bool> in(pool.size(), false);
  for (std::size_t pin = 0; pin < vars.size(); ++pin) {
    expectOk(incremental.addConstraint(pool[pin]));
    in[pin] = true;
  }
  for (int e = 0; e < 2; ++e) expectOk(incremental.addEditVariable(vars[edited[e]], editPriority[e]));
  for (int step = 0; step < 300; ++step) {
    std::size_t c = vars.size() + pick(static_cast<int>(pool.size() - vars.size()));
    SCOPED_TRACE("step " + std::to_string(step));
    if (step % 4 == 3) {
      int e = pick(2);
      suggested[e] = pick(400) - 100;
      expectOk(incremental.suggestValue(vars[edited[e]], suggested[e]));
    } else if (in[c]) {
      expectOk(incremental.removeConstraint(pool[c]));
      in[c] = false;
    } else {
      expectOk(incremental.addConstraint(pool[c]));
      in[c] = true;
    }
    if (step % 3 != 0) continue;
    Solver fresh;
    for (std::size_t k = 0; k < pool.size(); ++k) {
      if (in[k]) expectOk(fresh.addConstraint(pool[k]));
    }
    for (int e = 0; e < 2; ++e) {
      expectOk(fresh.addEditVariable(vars[edited[e]], editPriority[e]));
      expectOk(fresh.suggestValue(vars[edited[e]], suggested[e]));
    }
    for (const Variable& v : vars) ASSERT_NEAR(incremental.value(v), fresh.value(v), 1e-6) << v.name();
  }
}

TEST(SolverRemoveTest, ResetForgetsEverything) {
  Variable x("x");
  Solver solver;
  Constraint c = x == 10;
  expectOk(solver.addConstraint(c));
  expectOk(solver.addEditVariable(x, 500));
  solver.reset();
  EXPECT_FALSE(solver.hasConstraint(c));
  EXPECT_FALSE(solver.hasEditVariable(x));
  EXPECT_EQ(solver.value(x), 0);
  expectOk(solver.addConstraint(x == 3));
  EXPECT_NEAR(solver.value(x), 3, kTolerance);
}

// A sequence of suggestions for an edit variable within required bounds
// 0 <= x <= 100, with y tied to x; each step gives the expected x and y.
struct EditStep {
  double suggestion;
  double x;
  double y;
};

TEST(SolverEditTest, SuggestionsMoveWithinRequiredBounds) {
  Variable x("x"), y("y");
  Solver solver;
  expectOk(solver.addConstraint(x >= 0));
  expectOk(solver.addConstraint(x <= 100));
  expectOk(solver.addConstraint(y == x * 2 + 1));
  expectOk(solver.addConstraint((x == 50).withPriority(250)));
  expectOk(solver.addEditVariable(x, 750));
  const EditStep steps[] = {{10, 10, 21}, {90, 90, 181}, {150, 100, 201}, {-20, 0, 1}, {42.5, 42.5, 86}, {0, 0, 1}};
  for (const EditStep& step : steps) {
    SCOPED_TRACE(step.suggestion);
    expectOk(solver.suggestValue(x, step.suggestion));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), step.x, kTolerance);
    EXPECT_NEAR(y.value(), step.y, kTolerance);
  }
  expectOk(solver.removeEditVariable(x));
  EXPECT_NEAR(solver.value(x), 50, kTolerance);
  EXPECT_EQ(solver.suggestValue(x, 1), Status::unknownEditVariable);
}

TEST(SolverEditTest, EditBelowAStrongerConstraintOnlyMovesWhatItMay) {
  Variable left("left"), width("width");
  Solver solver;
  expectOk(solver.addConstraint(left >= 0));
  expectOk(solver.addConstraint((width == 100).withPriority(800)));
  expectOk(solver.addConstraint(left + width <= 300));
  expectOk(solver.addEditVariable(left, 500));
  expectOk(solver.addEditVariable(width, 400));
  expectOk(solver.suggestValue(width, 10));  // loses to 800
  expectOk(solver.suggestValue(left, 250));  // would need width <= 50: the 800 keeps width, left clamps
  EXPECT_NEAR(solver.value(width), 100, kTolerance);
  EXPECT_NEAR(solver.value(left), 200, kTolerance);
  expectOk(solver.suggestValue(left, 30));
  EXPECT_NEAR(solver.value(left), 30, kTolerance);
}

// Every refused call returns its status and leaves the solver as it was.
TEST(SolverErrorTest, RefusedCallsReportStatusAndChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct ErrorCase {
    std::string name;
    std::function<Status(Solver&, const Variable& x, const Variable& y)> call;
    Status expected;
  };
  const ErrorCase cases[] = {
      {"required conflict", [](auto& s, auto& x, auto&) { return s.addConstraint(x >= 20); },
       Status::unsatisfiable},
      {"required equality conflict", [](auto& s, auto& x, auto& y) { return s.addConstraint(y == x * 2 + 6); },
       Status::unsatisfiable},
      {"constant contradiction", [](auto& s, auto&, auto&) { return s.addConstraint(Expression(1) == 2); },
       Status::unsatisfiable},
      {"nan coefficient", [=](auto& s, auto& x, auto&) { return s.addConstraint(x * nan == 1); },
       Status::invalidNumber},
      {"infinite constant", [=](auto& s, auto& x, auto&) { return s.addConstraint(x <= inf); },
       Status::invalidNumber},
      {"overflowing sum", [](auto& s, auto& x, auto&) { return s.addConstraint(x * 1e308 + x * 1e308 == 1); },
       Status::invalidNumber},
      {"overflow through a basic row",
       [](auto& s, auto& x, auto&) {
         // y is basic (y = 2x + 5 held as a row); 1e308 * that row overflows.
         Variable z("z");
         return s.addConstraint(z * 1e308 + x * 1e308 + x * 1e308 == 0);
       },
       Status::invalidNumber},
      {"priority zero", [](auto& s, auto& x, auto&) { return s.addConstraint(Constraint(x - 1, Relation::equal, 0)); },
       Status::badStrength},
      {"priority above required",
       [](auto& s, auto& x, auto&) { return s.addConstraint(Constraint(x - 1, Relation::equal, 1001)); },
       Status::badStrength},
      {"required edit", [](auto& s, auto&, auto& y) { return s.addEditVariable(y, kRequiredPriority); },
       Status::badStrength},
      {"duplicate edit", [](auto& s, auto& x, auto&) { return s.addEditVariable(x, 100); },
       Status::duplicateEditVariable},
      {"unknown edit removal", [](auto& s, auto&, auto& y) { return s.removeEditVariable(y); },
       Status::unknownEditVariable},
      {"suggest to non-edit", [](auto& s, auto&, auto& y) { return s.suggestValue(y, 3); },
       Status::unknownEditVariable},
      {"suggest nan", [=](auto& s, auto& x, auto&) { return s.suggestValue(x, nan); }, Status::invalidNumber},
      {"suggest infinity", [=](auto& s, auto& x, auto&) { return s.suggestValue(x, -inf); }, Status::invalidNumber},
      {"unknown removal", [](auto& s, auto& x, auto&) { return s.removeConstraint(x == 1); },
       Status::unknownConstraint},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Variable x("x"), y("y");
    Solver solver;
    Constraint bound = x <= 10;
    expectOk(solver.addConstraint(bound));
    expectOk(solver.addConstraint(y == x * 2 + 5));
    expectOk(solver.addEditVariable(x, 500));
    expectOk(solver.suggestValue(x, 4));

    EXPECT_EQ(c.call(solver, x, y), c.expected) << toString(c.expected);

    EXPECT_NEAR(solver.value(x), 4, kTolerance);
    EXPECT_NEAR(solver.value(y), 13, kTolerance);
    EXPECT_EQ(solver.addConstraint(bound), Status::duplicateConstraint);
    // Still solving normally afterwards.
    expectOk(solver.suggestValue(x, 7));
    EXPECT_NEAR(solver.value(y), 19, kTolerance);
    expectOk(solver.removeConstraint(bound));
    expectOk(solver.suggestValue(x, 30));
    EXPECT_NEAR(solver.value(y), 65, kTolerance);
  }
}

}  // namespace
}  // namespace platform::ui::solver
