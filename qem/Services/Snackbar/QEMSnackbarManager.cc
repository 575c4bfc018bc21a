#include "qem/Services/Snackbar/QEMSnackbarManager.h"

std::optional<std::chrono::milliseconds> QEMSnackbarDurationInterval(QEMSnackbarDuration duration) {
  switch (duration) {
    case QEMSnackbarDuration::shortDuration:
      return std::chrono::milliseconds(4000);
    case QEMSnackbarDuration::longDuration:
      return std::chrono::milliseconds(10000);
    case QEMSnackbarDuration::untilDismissed:
      return std::nullopt;
  }
  return std::nullopt;
}

QEMSnackbarDuration QEMSnackbarDurationFor(int64_t category, bool hasAction) {
  if (hasAction) return QEMSnackbarDuration::untilDismissed;
  return category == QEMSnackbarCategoryMeetingFailure ? QEMSnackbarDuration::longDuration
                                                       : QEMSnackbarDuration::shortDuration;
}

void QEMSnackbarManagerImpl::registerDelegate(std::shared_ptr<QEMSnackbarManagerDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

void QEMSnackbarManagerImpl::unregisterDelegate(const std::shared_ptr<QEMSnackbarManagerDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  if (delegate_.lock() == delegate) delegate_.reset();
}

double QEMSnackbarManagerImpl::bottomOffset() const {
  std::shared_ptr<QEMSnackbarManagerDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    delegate = delegate_.lock();
  }
  return delegate ? delegate->snackbarBottomOffset() : 0;
}

std::shared_ptr<QEMSnackbar> QEMSnackbarManagerImpl::showSnackbar(const std::string& message, int64_t category,
                                                                  std::optional<QEMSnackbarAction> action) {
  const bool hasAction = action.has_value();
  auto snackbar =
      std::make_shared<QEMSnackbar>(message, category, QEMSnackbarDurationFor(category, hasAction), std::move(action));
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(snackbar);
  }
  presentNextIfIdle();
  return snackbar;
}

void QEMSnackbarManagerImpl::setPresenter(std::shared_ptr<QEMSnackbarPresenter> presenter) {
  {
    std::lock_guard lock(mutex_);
    presenter_ = std::move(presenter);
  }
  presentNextIfIdle();
}

std::shared_ptr<QEMSnackbar> QEMSnackbarManagerImpl::currentSnackbar() const {
  std::lock_guard lock(mutex_);
  return current_;
}

size_t QEMSnackbarManagerImpl::pendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void QEMSnackbarManagerImpl::presentNextIfIdle() {
  std::shared_ptr<QEMSnackbar> next;
  std::shared_ptr<QEMSnackbarPresenter> presenter;
  {
    std::lock_guard lock(mutex_);
    if (current_ || !presenter_ || queue_.empty()) return;
    current_ = queue_.front();
    queue_.pop_front();
    next = current_;
    presenter = presenter_;
  }
  std::weak_ptr<QEMSnackbarManagerImpl> weakSelf = weak_from_this();
  // The presenter may finish at once; the manager must not be locked then.
  presenter->present(next, [weakSelf, next] {
    if (auto self = weakSelf.lock()) self->finish(next);
  });
}

void QEMSnackbarManagerImpl::finish(const std::shared_ptr<QEMSnackbar>& snackbar) {
  {
    std::lock_guard lock(mutex_);
    // A late or second finish of an earlier snackbar changes nothing.
    if (current_ != snackbar) return;
    current_.reset();
  }
  presentNextIfIdle();
}
