#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/Async/Error.h"
#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/Telvox/Live/PaginatorContent.h"

namespace telvox {

enum class PaginatorState : uint8_t {
  idle = 0,
  loading = 1,
  expanding = 2,
};

// What a paginator tells the list that shows it. Each notification is sent
// synchronously from the step that causes it.
class PaginatorDelegate {
 public:
  virtual ~PaginatorDelegate() = default;
  virtual void paginatorWillReset() = 0;
  // |error| is empty on success.
  virtual void paginatorDidReset(const std::optional<Error>& error) = 0;
  virtual void paginatorDidCancelReset() = 0;
  virtual void paginatorWillExpand() = 0;
  virtual void paginatorDidExpand(const std::optional<Error>& error) = 0;
  virtual void paginatorDidCancelExpand() = 0;
  // The items of the current content changed in place.
  virtual void paginatorDidChangeContent() = 0;
  // A new content object was set.
  virtual void paginatorDidReplaceContent() = 0;
};

// A growing list loaded in pages. Implementations are reference types held
// by shared_ptr and hold their delegate weakly. The contract they follow:
//  - reset sends paginatorWillReset, moves to loading, builds the content on
//    the first load (paginatorDidReplaceContent; each change of its window
//    sends paginatorDidChangeContent), and ends with paginatorDidReset(error)
//    or paginatorDidCancelReset; the promise settles accordingly.
//  - a refused reset returns a failed promise and sends nothing.
//  - expand follows the same pattern with expanding and the expand
//    notifications.
template <typename P>
concept Paginator = requires(const P& p, P& mutablePaginator, std::shared_ptr<PaginatorDelegate> delegate,
                             int64_t n) {
  typename P::Item;
  { p.delegate() } -> std::convertible_to<std::shared_ptr<PaginatorDelegate>>;
  mutablePaginator.setDelegate(delegate);
  { p.state() } -> std::convertible_to<PaginatorState>;
  { p.content() } -> std::convertible_to<std::optional<PaginatorContent<typename P::Item>>>;
  { mutablePaginator.reset(n) } -> std::convertible_to<Promise<Void>>;
  { mutablePaginator.expand(n) } -> std::convertible_to<Promise<Void>>;
  { p.canExpand() } -> std::convertible_to<bool>;
};

}  // namespace telvox
