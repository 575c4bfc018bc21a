#pragma once

#include <memory>
#include <tuple>
#include <utility>

#include "app/Observable/Observable.h"
#include "app/Observable/Operators/LatestSlots.h"
#include "app/Observable/Operators/OperatorSupport.h"

namespace vantrel {

// A pair each time both sources hold an unpaired value; the slots then start
// empty again. A newer value replaces an unpaired older one of its source.
template <typename A, typename B>
using Zip2 = LatestSlots<std::pair<A, B>, true, A, B>;
template <typename A, typename B>
using Zip2Sink = typename Zip2<A, B>::SinkType;

template <typename A, typename B, typename C>
using Zip3 = LatestSlots<std::tuple<A, B, C>, true, A, B, C>;
template <typename A, typename B, typename C>
using Zip3Sink = typename Zip3<A, B, C>::SinkType;

template <ObservableClass SA, ObservableClass SB, typename A = ObservableValue<SA>, typename B = ObservableValue<SB>>
ObservablePtr<std::pair<A, B>> zip(const std::shared_ptr<SA>& first, const std::shared_ptr<SB>& second) {
  return std::make_shared<Zip2<A, B>>(first, second);
}

template <ObservableClass SA, ObservableClass SB, ObservableClass SC, typename A = ObservableValue<SA>,
          typename B = ObservableValue<SB>, typename C = ObservableValue<SC>>
ObservablePtr<std::tuple<A, B, C>> zip(const std::shared_ptr<SA>& first, const std::shared_ptr<SB>& second,
                                       const std::shared_ptr<SC>& third) {
  return std::make_shared<Zip3<A, B, C>>(first, second, third);
}

}  // namespace vantrel
